// Random numbers: the generator behind the game's stream (the engine holds it; --seed fixes it) and the independent
// generators of what only shows.
//
// An integer draw in [a, b) excludes b; a float draw includes both ends. Effects (particles) and the autoplay
// bot draw from their own generators, so they never shift the game's draws and a seeded run repeats exactly.
#pragma once

#include <cstdint>

namespace pebble {

class Random {
 public:
  explicit Random(uint64_t pSeed = 0x853c49e6748fea9bULL) { Seed(pSeed); }
  void Seed(uint64_t pSeed);

  uint32_t NextU32();
  int Range(int pMin, int pMaxExclusive);  // pMin when the range is empty
  float Range(float pMin, float pMax);     // both ends included
  float value() { return Range(0.0f, 1.0f); }

 private:
  uint64_t _State = 0;
  uint64_t _Inc = 0;
};

}  // namespace pebble
