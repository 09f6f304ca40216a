# What the OpenGL ES renderer (src/platform/backend/gl/, built into each window backend's library) needs beyond the window
# backend: FreeType for the font atlas and stb for the render and weather benchmarks' pictures (packages: scripts/packages/gl.txt).
# It draws only engine types (glyph texts are platform/render/TextMesh), so it links nothing above the platform layer.
#
# Fragments are included in folder order, so this one runs before the window backend's and before the tests and
# benchmarks exist: the wiring is deferred to the end of the top-level CMakeLists.txt.
find_package(Freetype REQUIRED)

function(pebble_wire_gl_renderer)
  if(NOT TARGET pebble_sdl)
    return()
  endif()
  target_link_libraries(pebble_sdl PRIVATE Freetype::Freetype)
  if(TARGET render_bench)
    target_link_libraries(render_bench PRIVATE pebble_sdl stb)
  endif()
  if(TARGET weather_bench)
    target_link_libraries(weather_bench PRIVATE pebble_sdl stb)
  endif()
  # The bare process that start-up is measured against links the driver's libraries and nothing of the game.
  if(PEBBLE_BENCH)
    add_executable(startup_floor ${CMAKE_SOURCE_DIR}/bench/floor/StartupFloor.cpp)
    target_compile_options(startup_floor PRIVATE ${PEBBLE_WARNINGS})
    target_link_libraries(startup_floor PRIVATE SDL2::SDL2 PkgConfig::PEBBLE_GLES)
    # The same for memory: a window that only clears, sampled beside the game by bench/window_memory.sh.
    add_executable(window_floor ${CMAKE_SOURCE_DIR}/bench/floor/WindowFloor.cpp)
    target_compile_options(window_floor PRIVATE ${PEBBLE_WARNINGS})
    target_link_libraries(window_floor PRIVATE SDL2::SDL2 PkgConfig::PEBBLE_GLES)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL pebble_wire_gl_renderer)
