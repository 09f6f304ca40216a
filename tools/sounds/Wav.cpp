/*
 * Converts between WAV bytes and float samples, and cleans up mono audio. Both WriteWav overloads
 * end in WriteInterleaved, which builds the whole file in memory before writing it. ReadWav walks
 * the chunks of a loaded file and scales the samples to about -1 to 1, still interleaved, whereas
 * Resample, FindSound and TrimSilence treat their input as one channel, so callers mix down first.
 * TrimSilence relies on FindSound for the span to keep.
 */
#include "sounds/Wav.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace pebble::soundgen {

namespace {

// Low byte first, as WAV requires, whatever the host's byte order: 48000 (0xBB80) becomes 80 BB 00
// 00.
void PutU32(std::vector<uint8_t>& pOut, uint32_t pValue) {
  for (int i = 0; i < 4; ++i) pOut.push_back(static_cast<uint8_t>(pValue >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& pOut, uint16_t pValue) {
  pOut.push_back(static_cast<uint8_t>(pValue));
  pOut.push_back(static_cast<uint8_t>(pValue >> 8));
}
void PutTag(std::vector<uint8_t>& pOut, const char* pTag) { pOut.insert(pOut.end(), pTag, pTag + 4); }

bool WriteInterleaved(const std::filesystem::path& pFile, int pRate, int pChannels, const Samples& pSamples,
                      std::string& pError) {
  const uint32_t dataBytes = static_cast<uint32_t>(pSamples.size() * 2);
  std::vector<uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  PutTag(bytes, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus the
  // data.
  PutU32(bytes, 36 + dataBytes);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  PutU32(bytes, 16);
  PutU16(bytes, 1);
  PutU16(bytes, static_cast<uint16_t>(pChannels));
  PutU32(bytes, static_cast<uint32_t>(pRate));
  // Bytes per second: 48000 Hz gives 96000 in mono and 192000 in stereo. The next field is the
  // bytes per frame, 2 or 4.
  PutU32(bytes, static_cast<uint32_t>(pRate * pChannels * 2));
  PutU16(bytes, static_cast<uint16_t>(pChannels * 2));
  PutU16(bytes, 16);
  PutTag(bytes, "data");
  PutU32(bytes, dataBytes);
  // Fixed seed: the same sound always gives the same file.
  Rng dither(0x5EED);
  for (float s : pSamples) {
    // The difference of two uniform draws has a triangular distribution centred on zero.
    const double d = (dither.Uniform() - dither.Uniform());
    // Clamping comes after the dither, because a full-scale sample plus 0.6 would be 32767.6,
    // which rounds beyond the 16-bit range.
    const double v = std::clamp(static_cast<double>(s) * 32767.0 + d, -32768.0, 32767.0);
    PutU16(bytes, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))));
  }
  std::error_code ec;
  // The error code is not examined: if the folder is still missing, the open fails and the test
  // below reports it.
  if (pFile.has_parent_path()) std::filesystem::create_directories(pFile.parent_path(), ec);
  std::ofstream out(pFile, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    pError = "cannot write " + pFile.string();
    return false;
  }
  return true;
}

uint32_t GetU32(const uint8_t* pAt) {
  return static_cast<uint32_t>(pAt[0]) | static_cast<uint32_t>(pAt[1]) << 8 | static_cast<uint32_t>(pAt[2]) << 16 |
         static_cast<uint32_t>(pAt[3]) << 24;
}
uint16_t GetU16(const uint8_t* pAt) { return static_cast<uint16_t>(pAt[0] | pAt[1] << 8); }

}  // namespace

bool WriteWav(const std::filesystem::path& pFile, int pRate, const Samples& pMono, std::string& pError) {
  return WriteInterleaved(pFile, pRate, 1, pMono, pError);
}

bool WriteWav(const std::filesystem::path& pFile, int pRate, const Stereo& pStereo, std::string& pError) {
  Samples interleaved(pStereo.frames() * 2);
  for (size_t i = 0; i < pStereo.frames(); ++i) {
    interleaved[2 * i] = pStereo.left[i];
    interleaved[2 * i + 1] = pStereo.right[i];
  }
  return WriteInterleaved(pFile, pRate, 2, interleaved, pError);
}

