// sound_voice: turns a line spoken by the speech synthesizer into a game voice clip: 48 kHz mono, silence trimmed,
// the top end softened and the level evened out.
#include <cstdio>
#include <string>

#include "sounds/Wav.h"

int main(int argc, char** argv) {
  using namespace pebble::soundgen;
  if (argc != 3) {
    std::fprintf(stderr, "usage: sound_voice SPOKEN.wav OUTPUT.wav\n");
    return 2;
  }
  constexpr int kRate = 48000;
  std::string error;
  const std::optional<WavData> spoken = ReadWav(argv[1], error);
  if (!spoken) {
    std::fprintf(stderr, "sound_voice: %s\n", error.c_str());
    return 1;
  }
  // Mix down to mono in case the synthesizer ever writes more channels.
  Samples mono(spoken->samples.size() / static_cast<size_t>(spoken->channels), 0.0f);
  for (size_t i = 0; i < spoken->samples.size(); ++i) {
    mono[i / static_cast<size_t>(spoken->channels)] += spoken->samples[i] / static_cast<float>(spoken->channels);
  }
  Samples voice = Resample(mono, spoken->rate, kRate);
  // The formant synthesizer buzzes a little up top; a gentle low-pass makes it friendlier on small speakers.
  Biquad soften = Biquad::Lowpass(kRate, 7500, 0.6);
  Biquad dcBlock = Biquad::Highpass(kRate, 60);
  for (float& x : voice) x = soften.Process(dcBlock.Process(x));
  voice = TrimSilence(voice, kRate, -45.0f, 0.01, 0.04);
  if (voice.empty()) {
    std::fprintf(stderr, "sound_voice: %s holds only silence\n", argv[1]);
    return 1;
  }
  NormalizePeak(voice, DbToGain(-1.5f));
  if (!WriteWav(argv[2], kRate, voice, error)) {
    std::fprintf(stderr, "sound_voice: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
