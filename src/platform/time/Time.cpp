/*
 * Advances the game's clocks once per frame. BeginFrame adds the clamped, scaled delta to a scene
 * clock kept as whole nanoseconds and a fraction, which SceneTimeNs and SceneTime join again when
 * read.
 */
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Trace.h"

namespace pebble {

void GameClock::BeginFrame(double pRealDelta) {
  ++_Frame;
  // A negative delta counts as zero, so no clock here runs backwards.
  const double real = std::clamp(pRealDelta, 0.0, kMaxDelta);
  _RealTime += real;
  _UnscaledDeltaTime = static_cast<float>(real);
  const double scaled = real * static_cast<double>(_TimeScale);
  _DeltaTime = static_cast<float>(scaled);
  // Split into whole nanoseconds and a 32-bit fraction, then add with carry.
  const long double ns = static_cast<long double>(scaled) * 1e9L;
  const long double whole = std::floor(ns);
  const uint64_t frac = static_cast<uint64_t>((ns - whole) * 4294967296.0L);
  const uint64_t sum = static_cast<uint64_t>(_SceneFrac) + frac;
  // The sum's upper half is the carry: two frames of 1.5 ns give 1 ns and a half, then 1 + 1 + 1 =
  // 3 ns and no fraction.
  _SceneNs += static_cast<int64_t>(whole) + static_cast<int64_t>(sum >> 32);
  _SceneFrac = static_cast<uint32_t>(sum);
}

void GameClock::ResetSceneClock() {
  _SceneNs = 0;
  _SceneFrac = 0;
}

void GameClock::SetTimeScale(float pScale) {
  const float s = std::max(0.0f, pScale);
  if (s == _TimeScale) return;
  _TimeScale = s;
  if (Trace::Enabled()) Trace::Event("timescale").Num("value", s).Emit();
}

int64_t GameClock::SceneTimeNs() const { return _SceneNs + (_SceneFrac >= 0x80000000u ? 1 : 0); }

double GameClock::SceneTime() const {
  return static_cast<double>(_SceneNs) * 1e-9 + static_cast<double>(_SceneFrac) * (1e-9 / 4294967296.0);
}

}  // namespace pebble
