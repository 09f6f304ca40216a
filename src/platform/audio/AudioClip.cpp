#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

// Declarations only; the decoder is compiled once, in StbVorbis.cpp, with the same switches.
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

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

// Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected, starting from zero.
constexpr std::array<uint32_t, 256> kOggCrc = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    table[i] = r;
  }
  return table;
}();

constexpr size_t kOggHeaderBytes = 27;
constexpr uint8_t kOggEndOfStream = 0x04;

// stb_vorbis trusts the container: it checks no page checksum, and a stream cut at a page boundary looks finished to
// it. So every page is walked here first; they must tile the buffer, pass their checksum, and the last must end the
// stream. The stream's second packet, the comment header, is copied to pComments on the way. An empty string means
// the pages are sound.
std::string CheckOggPages(std::span<const uint8_t> pBytes, std::vector<uint8_t>& pComments) {
  if (pBytes.size() < kOggHeaderBytes || !Tag(pBytes.data(), "OggS")) return "not an Ogg file";
  size_t at = 0;
  bool ended = false;
  int packet = 0;
  while (at < pBytes.size()) {
    const size_t left = pBytes.size() - at;
    const uint8_t* page = pBytes.data() + at;
    if (left < kOggHeaderBytes || left < kOggHeaderBytes + page[26]) {
      return "truncated: page at byte " + std::to_string(at) + " is cut short";
    }
    if (!Tag(page, "OggS") || page[4] != 0) return "damaged: no Ogg page at byte " + std::to_string(at);
    const size_t segments = page[26];
    size_t size = kOggHeaderBytes + segments;
    for (size_t i = 0; i < segments; ++i) size += page[kOggHeaderBytes + i];
    if (size > left) return "truncated: page at byte " + std::to_string(at) + " is cut short";
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
      const uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];  // the checksum field counts as zero
      crc = (crc << 8) ^ kOggCrc[((crc >> 24) ^ byte) & 0xFF];
    }
    if (crc != U32(page + 22)) return "damaged: page at byte " + std::to_string(at) + " fails its checksum";
    // A packet runs on through segments of 255 bytes, across pages too, and ends at the first shorter one.
    const uint8_t* body = page + kOggHeaderBytes + segments;
    for (size_t i = 0; i < segments && packet < 2; ++i) {
      const uint8_t length = page[kOggHeaderBytes + i];
      if (packet == 1) pComments.insert(pComments.end(), body, body + length);
      body += length;
      packet += length < 255;
    }
    ended = (page[5] & kOggEndOfStream) != 0;
    at += size;
  }
  if (!ended) return "truncated: the stream stops before its last page";
  return {};
}

// stb_vorbis sizes its copies of the vendor and comment strings from the lengths in the comment header, unchecked:
// a damaged length writes outside the copy. Every length must fit in the packet.
bool VorbisCommentsFit(std::span<const uint8_t> pPacket) {
  constexpr size_t kSignatureBytes = 7;               // packet type and "vorbis"
  if (pPacket.size() < kSignatureBytes) return true;  // not a comment header at all: the decoder refuses it
  size_t at = kSignatureBytes;
  const auto length = [&](uint32_t& pValue) {
    if (pPacket.size() - at < 4) return false;
    pValue = U32(pPacket.data() + at);
    at += 4;
    return true;
  };
  uint32_t vendor = 0;
  if (!length(vendor) || vendor > pPacket.size() - at) return false;
  at += vendor;
  uint32_t count = 0;
  if (!length(count) || count > (pPacket.size() - at) / 4) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t text = 0;
    if (!length(text) || text > pPacket.size() - at) return false;
    at += text;
  }
  return true;
}

// Real files need a few hundred kilobytes at most; only a damaged header asks for more than the cap.
constexpr int kVorbisArenaStart = 256 << 10;
constexpr int kVorbisArenaMax = 16 << 20;

