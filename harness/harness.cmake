# The fault harnesses (commands in the README), short bounded runs as tests. The fuzz targets are in fuzz/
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
