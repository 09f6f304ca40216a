# The fuzz targets, one for each decoder of files from outside (commands in fuzz/README.md): name, source, library,
# and how many inputs its short run in the tests tries. In the normal build each gets a plain replay driver, and a
# short seeded run of it is a test. With PEBBLE_FUZZ (clang) the same targets build as libFuzzer programs instead,
# each into its own folder of the build, and a short seeded libFuzzer run of each is a test.
set(PEBBLE_FUZZ_TARGETS "save_codec SaveCodecFuzz pebble_game 100000" "picture PictureFuzz pebble_platform 100000"
                        "vorbis VorbisFuzz pebble_platform 3000")
set(PEBBLE_FUZZ_DIR ${CMAKE_SOURCE_DIR}/fuzz)
set(PEBBLE_FUZZ_PROGRAMS)
foreach(entry IN LISTS PEBBLE_FUZZ_TARGETS)
  separate_arguments(parts UNIX_COMMAND "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 library)
  list(GET parts 3 count)
  # Inputs that once failed, and seeds that cannot be made in code, one file each.
  set(corpus ${PEBBLE_FUZZ_DIR}/corpus/${name})
  if(PEBBLE_FUZZ)
    set(target fuzz_${name})
    add_executable(${target} ${PEBBLE_FUZZ_DIR}/${file}.cpp)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${name})
    list(APPEND PEBBLE_FUZZ_PROGRAMS ${target})
    # What libFuzzer adds goes to a scratch folder (the first one named), never into the corpus in the tree.
    add_test(NAME ${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/${name}
             COMMAND sh -c "rm -rf scratch && mkdir scratch && exec ./${target} -seed=1 -runs=${count} scratch \"$0\""
                     ${corpus})
  else()
    set(target fuzz_replay_${name})
    add_executable(${target} ${PEBBLE_FUZZ_DIR}/${file}.cpp ${PEBBLE_FUZZ_DIR}/Replay.cpp)
    target_compile_definitions(${target} PRIVATE PEBBLE_FUZZ_CORPUS="${corpus}")
    add_test(NAME ${target} COMMAND ${target} ${count})
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${PEBBLE_WARNINGS})
  target_link_libraries(${target} PRIVATE ${library})
endforeach()
if(PEBBLE_FUZZ)
  add_custom_target(fuzz DEPENDS ${PEBBLE_FUZZ_PROGRAMS})
endif()
