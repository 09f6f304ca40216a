// sound_compose: renders one music track or ambience loop by name to a WAV file (32 kHz stereo, 16-bit).
#include <cstdio>
#include <exception>
#include <string>

#include "sounds/Composer.h"
#include "sounds/Wav.h"

int main(int argc, char** argv) {
  using namespace pebble::soundgen;
  if (argc != 3) {
    std::fprintf(stderr, "usage: sound_compose NAME OUTPUT.wav\nnames:");
    for (const std::string& name : LoopNames()) std::fprintf(stderr, " \"%s\"", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  // 32 kHz keeps the long loops' decoded size in memory down; nothing in them needs the top octave.
  constexpr int kRate = 32000;
  try {
    const std::optional<Stereo> loop = RenderLoop(argv[1], kRate);
    if (!loop) {
      std::fprintf(stderr, "sound_compose: unknown loop \"%s\"\n", argv[1]);
      return 2;
    }
    std::string error;
    if (!WriteWav(argv[2], kRate, *loop, error)) {
      std::fprintf(stderr, "sound_compose: %s\n", error.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sound_compose: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
