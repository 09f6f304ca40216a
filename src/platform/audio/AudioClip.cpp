#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/audio/VorbisStream.h"

namespace pebble {

namespace {

// Cuts interleaved samples to whole frames, at most AudioClip::kMaxFrames of them; returns the frames kept.
template <typename SAMPLE>
int64_t KeepWholeFrames(std::vector<SAMPLE>& pSamples, int pChannels) {
  const size_t channels = static_cast<size_t>(pChannels);
  const size_t whole = std::min(pSamples.size() / channels, static_cast<size_t>(AudioClip::kMaxFrames)) * channels;
  pSamples.resize(whole);
  return static_cast<int64_t>(whole / channels);
}

}  // namespace

AudioClip::AudioClip(std::string pName, int pSampleRate, int pChannels, std::vector<float> pSamples)
    : _Name(std::move(pName)),
      _SampleRate(std::clamp(pSampleRate, 1, kMaxSampleRate)),
      _Channels(std::clamp(pChannels, 1, 2)),
      _Samples(std::move(pSamples)) {
  _Frames = KeepWholeFrames(_Samples, _Channels);
}

AudioClip::AudioClip(std::string pName, int pSampleRate, int pChannels, std::vector<int16_t> pSamples)
    : _Name(std::move(pName)),
      _SampleRate(std::clamp(pSampleRate, 1, kMaxSampleRate)),
      _Channels(std::clamp(pChannels, 1, 2)),
      _Samples16(std::move(pSamples)) {
  _Frames = KeepWholeFrames(_Samples16, _Channels);
}

AudioClip::AudioClip(std::string pName, int pSampleRate, int pChannels, int64_t pFrames,
                     std::shared_ptr<const EncodedAudio> pEncoded)
    : _Name(std::move(pName)),
      _SampleRate(std::clamp(pSampleRate, 1, kMaxSampleRate)),
      _Channels(std::clamp(pChannels, 1, 2)),
      _Frames(std::clamp<int64_t>(pFrames, 0, kMaxFrames)),
      _Encoded(std::move(pEncoded)) {}

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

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

// Empty when pSamples may be decoded whole, else the reason they may not.
std::string OverDecodeLimit(int64_t pSamples) {
  if (pSamples <= AudioClip::kMaxDecodedSamples) return {};
  return "too long to decode: " + std::to_string(pSamples) + " samples, over the limit of " +
         std::to_string(AudioClip::kMaxDecodedSamples);
}

// Where a WAV file's samples are, and in what format.
struct WavLayout {
  Format format;
  size_t dataAt = 0, dataBytes = 0;
};

// Walks the chunk headers of a WAV file of pSize bytes, reading them through pRead(at, out, count) -> bytes read, so
// that a file's can be walked without reading its samples. nullopt with a reason in pError, or with pError empty
// when pMaxChunks chunks came before the format and the samples were both found.
template <typename READ>
std::optional<WavLayout> WalkWav(size_t pSize, READ&& pRead, std::string& pError, int pMaxChunks = INT_MAX) {
  pError.clear();
  uint8_t head[12];
  if (pSize < 12 || pRead(0, head, 12) != 12 || !Tag(head, "RIFF") || !Tag(head + 8, "WAVE")) {
    pError = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  // The RIFF size field is often wrong in the wild; the chunks are walked against the real byte count instead.
  std::optional<Format> format;
  std::optional<size_t> dataAt;
  size_t dataBytes = 0;
  size_t at = 12;
  for (int chunk = 0; pSize - at >= 8; ++chunk) {
    if (chunk == pMaxChunks) return std::nullopt;
    uint8_t header[8];
    if (pRead(at, header, 8) != 8) {
      pError = "cannot read";
      return std::nullopt;
    }
    const uint64_t size = U32(header + 4);
    const size_t bodyAt = at + 8;
    const size_t available = pSize - bodyAt;
    if (size > available) {
      if (Tag(header, "data") || Tag(header, "fmt ")) {
        pError = "chunk '" + TagText(header) + "' truncated: " + std::to_string(available) + " of " +
                 std::to_string(size) + " bytes";
        return std::nullopt;
      }
      break;  // damaged trailing metadata; the audio may already be complete
    }
    if (Tag(header, "fmt ") && !format) {
      uint8_t body[26];  // all that ParseFormat looks at
      const size_t length = std::min<size_t>(static_cast<size_t>(size), sizeof body);
      if (pRead(bodyAt, body, length) != length) {
        pError = "cannot read";
        return std::nullopt;
      }
      format = ParseFormat(std::span<const uint8_t>(body, length), pError);
      if (!format) return std::nullopt;
    } else if (Tag(header, "data") && !dataAt) {
      dataAt = bodyAt;
      dataBytes = static_cast<size_t>(size);
    }
    if (format && dataAt) break;
    // Chunks are padded to an even size; a missing final pad byte is harmless.
    at = bodyAt + static_cast<size_t>(size) + (size & 1);
    if (at > pSize) break;
  }
  if (!format) {
    pError = "no format chunk";
    return std::nullopt;
  }
  if (!dataAt) {
    pError = "no data chunk";
    return std::nullopt;
  }
  const size_t frames = dataBytes / static_cast<size_t>(format->blockAlign);  // a trailing partial frame is dropped
  if (frames == 0) {
    pError = "no sample frames";
    return std::nullopt;
  }
  pError = OverDecodeLimit(static_cast<int64_t>(frames) * format->channels);
  if (!pError.empty()) return std::nullopt;
  return WavLayout{*format, *dataAt, dataBytes};
}

// Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected, starting from zero. Eight tables, so eight
// bytes are folded in at a time: a minute of music is checked in a fraction of a millisecond.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
constexpr CrcTables kOggCrc = [] {
  CrcTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    t[0][i] = r;
  }
  // Table k: byte i followed by k zero bytes.
  for (size_t k = 1; k < t.size(); ++k) {
    for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
  }
  return t;
}();

uint32_t OggCrc(uint32_t pCrc, const uint8_t* p, size_t pCount) {
  const auto& t = kOggCrc;
  for (; pCount >= 8; pCount -= 8, p += 8) {
    const uint32_t hi = pCrc ^ (static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                                static_cast<uint32_t>(p[2]) << 8 | p[3]);
    pCrc = t[7][hi >> 24] ^ t[6][(hi >> 16) & 0xFF] ^ t[5][(hi >> 8) & 0xFF] ^ t[4][hi & 0xFF] ^ t[3][p[4]] ^
           t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; pCount > 0; --pCount, ++p) pCrc = (pCrc << 8) ^ t[0][((pCrc >> 24) ^ *p) & 0xFF];
  return pCrc;
}

constexpr size_t kOggHeaderBytes = 27;
constexpr uint8_t kOggBeginningOfStream = 0x02;
constexpr uint8_t kOggEndOfStream = 0x04;

// Every page is walked here before decoding: they must tile the buffer, pass their checksum, and the last must end
// the stream, so a damaged or cut file is refused as a whole rather than played up to its damage. They must all be of
// one stream, begun by the first page and ended by the last: the decoder's open leaks what it allocated for a second
// stream whose headers do not decode. The stream's second packet, the comment header, is copied to pComments on the
// way. An empty string means the pages are sound.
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
    // The checksum field counts as zero.
    static constexpr uint8_t kZeros[4] = {0, 0, 0, 0};
    uint32_t crc = OggCrc(0, page, 22);
    crc = OggCrc(crc, kZeros, 4);
    crc = OggCrc(crc, page + 26, size - 26);
    if (crc != U32(page + 22)) return "damaged: page at byte " + std::to_string(at) + " fails its checksum";
    if (ended || ((page[5] & kOggBeginningOfStream) != 0) != (at == 0) || U32(page + 14) != U32(pBytes.data() + 14)) {
      return "damaged: page at byte " + std::to_string(at) + " is not of the one stream the first page begins";
    }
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

// The comment header's lengths must fit in its packet: a clear reason for a damaged header, before any decoding.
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

// The checks every Ogg file passes before the decoder sees it.
std::string CheckOgg(std::span<const uint8_t> pBytes) {
  std::vector<uint8_t> comments;
  std::string error = CheckOggPages(pBytes, comments);
  if (error.empty() && !VorbisCommentsFit(comments)) error = "damaged comment header";
  return error;
}

}  // namespace

