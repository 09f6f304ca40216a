/*
 * Advances the game's clocks once per frame and answers time queries through the Time functions,
 * which forward to the current GameClock. BeginFrame() sets both deltas and adds to real and scene
 * time; the values then stay put until the next frame.
 */
#include "platform/time/Time.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Trace.h"

namespace pebble {

namespace {
GameClock* g_Clock = nullptr;
}

// Clocks nest: a new one takes over and its destructor brings the earlier one back, so they must
// be destroyed in reverse order of creation.
GameClock::GameClock() : _Previous(g_Clock) { g_Clock = this; }
GameClock::~GameClock() { g_Clock = _Previous; }

GameClock& GameClock::Current() {
  assert(g_Clock && "no clock: create an Engine first");
  return *g_Clock;
}

void GameClock::BeginFrame(double pRealDelta) {
  ++_Frame;
  // A negative delta counts as 0, and a stall of 2 seconds as a third of a second, in real time as
  // well.
  const double real = std::clamp(pRealDelta, 0.0, kMaxDelta);
  _RealTime += real;
  _UnscaledDeltaTime = static_cast<float>(real);
  const double scaled = real * static_cast<double>(_TimeScale);
  _DeltaTime = static_cast<float>(scaled);
  // Split into whole nanoseconds and a 32-bit fraction, then add with carry.
  const long double ns = static_cast<long double>(scaled) * 1e9L;
  const long double whole = std::floor(ns);
  const uint64_t frac = static_cast<uint64_t>((ns - whole) * 4294967296.0L);
  // Two fractions of 0.75 ns sum to 1.5: the shift carries 1 into _SceneNs and the low 32 bits
  // keep 0.5.
  const uint64_t sum = static_cast<uint64_t>(_SceneFrac) + frac;
  _SceneNs += static_cast<int64_t>(whole) + static_cast<int64_t>(sum >> 32);
  _SceneFrac = static_cast<uint32_t>(sum);
}

void GameClock::ResetSceneClock() {
  _SceneNs = 0;
  _SceneFrac = 0;
}

void GameClock::SetTimeScale(float pScale) {
  const float s = std::max(0.0f, pScale);
  // Setting the same scale again leaves no trace event.
  if (s == _TimeScale) return;
  _TimeScale = s;
  if (Trace::Enabled()) Trace::Event("timescale").Num("value", s).Emit();
}

// 0x80000000 is half a nanosecond in units of 2^-32.
int64_t GameClock::SceneTimeNs() const { return _SceneNs + (_SceneFrac >= 0x80000000u ? 1 : 0); }

double GameClock::SceneTime() const {
  return static_cast<double>(_SceneNs) * 1e-9 + static_cast<double>(_SceneFrac) * (1e-9 / 4294967296.0);
}

namespace Time {
float deltaTime() { return GameClock::Current().deltaTime(); }
float unscaledDeltaTime() { return GameClock::Current().unscaledDeltaTime(); }
float timeScale() { return GameClock::Current().timeScale(); }
void SetTimeScale(float pScale) { GameClock::Current().SetTimeScale(pScale); }
float timeSinceLevelLoad() { return static_cast<float>(GameClock::Current().SceneTime()); }
double timeSinceLevelLoadPrecise() { return GameClock::Current().SceneTime(); }
uint64_t frameCount() { return GameClock::Current().frameCount(); }
double realtimeSinceStartup() { return GameClock::Current().RealTime(); }
}  // namespace Time

}  // namespace pebble