std::optional<WavData> ReadWav(const std::filesystem::path& pFile, std::string& pError) {
  std::ifstream in(pFile, std::ios::binary);
  if (!in) {
    pError = "cannot open " + pFile.string();
    return std::nullopt;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Twelve bytes hold the RIFF tag, the size and the WAVE tag. The size itself is ignored; the
  // real file length bounds the walk below.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4)) {
    pError = pFile.string() + " is not a WAV file";
    return std::nullopt;
  }
  WavData wav;
  int format = 0, bits = 0;
  // Points into bytes, so it is valid only while that vector lives and stays unchanged.
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = GetU32(&bytes[at + 4]);
    const uint8_t* body = &bytes[at + 8];
    // A chunk may claim more than the file holds; only the bytes present are used.
    const size_t available = std::min<size_t>(size, bytes.size() - at - 8);
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && available >= 16) {
      format = GetU16(body);
      wav.channels = GetU16(body + 2);
      wav.rate = static_cast<int>(GetU32(body + 4));
      bits = GetU16(body + 14);
      // 0xFFFE marks the extensible layout, where the actual format code opens the sub-format
      // field at offset 24.
      if (format == 0xFFFE && available >= 26) format = GetU16(body + 24);
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      // Streaming writers leave the size unknown (0 or all ones): take what the file holds.
      data = body;
      dataSize = (size == 0 || size == 0xFFFFFFFFu) ? bytes.size() - at - 8 : available;
    }
    // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14 bytes.
    at += 8 + static_cast<size_t>(size) + (size & 1);
    if (data && format) break;
  }
  const bool integer = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floating = format == 3 && bits == 32;
  if (!data || (!integer && !floating) || wav.channels < 1 || wav.rate <= 0) {
    pError = pFile.string() + ": unsupported or damaged WAV";
    return std::nullopt;
  }
  const size_t width = static_cast<size_t>(bits / 8);
  // The check above guarantees a width of 1 to 4 bytes; the division drops an incomplete last
  // sample.
  wav.samples.resize(dataSize / width);
  for (size_t i = 0; i < wav.samples.size(); ++i) {
    const uint8_t* s = data + i * width;
    float v = 0;
    if (floating) {
      std::memcpy(&v, s, 4);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 255 becomes
      // 127/128.
      v = (static_cast<int>(s[0]) - 128) / 128.0f;
    } else if (bits == 16) {
      v = static_cast<int16_t>(GetU16(s)) / 32768.0f;
    } else if (bits == 24) {
      // The three bytes fill the top of a 32-bit word, which puts their sign bit in the right
      // place; hence the division by 2^31.
      const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(s[0]) << 8 | static_cast<uint32_t>(s[1]) << 16 |
                                             static_cast<uint32_t>(s[2]) << 24);
      v = static_cast<float>(x / 2147483648.0);
    } else {
      v = static_cast<float>(static_cast<int32_t>(GetU32(s)) / 2147483648.0);
    }
    wav.samples[i] = v;
  }
  // Drops an incomplete last frame: 7 stereo samples become 6.
  wav.samples.resize(wav.samples.size() - wav.samples.size() % static_cast<size_t>(wav.channels));
  return wav;
}

