// The Ogg Vorbis fuzz target's body, shared by the libFuzzer program (vorbis_fuzz.cpp) and the replay test.
//
// The first byte picks the path: even bytes go to the whole-file decoder as they are (the page checks must refuse
// damage), odd ones have every page's checksum repaired first, so damage reaches the Vorbis decoder itself, and the
// stream is also played through a mixer voice for two seconds (the streaming window, its wrap and a jump ahead).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace pebble::fuzz {

// Recomputes the checksum of each page that fits in pBytes.
inline void RepairOggChecksums(std::vector<uint8_t>& pBytes) {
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

inline int FuzzVorbis(const uint8_t* pData, size_t pSize) {
  if (pSize < 1) return 0;
  const bool repair = (pData[0] & 1) != 0;
  std::vector<uint8_t> bytes(pData + 1, pData + pSize);
  if (repair) RepairOggChecksums(bytes);
  std::string error;
  const auto clip = DecodeOgg(bytes, "fuzz", error);
  // A clip or a reason, never both and never neither.
  if ((clip == nullptr) == error.empty()) std::abort();
  if (clip) {
    for (float s : clip->samples()) {
      if (!std::isfinite(s)) std::abort();
    }
  }
  if (!repair) return 0;
  // As the game streams a long clip: the page checks, then a voice decoding a window at a time. (Bytes that fail
  // the page checks never reach the decoder in the game: its open leaks 8 bytes on some structurally broken files.)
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

}  // namespace pebble::fuzz
