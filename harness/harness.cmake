# The fault harnesses (commands in the README): a fuzz target per decoder, the kill loop and the two-copies case.
# In the normal build each fuzz target gets a plain replay driver, and short bounded runs of all of them are tests.
# With PEBBLE_FUZZ (clang) the same targets build as libFuzzer programs instead.
set(PEBBLE_FUZZ_TARGETS "save_codec SaveCodecFuzz pebble_game" "picture PictureFuzz pebble_platform")
foreach(entry IN LISTS PEBBLE_FUZZ_TARGETS)
  separate_arguments(parts UNIX_COMMAND "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 library)
  if(PEBBLE_FUZZ)
    set(target fuzz_${name})
    add_executable(${target} ${CMAKE_SOURCE_DIR}/harness/fuzz/${file}.cpp)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    set(target fuzz_replay_${name})
    add_executable(${target} ${CMAKE_SOURCE_DIR}/harness/fuzz/${file}.cpp ${CMAKE_SOURCE_DIR}/harness/fuzz/Replay.cpp)
    add_test(NAME ${target} COMMAND ${target} 100000)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${PEBBLE_WARNINGS})
  target_link_libraries(${target} PRIVATE ${library})
endforeach()

add_test(NAME harness_kill_loop COMMAND bash ${CMAKE_SOURCE_DIR}/harness/kill-loop.sh $<TARGET_FILE:pebbleton> 8)
add_test(NAME harness_two_copies COMMAND bash ${CMAKE_SOURCE_DIR}/harness/two-copies.sh $<TARGET_FILE:pebbleton> 6)

# The stores under another program's lock and damage, with a small tool that holds and reads them as one would.
add_executable(store_tool ${CMAKE_SOURCE_DIR}/harness/StoreTool.cpp)
target_compile_options(store_tool PRIVATE ${PEBBLE_WARNINGS})
target_link_libraries(store_tool PRIVATE SQLite::SQLite3)
add_test(NAME harness_locked_store COMMAND bash ${CMAKE_SOURCE_DIR}/harness/locked-store.sh $<TARGET_FILE:pebbleton>
                                           $<TARGET_FILE:store_tool>)
add_test(NAME harness_damaged_store COMMAND bash ${CMAKE_SOURCE_DIR}/harness/damaged-store.sh $<TARGET_FILE:pebbleton>
                                            $<TARGET_FILE:store_tool>)
