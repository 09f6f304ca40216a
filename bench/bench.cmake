# What the benchmarks need beyond the game: the ones that draw link the window backend (and stb for the pictures
# they write); the bare processes that start-up and memory are measured against link the driver and nothing else.
# Included after the window backend's fragment, so pebble_sdl exists when there is a window backend at all.
if(NOT TARGET pebble_sdl)
  return()
endif()
target_link_libraries(render_bench PRIVATE pebble_sdl stb)
target_link_libraries(weather_bench PRIVATE pebble_sdl stb)
pebble_use_fonts(startup_bench)  # its text atlas rows bake the renderer's fonts

add_executable(startup_floor ${CMAKE_CURRENT_LIST_DIR}/floor/StartupFloor.cpp)
target_compile_options(startup_floor PRIVATE ${PEBBLE_WARNINGS})
target_link_libraries(startup_floor PRIVATE SDL2::SDL2 PkgConfig::PEBBLE_GLES)
# Sampled beside the game by bench/window_memory.sh: a window that only clears.
add_executable(window_floor ${CMAKE_CURRENT_LIST_DIR}/floor/WindowFloor.cpp)
target_compile_options(window_floor PRIVATE ${PEBBLE_WARNINGS})
target_link_libraries(window_floor PRIVATE SDL2::SDL2 PkgConfig::PEBBLE_GLES)
