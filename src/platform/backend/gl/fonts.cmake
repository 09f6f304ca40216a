# The renderer's two faces, from Debian's font packages (scripts/packages/sdl.txt): Dosis Bold for titles, buttons and
# figures, DejaVu Sans for running text. Found in the system's font folders, also by the browser build, whose other
# finds look only in its own prefix; written to fonts.txt for scripts/web/build.sh, which packs the same files.
# pebble_use_fonts(TARGET) gives a target's sources PEBBLE_BODY_FONT and PEBBLE_DISPLAY_FONT.
# Looked up at every configure, not kept from the last: a changed name or a moved package is found again.
unset(PEBBLE_DISPLAY_FONT CACHE)
unset(PEBBLE_BODY_FONT CACHE)
find_file(PEBBLE_DISPLAY_FONT Dosis-Bold.otf PATHS /usr/share/fonts /usr/local/share/fonts
          PATH_SUFFIXES opentype/dosis truetype/dosis NO_CMAKE_FIND_ROOT_PATH)
find_file(PEBBLE_BODY_FONT DejaVuSans.ttf PATHS /usr/share/fonts /usr/local/share/fonts
          PATH_SUFFIXES truetype/dejavu NO_CMAKE_FIND_ROOT_PATH)
if(NOT PEBBLE_DISPLAY_FONT OR NOT PEBBLE_BODY_FONT)
  message(FATAL_ERROR "The renderer's fonts are missing (fonts-dosis, fonts-dejavu-core): run scripts/install-deps.sh")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/fonts.txt "${PEBBLE_BODY_FONT}\n${PEBBLE_DISPLAY_FONT}\n")

function(pebble_use_fonts target)
  target_compile_definitions(${target} PRIVATE PEBBLE_BODY_FONT="${PEBBLE_BODY_FONT}"
                                               PEBBLE_DISPLAY_FONT="${PEBBLE_DISPLAY_FONT}")
endfunction()
