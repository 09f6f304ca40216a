// Audio clips: decoded sound held in memory as interleaved float samples, and the WAV and Ogg Vorbis decoders.
//
// A clip never changes once made; it is shared as std::shared_ptr<const AudioClip> between the resource cache, the
// sources that hold it and the mixer voices that play it (a voice keeps its clip alive while it sounds).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pebble {

class AudioClip {
 public:
  // Clips longer than this many frames are refused by the decoder (and cut by the constructor): it keeps the
  // mixer's fixed-point positions far from overflow. At 48 kHz it is over six hours.
  static constexpr int64_t kMaxFrames = int64_t{1} << 30;
  static constexpr int kMaxSampleRate = 768000;

  // pChannels is 1 or 2; pSamples is interleaved. Out-of-range values are clamped, a trailing partial frame dropped.
  AudioClip(std::string pName, int pSampleRate, int pChannels, std::vector<float> pSamples);

  const std::string& name() const { return _Name; }
  int sampleRate() const { return _SampleRate; }
  int channels() const { return _Channels; }
  const std::vector<float>& samples() const { return _Samples; }
  int64_t frames() const { return static_cast<int64_t>(_Samples.size()) / _Channels; }
  float length() const { return static_cast<float>(lengthPrecise()); }  // seconds, at pitch 1
  double lengthPrecise() const { return static_cast<double>(frames()) / _SampleRate; }

 private:
  std::string _Name;
  int _SampleRate;
  int _Channels;
  std::vector<float> _Samples;
};

// WAV (RIFF/WAVE): PCM integer 8, 16, 24 or 32 bit, IEEE float 32 or 64 bit, plain or extensible format header,
// mono or stereo, any sample rate. A malformed, truncated or unsupported file gives nullptr and a reason in pError.
std::shared_ptr<const AudioClip> DecodeWav(std::span<const uint8_t> pBytes, std::string pName, std::string& pError);

// Ogg Vorbis: one logical stream, mono or stereo, any sample rate. Every page must be present and pass its
// checksum; a damaged, truncated or unsupported file gives nullptr and a reason in pError.
std::shared_ptr<const AudioClip> DecodeOgg(std::span<const uint8_t> pBytes, std::string pName, std::string& pError);

// Reads a whole audio file and decodes it by its extension (.wav or .ogg, in any case).
std::shared_ptr<const AudioClip> LoadAudioFile(const std::filesystem::path& pFile, std::string pName,
                                               std::string& pError);

}  // namespace pebble
