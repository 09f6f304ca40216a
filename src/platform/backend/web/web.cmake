# The browser build, configured by scripts/web/build.sh with emscripten's CMake wrapper: the web backend (canvas,
# touch, Web Audio), the OpenGL ES renderer over WebGL 2, and the page's program. The C libraries come from
# scripts/web/deps.sh (Debian's sources built with emscripten), found through CMAKE_FIND_ROOT_PATH; the asset pack
# is the native build's.
find_package(Freetype REQUIRED)
include(${CMAKE_SOURCE_DIR}/src/platform/backend/gl/fonts.cmake)

file(GLOB PEBBLE_WEB_SOURCES ${PEBBLE_GLOB_CHECK_FLAG} ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
file(GLOB PEBBLE_GL_SOURCES ${PEBBLE_GLOB_CHECK_FLAG} ${CMAKE_SOURCE_DIR}/src/platform/backend/gl/*.cpp)
list(FILTER PEBBLE_GL_SOURCES EXCLUDE REGEX "/GlOffscreen\\.cpp$")  # EGL pbuffers: the page has its canvas
add_library(pebble_web STATIC ${PEBBLE_WEB_SOURCES} ${PEBBLE_GL_SOURCES})
target_compile_options(pebble_web PRIVATE ${PEBBLE_WARNINGS})
target_link_libraries(pebble_web PUBLIC pebble_platform PRIVATE Freetype::Freetype)
pebble_use_fonts(pebble_web)

# The page's program is pebbleton.js and .wasm; the desktop main() is not built here.
set_target_properties(pebbleton PROPERTIES EXCLUDE_FROM_ALL ON OUTPUT_NAME pebbleton_desktop)
add_executable(pebbleton_web ${CMAKE_SOURCE_DIR}/src/app/web/WebMain.cpp)
set_target_properties(pebbleton_web PROPERTIES OUTPUT_NAME pebbleton)
target_compile_options(pebbleton_web PRIVATE ${PEBBLE_WARNINGS})
target_link_libraries(pebbleton_web PRIVATE pebble_app pebble_web)
# CLI11 refuses a command line (a page option) with an exception, caught where it is parsed: only that file is built
# to catch, so the rest keeps emscripten's default of none.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/app/CommandLine.cpp PROPERTIES COMPILE_OPTIONS -fexceptions)
target_link_options(pebbleton_web PRIVATE -fexceptions)
set_target_properties(pebbleton_web PROPERTIES LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/library_pebble.js)
# The asset pack and the font come in pebbleton.data, made apart by scripts/web/build.sh (emscripten's file
# packager), so a changed picture does not relink the program nor the program repack the pictures.
target_link_options(pebbleton_web PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINVOKE_RUN=0 -lidbfs.js
    "--js-library=${CMAKE_CURRENT_LIST_DIR}/library_pebble.js"
    -sEXPORTED_RUNTIME_METHODS=[FS,ENV,callMain,lengthBytesUTF8,stringToUTF8] -sEXPORTED_FUNCTIONS=[_main,_malloc,_free])
