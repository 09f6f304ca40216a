# The renderer's text atlas in the asset pack: pebble_text_atlas bakes the two faces (fonts.cmake) into
# assets/Fonts/text.atlas with the renderer's own baker, remade when a font or the baker changes. The game reads it
# when it was baked from the fonts it opens, and bakes them itself otherwise (the sanitizer build makes no assets).
if(NOT PEBBLE_SANITIZE)
  find_package(Freetype REQUIRED)
  include(${CMAKE_SOURCE_DIR}/src/platform/backend/gl/fonts.cmake)
  set(baker ${CMAKE_SOURCE_DIR}/src/platform/backend/gl/FontBake.cpp)
  add_executable(pebble_text_atlas ${CMAKE_CURRENT_LIST_DIR}/pebble_text_atlas.cpp ${baker})
  target_compile_options(pebble_text_atlas PRIVATE ${PEBBLE_WARNINGS})
  target_include_directories(pebble_text_atlas PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(pebble_text_atlas PRIVATE Freetype::Freetype ZLIB::ZLIB Threads::Threads)

  set(text_atlas ${CMAKE_BINARY_DIR}/assets/Fonts/text.atlas)
  add_custom_command(
    OUTPUT ${text_atlas}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assets/Fonts
    COMMAND pebble_text_atlas --body ${PEBBLE_BODY_FONT} --display ${PEBBLE_DISPLAY_FONT} --out ${text_atlas}
    DEPENDS pebble_text_atlas ${PEBBLE_BODY_FONT} ${PEBBLE_DISPLAY_FONT}
    COMMENT "Baking the text atlas into assets/Fonts"
    VERBATIM)
  add_custom_target(pebble_fonts ALL DEPENDS ${text_atlas})
  add_dependencies(pebbleton pebble_fonts)
endif()
