# The picture atlases of the asset pack: pebble_atlas renders pictures.txt from the colour emoji font into
# assets/Pictures/atlas1.png and atlas2.png. They are remade only when the tool, the list or the font changes.
# The sanitizer build makes no assets.
if(NOT PEBBLE_SANITIZE)
  find_package(Freetype)
  find_path(PEBBLE_STB_INCLUDE_DIR stb/stb_image_write.h)
  find_file(PEBBLE_EMOJI_FONT NotoColorEmoji.ttf PATHS /usr/share/fonts/truetype/noto PATH_SUFFIXES truetype/noto)
  if(NOT FREETYPE_FOUND OR NOT PEBBLE_STB_INCLUDE_DIR OR NOT PEBBLE_EMOJI_FONT)
    # Without them the game still runs, on its stand-in pictures; scripts/install-deps.sh brings them.
    message(WARNING "Picture atlases not built: needs FreeType, stb and fonts-noto-color-emoji "
                    "(scripts/packages/atlas.txt)")
  else()
    add_executable(pebble_atlas ${CMAKE_CURRENT_LIST_DIR}/pebble_atlas.cpp)
    target_compile_options(pebble_atlas PRIVATE ${PEBBLE_WARNINGS})
    target_include_directories(pebble_atlas SYSTEM PRIVATE ${PEBBLE_STB_INCLUDE_DIR})
    target_link_libraries(pebble_atlas PRIVATE Freetype::Freetype)

    set(pictures_dir ${CMAKE_BINARY_DIR}/assets/Pictures)
    set(picture_list ${CMAKE_CURRENT_LIST_DIR}/pictures.txt)
    add_custom_command(
      OUTPUT ${pictures_dir}/atlas1.png ${pictures_dir}/atlas2.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${pictures_dir}
      COMMAND pebble_atlas --font ${PEBBLE_EMOJI_FONT} --list ${picture_list} --out ${pictures_dir}
      DEPENDS pebble_atlas ${picture_list} ${PEBBLE_EMOJI_FONT}
      COMMENT "Rendering the picture atlases (232 pictures) into assets/Pictures"
      VERBATIM)
    add_custom_target(pebble_pictures ALL DEPENDS ${pictures_dir}/atlas1.png ${pictures_dir}/atlas2.png)
    add_dependencies(pebbleton pebble_pictures)
    # The pack test then requires every picture the game names.
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/tests/tools/AssetPackTests.cpp APPEND PROPERTY COMPILE_DEFINITIONS
                 PEBBLE_PACK_HAS_PICTURES)
  endif()
endif()
