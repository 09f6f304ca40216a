#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

namespace pebble {

AudioClip::AudioClip(std::string pName, int pSampleRate, int pChannels, std::vector<float> pSamples)
    : _Name(std::move(pName)),
      _SampleRate(std::clamp(pSampleRate, 1, kMaxSampleRate)),
      _Channels(std::clamp(pChannels, 1, 2)),
      _Samples(std::move(pSamples)) {
  const size_t whole = std::min(_Samples.size() / _Channels, static_cast<size_t>(kMaxFrames)) * _Channels;
  _Samples.resize(whole);
}

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Files bigger than this are refused before reading: no clip the game needs comes close.
constexpr std::uintmax_t kMaxFileBytes = uintmax_t{512} << 20;

// Little-endian reads from a span the caller has already bounds-checked.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char* pTag) { return std::memcmp(p, pTag, 4) == 0; }

std::string TagText(const uint8_t* p) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += std::isprint(p[i]) ? static_cast<char>(p[i]) : '?';
  return s;
}

// Float data may hold anything; a NaN or an infinity would poison every voice mixed with it.
float SafeFloat(double pValue) {
  if (!std::isfinite(pValue)) return 0.0f;
  return static_cast<float>(std::clamp(pValue, -16.0, 16.0));
}

float ConvertSample(const uint8_t* p, uint16_t pFormat, int pBits) {
  if (pFormat == kFormatFloat) {
    if (pBits == 32) {
      const uint32_t bits = U32(p);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return SafeFloat(f);
    }
    const uint64_t bits = static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return SafeFloat(d);
  }
  switch (pBits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
    case 16:
      return static_cast<int16_t>(U16(p)) / 32768.0f;
    case 24: {
      int32_t v = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
  }
}

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  uint32_t sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

std::optional<Format> ParseFormat(std::span<const uint8_t> pChunk, std::string& pError) {
  if (pChunk.size() < 16) {
    pError = "format chunk too short";
    return std::nullopt;
  }
  const uint8_t* p = pChunk.data();
  Format f;
  f.tag = U16(p);
  f.channels = U16(p + 2);
  f.sampleRate = U32(p + 4);
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.tag == kFormatExtensible) {
    // The real format is the first two bytes of the sub-format GUID, after cbSize, valid bits and channel mask.
    if (pChunk.size() < 26) {
      pError = "extensible format chunk too short";
      return std::nullopt;
    }
    f.tag = U16(p + 24);
  }
  const bool pcm = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool flt = f.tag == kFormatFloat && (f.bits == 32 || f.bits == 64);
  if (!pcm && !flt) {
    pError = "unsupported sample format " + std::to_string(f.tag) + " with " + std::to_string(f.bits) + " bits";
    return std::nullopt;
  }
  if (f.channels != 1 && f.channels != 2) {
    pError = "unsupported channel count " + std::to_string(f.channels);
    return std::nullopt;
  }
  if (f.sampleRate == 0 || f.sampleRate > static_cast<uint32_t>(AudioClip::kMaxSampleRate)) {
    pError = "unsupported sample rate " + std::to_string(f.sampleRate);
    return std::nullopt;
  }
  if (f.blockAlign != f.channels * f.bits / 8) {
    pError = "block size " + std::to_string(f.blockAlign) + " does not match the format";
    return std::nullopt;
  }
  return f;
}

}  // namespace

std::shared_ptr<const AudioClip> DecodeWav(std::span<const uint8_t> pBytes, std::string pName, std::string& pError) {
  pError.clear();
  if (pBytes.size() < 12 || !Tag(pBytes.data(), "RIFF") || !Tag(pBytes.data() + 8, "WAVE")) {
    pError = "not a RIFF/WAVE file";
    return nullptr;
  }
  // The RIFF size field is often wrong in the wild; the chunks are walked against the real byte count instead.
  std::optional<Format> format;
  std::optional<std::span<const uint8_t>> data;
  size_t at = 12;
  while (pBytes.size() - at >= 8) {
    const uint8_t* header = pBytes.data() + at;
    const uint64_t size = U32(header + 4);
    const size_t bodyAt = at + 8;
    const size_t available = pBytes.size() - bodyAt;
    if (size > available) {
      if (Tag(header, "data") || Tag(header, "fmt ")) {
        pError = "chunk '" + TagText(header) + "' truncated: " + std::to_string(available) + " of " +
                 std::to_string(size) + " bytes";
        return nullptr;
      }
      break;  // damaged trailing metadata; the audio may already be complete
    }
    const std::span<const uint8_t> body = pBytes.subspan(bodyAt, static_cast<size_t>(size));
    if (Tag(header, "fmt ") && !format) {
      format = ParseFormat(body, pError);
      if (!format) return nullptr;
    } else if (Tag(header, "data") && !data) {
      data = body;
    }
    if (format && data) break;
    // Chunks are padded to an even size; a missing final pad byte is harmless.
    at = bodyAt + static_cast<size_t>(size) + (size & 1);
    if (at > pBytes.size()) break;
  }
  if (!format) {
    pError = "no format chunk";
    return nullptr;
  }
  if (!data) {
    pError = "no data chunk";
    return nullptr;
  }
  const size_t frameBytes = static_cast<size_t>(format->blockAlign);
  const size_t frames = data->size() / frameBytes;  // a trailing partial frame is dropped
  if (frames == 0) {
    pError = "no sample frames";
    return nullptr;
  }
  if (frames > static_cast<size_t>(AudioClip::kMaxFrames)) {
    pError = "too long: " + std::to_string(frames) + " frames";
    return nullptr;
  }
  const size_t count = frames * static_cast<size_t>(format->channels);
  const size_t sampleBytes = static_cast<size_t>(format->bits / 8);
  std::vector<float> samples(count);
  const uint8_t* p = data->data();
  for (size_t i = 0; i < count; ++i, p += sampleBytes) samples[i] = ConvertSample(p, format->tag, format->bits);
  return std::make_shared<const AudioClip>(std::move(pName), static_cast<int>(format->sampleRate), format->channels,
                                           std::move(samples));
}

std::shared_ptr<const AudioClip> LoadAudioFile(const std::filesystem::path& pFile, std::string pName,
                                               std::string& pError) {
  std::string ext = pFile.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".ogg") {
    pError = "OGG decoding is not supported yet";
    return nullptr;
  }
  if (ext != ".wav") {
    pError = "unknown audio format '" + ext + "'";
    return nullptr;
  }
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(pFile, ec);
  if (ec) {
    pError = "cannot read: " + ec.message();
    return nullptr;
  }
  if (size > kMaxFileBytes) {
    pError = "file too large";
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::ifstream in(pFile, std::ios::binary);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    pError = "cannot read";
    return nullptr;
  }
  return DecodeWav(bytes, std::move(pName), pError);
}

}  // namespace pebble