std::shared_ptr<const AudioClip> DecodeWav(std::span<const uint8_t> pBytes, std::string pName, std::string& pError) {
  const auto read = [&](size_t pAt, uint8_t* pOut, size_t pCount) {
    std::memcpy(pOut, pBytes.data() + pAt, pCount);  // the walk reads only within pBytes.size()
    return pCount;
  };
  const std::optional<WavLayout> layout = WalkWav(pBytes.size(), read, pError);
  if (!layout) return nullptr;
  const Format* format = &layout->format;
  const std::span<const uint8_t> data = pBytes.subspan(layout->dataAt, layout->dataBytes);
  const size_t frames = data.size() / static_cast<size_t>(format->blockAlign);
  const size_t count = frames * static_cast<size_t>(format->channels);
  const size_t sampleBytes = static_cast<size_t>(format->bits / 8);
  if (format->tag == kFormatPcm && format->bits <= 16) {
    // Scaled to 16 bits: 8-bit values move up a byte, so both read back as exactly the floats they stand for.
    std::vector<int16_t> samples(count);
    const uint8_t* p = data.data();
    for (size_t i = 0; i < count; ++i, p += sampleBytes) {
      samples[i] = format->bits == 8 ? static_cast<int16_t>((p[0] - 128) * 256) : static_cast<int16_t>(U16(p));
    }
    return std::make_shared<const AudioClip>(std::move(pName), static_cast<int>(format->sampleRate), format->channels,
                                             std::move(samples));
  }
  std::vector<float> samples(count);
  const uint8_t* p = data.data();
  for (size_t i = 0; i < count; ++i, p += sampleBytes) samples[i] = ConvertSample(p, format->tag, format->bits);
  return std::make_shared<const AudioClip>(std::move(pName), static_cast<int>(format->sampleRate), format->channels,
                                           std::move(samples));
}

