// The Ogg Vorbis decoding: any bytes, no crash, no undefined behaviour, no leak; a clip or a reason, never both.
//
// The first byte picks the path: even bytes go to the whole-file decoder as they are (the page checks must refuse
// damage), odd ones have every page's checksum repaired first, so damage reaches the Vorbis decoder itself, and the
// stream is also played through a mixer voice for two seconds (the streaming window, its wrap and a jump ahead).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace {

// Recomputes the checksum of each page that fits in pBytes.
void RepairOggChecksums(std::vector<uint8_t>& pBytes) {
  for (size_t at = 0; at + 27 <= pBytes.size();) {
    uint8_t* page = pBytes.data() + at;
    size_t size = 27 + page[26];
    if (at + size > pBytes.size()) return;
    for (size_t i = 0; i < page[26]; ++i) size += page[27 + i];
    if (at + size > pBytes.size()) return;
    for (int i = 22; i < 26; ++i) page[i] = 0;
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
      crc ^= static_cast<uint32_t>(page[i]) << 24;
      for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    at += size;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
  using namespace pebble;
  if (pSize < 1) return 0;
  const bool repair = (pData[0] & 1) != 0;
  std::vector<uint8_t> bytes(pData + 1, pData + pSize);
  if (repair) RepairOggChecksums(bytes);
  std::string error;
  const auto clip = DecodeOgg(bytes, "fuzz", error);
  if ((clip == nullptr) == error.empty()) std::abort();
  if (clip) {
    for (float s : clip->samples()) {
      if (!std::isfinite(s)) std::abort();
    }
  }
  if (!repair) return 0;
  // As the game streams a long clip: the page checks, then a voice decoding a window at a time.
  const auto streamed = OpenOggStream(std::move(bytes), "fuzz", error);
  if ((streamed == nullptr) == error.empty()) std::abort();
  if (!streamed) return 0;
  Mixer mixer;
  mixer.Play(streamed, 1.5f, 1.0f, true);
  std::vector<float> out(512 * Mixer::kChannels);
  for (int block = 0; block < 2 * Mixer::kSampleRate / 512; ++block) {
    if (block == 20) mixer.Advance(12345);  // a jump the window must seek for
    mixer.Mix(out.data(), 512);
    for (float s : out) {
      if (!(std::fabs(s) <= 1.0f)) std::abort();
    }
  }
  return 0;
}

namespace pebble::fuzz {

// The seeds are the files in corpus/vorbis: tones the reference encoder made, and the inputs that once failed.
std::vector<Input> Seeds() { return {}; }

// The target repairs the checksums itself when the first byte is odd.
void Reseal(Input& pInput) {
  if (!pInput.empty()) pInput[0] |= 1;
}

}  // namespace pebble::fuzz
