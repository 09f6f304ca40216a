// sound_synth: writes the named sound effects as <folder>/<name>.wav (48 kHz mono, 16-bit).
#include <cstdio>
#include <filesystem>
#include <string>

#include "sounds/Effects.h"
#include "sounds/Wav.h"

int main(int argc, char** argv) {
  using namespace pebble::soundgen;
  // At least the folder and one name are needed. Exit code 2 stands for a bad command line,
  // including an unknown name, and 1 for a file that could not be written.
  if (argc < 3) {
    std::fprintf(stderr, "usage: sound_synth OUTPUT_FOLDER NAME...\nnames:");
    for (const std::string& name : EffectNames()) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  constexpr int kRate = 48000;
  const std::filesystem::path folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string name = argv[i];
    // Names are rendered and written in order, so a failure leaves the earlier files in place and
    // skips the later ones.
    const std::optional<Samples> sound = RenderEffect(name, kRate);
    if (!sound) {
      std::fprintf(stderr, "sound_synth: no recipe for \"%s\"\n", name.c_str());
      return 2;
    }
    std::string error;
    if (!WriteWav(folder / (name + ".wav"), kRate, *sound, error)) {
      std::fprintf(stderr, "sound_synth: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