std::shared_ptr<const AudioClip> DecodeOgg(std::span<const uint8_t> pBytes, std::string pName, std::string& pError) {
  pError = CheckOgg(pBytes);
  if (!pError.empty()) return nullptr;
  std::unique_ptr<VorbisStream> stream =
      VorbisStream::Open(EncodedAudio::InMemory(std::vector<uint8_t>(pBytes.begin(), pBytes.end())), pError);
  if (!stream) return nullptr;
  const int64_t frames = stream->frames();
  const int channels = stream->channels();
  pError = OverDecodeLimit(frames * channels);
  if (!pError.empty()) return nullptr;
  // The length comes from a granule position, which damage behind valid checksums can inflate: the samples grow
  // as they decode, from what a few seconds take.
  constexpr int64_t kReservedFrames = int64_t{1} << 19;
  std::vector<float> samples;
  samples.reserve(static_cast<size_t>(std::min(frames, kReservedFrames) * channels));
  int64_t done = 0;
  while (done < frames) {
    constexpr int kChunk = 4096;
    const int want = static_cast<int>(std::min<int64_t>(kChunk, frames - done));
    samples.resize(static_cast<size_t>((done + want) * channels));
    const int got = stream->Read(samples.data() + done * channels, want);
    if (got < 0) {
      pError = "damaged audio data";
      return nullptr;
    }
    if (got == 0) break;
    done += got;
  }
  samples.resize(static_cast<size_t>(done * channels));
  samples.shrink_to_fit();
  // The granule positions promised more than the packets held: a stream damaged behind valid checksums.
  if (done != frames) {
    pError = "damaged: " + std::to_string(done) + " of " + std::to_string(frames) + " frames decode";
    return nullptr;
  }
  return std::make_shared<const AudioClip>(std::move(pName), stream->sampleRate(), channels, std::move(samples));
}

std::shared_ptr<const AudioClip> OpenOggStream(std::span<const uint8_t> pBytes,
                                               std::shared_ptr<const EncodedAudio> pEncoded, std::string pName,
                                               std::string& pError) {
  pError = CheckOgg(pBytes);
  if (!pError.empty()) return nullptr;
  std::unique_ptr<VorbisStream> stream = VorbisStream::Open(pEncoded, pError);
  if (!stream) return nullptr;
  return std::make_shared<const AudioClip>(std::move(pName), stream->sampleRate(), stream->channels(), stream->frames(),
                                           std::move(pEncoded));
}

std::shared_ptr<const AudioClip> OpenOggStream(std::vector<uint8_t> pBytes, std::string pName, std::string& pError) {
  auto encoded = EncodedAudio::InMemory(std::move(pBytes));
  return OpenOggStream(encoded->bytes(), encoded, std::move(pName), pError);
}

std::shared_ptr<const AudioClip> LoadAudioFile(const std::filesystem::path& pFile, std::string pName,
                                               std::string& pError) {
  std::string ext = pFile.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext != ".wav" && ext != ".ogg") {
    pError = "unknown audio format '" + ext + "'";
    return nullptr;
  }
  auto file = EncodedAudio::OpenFile(pFile, pError);
  if (!file) return nullptr;
  if (ext == ".wav") {
    // The chunk headers alone tell a file too long to decode: it is refused before its samples are read. A file
    // whose samples lie behind many chunks is read whole and checked by the decoder, still before decoding.
    const auto read = [&](size_t pAt, uint8_t* pOut, size_t pCount) { return file->Read(pAt, pOut, pCount); };
    constexpr int kChunksLookedAt = 64;
    if (!WalkWav(file->size(), read, pError, kChunksLookedAt) && !pError.empty()) return nullptr;
  }
  std::vector<uint8_t> bytes;
  if (!file->ReadAll(bytes, pError)) return nullptr;
  if (ext == ".ogg") {
    // Long clips stay encoded, in their file: only their headers are read here (a few hundred microseconds, not
    // the 100 ms a minute of decoding takes), and a voice decodes them as it plays. Short ones decode whole.
    auto stream = OpenOggStream(bytes, std::move(file), pName, pError);
    if (!stream || stream->lengthPrecise() > kStreamAboveSeconds) return stream;
    return DecodeOgg(bytes, std::move(pName), pError);
  }
  return DecodeWav(bytes, std::move(pName), pError);
}

}  // namespace pebble
