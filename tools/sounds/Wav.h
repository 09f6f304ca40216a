// WAV files in and out of the sound tools, and the clean-up applied to recorded speech: resampling and trimming.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "sounds/Dsp.h"

namespace pebble::soundgen {

// 16-bit PCM with triangular dither; samples outside [-1, 1] are clamped. Creates missing parent folders.
bool WriteWav(const std::filesystem::path& pFile, int pRate, const Samples& pMono, std::string& pError);
bool WriteWav(const std::filesystem::path& pFile, int pRate, const Stereo& pStereo, std::string& pError);

struct WavData {
  int rate = 0;
  int channels = 0;
  Samples samples;  // interleaved
};
// Reads 8, 16, 24 or 32-bit integer PCM and 32-bit float; other formats and damaged files give nullopt.
std::optional<WavData> ReadWav(const std::filesystem::path& pFile, std::string& pError);

// Band-limited resampling (windowed sinc); the output lasts as long as the input.
Samples Resample(const Samples& pIn, int pFromRate, int pToRate);

// First and one-past-last frame whose short-time level reaches pThresholdDb below the loudest moment.
struct SoundSpan {
  size_t begin = 0;
  size_t end = 0;
};
SoundSpan FindSound(const Samples& pAudio, int pRate, float pThresholdDb);
// Cuts leading and trailing silence, keeping pPadBefore / pPadAfter seconds around the sound, with short fades.
Samples TrimSilence(const Samples& pAudio, int pRate, float pThresholdDb, double pPadBefore, double pPadAfter);

}  // namespace pebble::soundgen
