# The desktop backend: SDL2 window and input and the audio device, drawing with the OpenGL ES 3 renderer.
# Its Debian packages are listed in scripts/packages/sdl.txt.
find_package(SDL2 CONFIG QUIET)
find_package(Freetype QUIET)  # the renderer bakes its font atlas at start-up
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(PEBBLE_GLES QUIET IMPORTED_TARGET glesv2 egl)
endif()
if(NOT SDL2_FOUND OR NOT PEBBLE_GLES_FOUND OR NOT FREETYPE_FOUND)
  message(FATAL_ERROR "The window backend needs SDL2, OpenGL ES 3 and FreeType (libsdl2-dev, libgles-dev, "
                      "libegl-dev, libfreetype-dev): run scripts/install-deps.sh")
endif()

# The OpenGL ES renderer (backend/gl, shared with every window backend) is built into this one.
include(${CMAKE_SOURCE_DIR}/src/platform/backend/gl/fonts.cmake)
file(GLOB PEBBLE_SDL_SOURCES ${PEBBLE_GLOB_CHECK_FLAG} ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
file(GLOB PEBBLE_GL_SOURCES ${PEBBLE_GLOB_CHECK_FLAG} ${CMAKE_SOURCE_DIR}/src/platform/backend/gl/*.cpp)
add_library(pebble_sdl STATIC ${PEBBLE_SDL_SOURCES} ${PEBBLE_GL_SOURCES})
target_compile_options(pebble_sdl PRIVATE ${PEBBLE_WARNINGS})
target_link_libraries(pebble_sdl PUBLIC pebble_platform SDL2::SDL2 PkgConfig::PEBBLE_GLES PRIVATE Freetype::Freetype)
pebble_use_fonts(pebble_sdl)
# Xlib reads a window's real size where SDL's idea of it can be wrong (SdlWindowSystem.cpp).
pkg_check_modules(PEBBLE_X11 QUIET IMPORTED_TARGET x11)
if(PEBBLE_X11_FOUND)
  target_link_libraries(pebble_sdl PRIVATE PkgConfig::PEBBLE_X11)
endif()

# The window runner lives in the app layer, so the app library needs the backend; the game itself opens the window.
target_link_libraries(pebble_app PUBLIC pebble_sdl)
target_link_libraries(pebbleton PRIVATE pebble_sdl)
target_compile_definitions(pebbleton PRIVATE PEBBLE_HAVE_WINDOW)
