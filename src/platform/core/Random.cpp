#include "platform/core/Random.h"

namespace pebble {

void Random::Seed(uint64_t pSeed) {
  // PCG32 (XSH RR): small, fast, and the same on every platform, unlike the standard distributions.
  _State = 0;
  _Inc = (pSeed << 1u) | 1u;
  NextU32();
  _State += pSeed ^ 0xda3e39cb94b95bdbULL;
  NextU32();
}

uint32_t Random::NextU32() {
  const uint64_t old = _State;
  _State = old * 6364136223846793005ULL + _Inc;
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int pMin, int pMaxExclusive) {
  if (pMaxExclusive <= pMin) return pMin;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(pMaxExclusive) - pMin);
  // Rejection keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t r;
  do {
    r = NextU32();
  } while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(pMin) + static_cast<int64_t>(r % span));
}

float Random::Range(float pMin, float pMax) {
  // 24 random bits over [0, 2^24] inclusive, so both ends can come up.
  const uint32_t bits = NextU32() % ((1u << 24) + 1u);
  const float t = static_cast<float>(bits) / static_cast<float>(1u << 24);
  return pMin + (pMax - pMin) * t;
}

}  // namespace pebble
