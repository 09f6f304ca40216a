// sound_compose: renders one music track or ambience loop by name to an Ogg Vorbis file (or a WAV file when the
// name ends in .wav), 32 kHz stereo.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "sounds/Composer.h"
#include "sounds/Ogg.h"
#include "sounds/Wav.h"

int main(int argc, char** argv) {
  using namespace pebble::soundgen;
  if (argc != 3) {
    std::fprintf(stderr, "usage: sound_compose NAME OUTPUT.ogg|OUTPUT.wav\nnames:");
    for (const std::string& name : LoopNames()) std::fprintf(stderr, " \"%s\"", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  // Nothing in the loops needs the top octave; 32 kHz keeps the files and the decoding small.
  constexpr int kRate = 32000;
  // Transparent for synthesized beds that sit under the effects; about 100 kbit/s.
  constexpr float kQuality = 0.4f;
  try {
    const std::optional<Stereo> loop = RenderLoop(argv[1], kRate);
    if (!loop) {
      std::fprintf(stderr, "sound_compose: unknown loop \"%s\"\n", argv[1]);
      return 2;
    }
    std::string error;
    const bool wav = std::filesystem::path(argv[2]).extension() == ".wav";
    if (!(wav ? WriteWav(argv[2], kRate, *loop, error) : WriteOgg(argv[2], kRate, *loop, kQuality, error))) {
      std::fprintf(stderr, "sound_compose: %s\n", error.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sound_compose: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
