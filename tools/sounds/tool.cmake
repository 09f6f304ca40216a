# The sounds of the asset pack, made into assets/Sounds/<name>.wav under the names the game plays them by:
#   sound_synth    synthesizes the short effects (48 kHz mono),
#   sound_compose  composes the music tracks and synthesizes the ambience loops (32 kHz stereo Ogg Vorbis, seamless
#                  loops; the game streams them as they play),
#   sound_voice    cleans up the voice lines that espeak-ng speaks (48 kHz mono, silence trimmed).
# Each file is remade only when its tool changes. The sanitizer build makes no assets, but the tests still link the
# synthesis library.
set(PEBBLE_SOUNDS_SOURCE ${CMAKE_CURRENT_LIST_DIR})
add_library(pebble_soundgen STATIC
  ${PEBBLE_SOUNDS_SOURCE}/Dsp.cpp
  ${PEBBLE_SOUNDS_SOURCE}/Wav.cpp
  ${PEBBLE_SOUNDS_SOURCE}/Effects.cpp
  ${PEBBLE_SOUNDS_SOURCE}/Instruments.cpp
  ${PEBBLE_SOUNDS_SOURCE}/Composer.cpp
  ${PEBBLE_SOUNDS_SOURCE}/Music.cpp
  ${PEBBLE_SOUNDS_SOURCE}/Ambience.cpp
  ${PEBBLE_SOUNDS_SOURCE}/Ogg.cpp)
target_include_directories(pebble_soundgen PUBLIC ${CMAKE_SOURCE_DIR}/tools)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
target_link_libraries(pebble_soundgen PUBLIC PkgConfig::VORBISENC)
# Unoptimised, the pack takes minutes instead of seconds to render.
target_compile_options(pebble_soundgen PRIVATE ${PEBBLE_WARNINGS} $<$<CONFIG:Debug>:-O2>)
# The test binary is defined after the fragments; link it once everything is declared.
cmake_language(DEFER CALL target_link_libraries pebbleton_tests PRIVATE pebble_soundgen)

if(NOT PEBBLE_SANITIZE)
  add_executable(sound_synth ${PEBBLE_SOUNDS_SOURCE}/SynthMain.cpp)
  add_executable(sound_compose ${PEBBLE_SOUNDS_SOURCE}/ComposeMain.cpp)
  add_executable(sound_voice ${PEBBLE_SOUNDS_SOURCE}/VoiceMain.cpp)
  foreach(tool sound_synth sound_compose sound_voice)
    target_compile_options(${tool} PRIVATE ${PEBBLE_WARNINGS})
    target_link_libraries(${tool} PRIVATE pebble_soundgen)
  endforeach()

  set(sounds_dir ${CMAKE_BINARY_DIR}/assets/Sounds)
  set(sound_files)
  # The pack test then requires every sound the game names (without the definition it skips that part).
  set(pack_test ${CMAKE_SOURCE_DIR}/tests/tools/AssetPackTests.cpp)
  set_property(SOURCE ${pack_test} APPEND PROPERTY COMPILE_DEFINITIONS PEBBLE_PACK_HAS_SOUNDS)

  # The effects: sound_synth refuses a name it has no recipe for.
  set(effects correct correct2 wrong clock beep1 spinning spinwin lightning owl rooster radio1 goodweather
      postgamesucces SFX_Button_Hit006 streak cropduster_engine
      intro_chime intro_sparkle intro_whoosh)
  set(effect_files)
  foreach(name IN LISTS effects)
    list(APPEND effect_files ${sounds_dir}/${name}.wav)
  endforeach()
  list(LENGTH effects effect_count)
  add_custom_command(
    OUTPUT ${effect_files}
    COMMAND sound_synth ${sounds_dir} ${effects}
    DEPENDS sound_synth
    COMMENT "Synthesizing ${effect_count} sound effects into assets/Sounds"
    VERBATIM)
  list(APPEND sound_files ${effect_files})

  # One command per loop, so they render side by side.
  foreach(name "Jaunty Gumption" life_of_riley "Move Forward" Carefree natureloop1 poststorm wind rain)
    add_custom_command(
      OUTPUT "${sounds_dir}/${name}.ogg"
      COMMAND sound_compose "${name}" "${sounds_dir}/${name}.ogg"
      # A WAV of an older pack would win over the Ogg file.
      COMMAND ${CMAKE_COMMAND} -E rm -f "${sounds_dir}/${name}.wav"
      DEPENDS sound_compose
      COMMENT "Composing the loop \"${name}\""
      VERBATIM)
    list(APPEND sound_files "${sounds_dir}/${name}.ogg")
  endforeach()

  # The voice lines: src/sound/VoiceLines.inc holds each clip's name, the words its caption shows and, where it
  # differs, how espeak-ng is told to say them; the clips are spoken from it, so the captions say what is heard.
  set(voice_table ${CMAKE_SOURCE_DIR}/src/sound/VoiceLines.inc)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${voice_table})
  file(STRINGS ${voice_table} voice_rows REGEX "^PEBBLE_VOICE\\(")
  # A higher, slightly slow female variant reads friendlier than the default voice.
  set(voice_flags -v en-us+f4 -s 145 -p 60)
  find_program(PEBBLE_ESPEAK espeak-ng)
  if(NOT PEBBLE_ESPEAK)
    # The game runs without them (a missing sound is silent); scripts/install-deps.sh brings espeak-ng.
    message(WARNING "Voice lines not built: needs espeak-ng (scripts/packages/sounds.txt)")
  else()
    set_property(SOURCE ${pack_test} APPEND PROPERTY COMPILE_DEFINITIONS PEBBLE_PACK_HAS_VOICES)
    set(spoken_dir ${CMAKE_BINARY_DIR}/tools/sounds/spoken)
    file(MAKE_DIRECTORY ${spoken_dir})
    foreach(row IN LISTS voice_rows)
      if(NOT row MATCHES "^PEBBLE_VOICE\\(\"([^\"]+)\", \"([^\"]+)\", \"([^\"]*)\"\\)$")
        message(FATAL_ERROR "src/sound/VoiceLines.inc: a row not in the form PEBBLE_VOICE(\"clip\", \"words\", \"\"): ${row}")
      endif()
      set(line "${CMAKE_MATCH_1}")
      set(text "${CMAKE_MATCH_2}")
      set(said "${CMAKE_MATCH_3}")
      if(NOT said STREQUAL "")
        set(text "${said}")
      endif()
      string(MAKE_C_IDENTIFIER "${line}" raw)
      set(out "${sounds_dir}/voices/${line}.wav")
      add_custom_command(
        OUTPUT "${out}"
        COMMAND ${PEBBLE_ESPEAK} ${voice_flags} -w ${spoken_dir}/${raw}.wav "${text}"
        COMMAND sound_voice ${spoken_dir}/${raw}.wav "${out}"
        DEPENDS sound_voice ${voice_table}
        COMMENT "Speaking the voice line \"${line}\""
        VERBATIM)
      list(APPEND sound_files "${out}")
    endforeach()
  endif()

  add_custom_target(pebble_sounds DEPENDS ${sound_files})
  add_dependencies(pebbleton pebble_sounds)
endif()