Samples Resample(const Samples& pIn, int pFromRate, int pToRate) {
  if (pFromRate == pToRate || pIn.empty()) return pIn;
  // Input frames per output frame: 44100 to 48000 Hz gives 0.91875, so 44100 frames become 48000.
  const double ratio = static_cast<double>(pFromRate) / pToRate;
  // Cut-off below both Nyquist frequencies, a little under to leave room for the window's transition band.
  const double cutoff = 0.5 * std::min(1.0, 1.0 / ratio) * 0.94;
  constexpr int kZeroCrossings = 16;
  // In input frames. A lower cut-off stretches the kernel: about 17 to each side when upsampling,
  // about 34 when halving the rate.
  const double halfWidth = kZeroCrossings / (2.0 * cutoff);
  const size_t outFrames = static_cast<size_t>(std::llround(static_cast<double>(pIn.size()) / ratio));
  Samples out(outFrames);
  const int64_t last = static_cast<int64_t>(pIn.size()) - 1;
  for (size_t i = 0; i < outFrames; ++i) {
    const double centre = static_cast<double>(i) * ratio;
    const int64_t first = static_cast<int64_t>(std::ceil(centre - halfWidth));
    const int64_t stop = static_cast<int64_t>(std::floor(centre + halfWidth));
    double sum = 0;
    // Near the ends only the frames that exist are summed, so anything outside the input counts as
    // silence.
    for (int64_t k = std::max<int64_t>(first, 0); k <= std::min(stop, last); ++k) {
      const double x = static_cast<double>(k) - centre;
      const double arg = kTwoPi * cutoff * x;
      // At the centre sin(arg) / arg would be 0/0; its limit is 1.
      const double sinc = std::abs(arg) < 1e-9 ? 1.0 : std::sin(arg) / arg;
      // Blackman window over [-halfWidth, halfWidth].
      const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * x / halfWidth) +
                       0.08 * std::cos(2 * std::numbers::pi * x / halfWidth);
      sum += pIn[static_cast<size_t>(k)] * 2.0 * cutoff * sinc * w;
    }
    out[i] = static_cast<float>(sum);
  }
  return out;
}

SoundSpan FindSound(const Samples& pAudio, int pRate, float pThresholdDb) {
  // 240 frames at 48 kHz. The minimum of 1 keeps rates under 200 Hz from giving an empty block and
  // a division by zero.
  const size_t block = std::max<size_t>(1, static_cast<size_t>(pRate) / 200);  // 5 ms
  // Rounds up so the tail counts too: 500 frames in blocks of 240 make three, the last with 20
  // frames.
  const size_t blocks = (pAudio.size() + block - 1) / block;
  std::vector<float> level(blocks, 0.0f);
  float loudest = 0;
  for (size_t b = 0; b < blocks; ++b) {
    double sum = 0;
    const size_t end = std::min(pAudio.size(), (b + 1) * block);
    for (size_t i = b * block; i < end; ++i) sum += static_cast<double>(pAudio[i]) * pAudio[i];
    // Root mean square over the frames really in the block, so a short last block is not
    // underrated.
    level[b] = static_cast<float>(std::sqrt(sum / static_cast<double>(end - b * block)));
    loudest = std::max(loudest, level[b]);
  }
  // Empty or entirely silent audio gives the span 0 to 0, which TrimSilence turns into an empty
  // result.
  if (loudest <= 0) return {};
  // Relative to the loudest block, so a quiet recording is trimmed like a loud one.
  const float threshold = loudest * DbToGain(pThresholdDb);
  size_t first = blocks, last = 0;
  for (size_t b = 0; b < blocks; ++b) {
    if (level[b] >= threshold) {
      first = std::min(first, b);
      last = b;
    }
  }
  // Quiet blocks between the first and last loud ones stay inside the span. The end is capped
  // because the last block may be short.
  return {first * block, std::min(pAudio.size(), (last + 1) * block)};
}

Samples TrimSilence(const Samples& pAudio, int pRate, float pThresholdDb, double pPadBefore, double pPadAfter) {
  const SoundSpan span = FindSound(pAudio, pRate, pThresholdDb);
  if (span.end <= span.begin) return {};
  const size_t before = static_cast<size_t>(pPadBefore * pRate);
  const size_t after = static_cast<size_t>(pPadAfter * pRate);
  // The comparison prevents unsigned wrap-around: a sound starting at frame 240 with 480 frames of
  // padding begins at 0.
  const size_t begin = span.begin > before ? span.begin - before : 0;
  const size_t end = std::min(pAudio.size(), span.end + after);
  Samples out(pAudio.begin() + static_cast<std::ptrdiff_t>(begin), pAudio.begin() + static_cast<std::ptrdiff_t>(end));
  // The cuts may fall on non-zero samples, which would click without a fade. At 48 kHz the lengths
  // are about 144 and 576 frames.
  FadeEdges(out, static_cast<size_t>(0.003 * pRate), static_cast<size_t>(0.012 * pRate));
  return out;
}

}  // namespace pebble::soundgen