std::string VorbisErrorText(int pCode) {
  switch (pCode) {
    case VORBIS_outofmem:
      return "needs too much memory to decode";
    case VORBIS_feature_not_supported:
      return "uses floor type 0, which is not supported";
    case VORBIS_too_many_channels:
      return "too many channels";
    case VORBIS_unexpected_eof:
      return "truncated";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
      return "damaged Vorbis data";
    case VORBIS_invalid_first_page:
    case VORBIS_bad_packet_type:
      return "not a Vorbis stream";
    default:
      return "damaged stream (decoder error " + std::to_string(pCode) + ")";
  }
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

std::shared_ptr<const AudioClip> DecodeOgg(std::span<const uint8_t> pBytes, std::string pName, std::string& pError) {
  std::vector<uint8_t> comments;
  pError = CheckOggPages(pBytes, comments);
  if (!pError.empty()) return nullptr;
  if (!VorbisCommentsFit(comments)) {
    pError = "damaged comment header";
    return nullptr;
  }
  if (pBytes.size() > static_cast<size_t>(INT_MAX)) {
    pError = "file too large";
    return nullptr;
  }
  // All of the decoder's memory comes from one zeroed arena of ours: a damaged header can then neither leak the
  // tables it half built nor make it alloca() a frame bigger than the stack, and its clean-up after a failure reads
  // null pointers, not stale ones. The arena doubles until the setup fits. The first one always holds the comment
  // strings (with their pointers and rounding, a few times the packet), since the decoder's clean-up cannot cope with
  // running out of memory there.
  const size_t firstBytes = kVorbisArenaStart + 8 * comments.size();
  const size_t maxBytes = std::max<size_t>(kVorbisArenaMax, firstBytes);
  if (maxBytes > static_cast<size_t>(INT_MAX)) {
    pError = "comment header too large";
    return nullptr;
  }
  std::unique_ptr<char[]> arena;
  std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> vorbis(nullptr, stb_vorbis_close);
  int code = 0;
  for (size_t arenaBytes = firstBytes;; arenaBytes = std::min(2 * arenaBytes, maxBytes)) {
    arena = std::make_unique<char[]>(arenaBytes);
    const stb_vorbis_alloc alloc{arena.get(), static_cast<int>(arenaBytes)};
    vorbis.reset(stb_vorbis_open_memory(pBytes.data(), static_cast<int>(pBytes.size()), &code, &alloc));
    if (vorbis || code != VORBIS_outofmem || arenaBytes == maxBytes) break;
  }
  if (!vorbis) {
    pError = VorbisErrorText(code);
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  if (info.channels != 1 && info.channels != 2) {
    pError = "unsupported channel count " + std::to_string(info.channels);
    return nullptr;
  }
  if (info.sample_rate == 0 || info.sample_rate > static_cast<unsigned>(AudioClip::kMaxSampleRate)) {
    pError = "unsupported sample rate " + std::to_string(info.sample_rate);
    return nullptr;
  }
  std::vector<float> samples;
  int64_t frames = 0;
  for (;;) {
    int channels = 0;
    float** planes = nullptr;
    const int count = stb_vorbis_get_frame_float(vorbis.get(), &channels, &planes);
    if (count <= 0) break;
    frames += count;
    if (frames > AudioClip::kMaxFrames) {
      pError = "too long: over " + std::to_string(AudioClip::kMaxFrames) + " frames";
      return nullptr;
    }
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < info.channels; ++c) samples.push_back(SafeFloat(planes[c][i]));
  }
  // The decoder stops at a bad packet as it does at the end; only the end leaves it at the last byte.
  if (const int error = stb_vorbis_get_error(vorbis.get()); error != VORBIS__no_error) {
    pError = VorbisErrorText(error);
    return nullptr;
  }
  if (const unsigned offset = stb_vorbis_get_file_offset(vorbis.get()); offset != pBytes.size()) {
    pError = "damaged: decoding stopped at byte " + std::to_string(offset) + " of " + std::to_string(pBytes.size());
    return nullptr;
  }
  if (frames == 0) {
    pError = "no sample frames";
    return nullptr;
  }
  return std::make_shared<const AudioClip>(std::move(pName), static_cast<int>(info.sample_rate), info.channels,
                                           std::move(samples));
}

std::shared_ptr<const AudioClip> LoadAudioFile(const std::filesystem::path& pFile, std::string pName,
                                               std::string& pError) {
  std::string ext = pFile.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext != ".wav" && ext != ".ogg") {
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
  if (ext == ".ogg") return DecodeOgg(bytes, std::move(pName), pError);
  return DecodeWav(bytes, std::move(pName), pError);
}

}  // namespace pebble
