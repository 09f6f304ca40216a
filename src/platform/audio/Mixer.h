// The pull mixer: every playing voice, mixed at 48 kHz stereo float; a device pulls from it, headless runs push time.
#pragma once

#include <cstdint>

namespace pebble {

class Mixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;
  void Advance(int64_t) {}
};

}  // namespace pebble
