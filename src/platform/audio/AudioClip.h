// Audio clips: decoded sound held in memory as interleaved samples (16-bit when the file held no more, else float),
// or a long Ogg Vorbis file kept encoded and decoded as it plays; and the WAV and Ogg Vorbis decoders.
//
// A clip never changes once made; it is shared as std::shared_ptr<const AudioClip> between the resource cache, the
// sources that hold it and the mixer voices that play it (a voice keeps its clip alive while it sounds).
// A streamed clip has no samples(): each voice that plays it runs a decoder of its own over encoded(). Music and
// ambience loops of a minute or more so cost their file (about 1 MB) instead of 15 to 23 MB of samples.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/EncodedAudio.h"

namespace pebble {

class AudioClip {
 public:
  // Clips longer than this many frames are refused by the decoder (and cut by the constructor): it keeps the
  // mixer's fixed-point positions far from overflow. At 48 kHz it is over six hours.
  static constexpr int64_t kMaxFrames = int64_t{1} << 30;
  static constexpr int kMaxSampleRate = 768000;
  // A clip decoded whole holds at most this many samples (over five minutes of 48 kHz stereo: 64 MB at 16 bits,
  // 128 MB as floats); a file that would decode to more is refused before its samples are read or allocated.
  static constexpr int64_t kMaxDecodedSamples = int64_t{1} << 25;

  // pChannels is 1 or 2; pSamples is interleaved. Out-of-range values are clamped, a trailing partial frame dropped.
  AudioClip(std::string pName, int pSampleRate, int pChannels, std::vector<float> pSamples);
  // The same from 16-bit samples, kept as they are: half the memory of floats, and each one reads as the float
  // value / 32768 exactly, so a clip sounds the same either way.
  AudioClip(std::string pName, int pSampleRate, int pChannels, std::vector<int16_t> pSamples);
  // A streamed clip of pFrames frames over the Ogg Vorbis bytes pEncoded.
  AudioClip(std::string pName, int pSampleRate, int pChannels, int64_t pFrames,
            std::shared_ptr<const EncodedAudio> pEncoded);

  const std::string& name() const { return _Name; }
  int sampleRate() const { return _SampleRate; }
  int channels() const { return _Channels; }
  const std::vector<float>& samples() const { return _Samples; }        // empty for a 16-bit or streamed clip
  const std::vector<int16_t>& samples16() const { return _Samples16; }  // empty unless the clip is 16-bit
  // Interleaved sample pIndex (< frames() x channels()) of a clip held in memory, either way as a float.
  float Sample(size_t pIndex) const {
    return _Samples16.empty() ? _Samples[pIndex] : static_cast<float>(_Samples16[pIndex]) * kSample16Scale;
  }
  static constexpr float kSample16Scale = 1.0f / 32768.0f;
  bool streamed() const { return _Encoded != nullptr; }
  const std::shared_ptr<const EncodedAudio>& encoded() const { return _Encoded; }
  int64_t frames() const { return _Frames; }
  size_t memoryBytes() const {
    return _Samples.size() * sizeof(float) + _Samples16.size() * sizeof(int16_t) +
           (_Encoded ? _Encoded->memoryBytes() : 0);
  }
  float length() const { return static_cast<float>(lengthPrecise()); }  // seconds, at pitch 1
  double lengthPrecise() const { return static_cast<double>(frames()) / _SampleRate; }

 private:
  std::string _Name;
  int _SampleRate;
  int _Channels;
  std::vector<float> _Samples;
  std::vector<int16_t> _Samples16;
  int64_t _Frames = 0;
  std::shared_ptr<const EncodedAudio> _Encoded;
};

// WAV (RIFF/WAVE): PCM integer 8, 16, 24 or 32 bit, IEEE float 32 or 64 bit, plain or extensible format header,
// mono or stereo, any sample rate. 8 and 16-bit files give a 16-bit clip. A malformed, truncated or unsupported file,
// or one over AudioClip::kMaxDecodedSamples, gives nullptr and a reason in pError.
std::shared_ptr<const AudioClip> DecodeWav(std::span<const uint8_t> pBytes, std::string pName, std::string& pError);

// Ogg Vorbis: one logical stream, mono or stereo, any sample rate. Every page must be present and pass its
// checksum; a damaged, truncated or unsupported file, or one over AudioClip::kMaxDecodedSamples, gives nullptr and a
// reason in pError.
std::shared_ptr<const AudioClip> DecodeOgg(std::span<const uint8_t> pBytes, std::string pName, std::string& pError);
// The same checks, then a streamed clip over the bytes: only the headers are read now, the sound as it plays.
std::shared_ptr<const AudioClip> OpenOggStream(std::vector<uint8_t> pBytes, std::string pName, std::string& pError);
// The same over pEncoded, whose bytes pBytes holds for the checks (and may free after).
std::shared_ptr<const AudioClip> OpenOggStream(std::span<const uint8_t> pBytes,
                                               std::shared_ptr<const EncodedAudio> pEncoded, std::string pName,
                                               std::string& pError);
// Ogg files longer than this stream when loaded from a file; shorter ones are decoded whole.
inline constexpr double kStreamAboveSeconds = 8.0;

// Reads a whole audio file and decodes it by its extension (.wav or .ogg, in any case). A long Ogg file streams
// from the file itself: it stays open, and the clip holds none of its bytes. A WAV file's chunk headers are read
// first, so one that would decode past the limit is refused unread.
std::shared_ptr<const AudioClip> LoadAudioFile(const std::filesystem::path& pFile, std::string pName,
                                               std::string& pError);

}  // namespace pebble
