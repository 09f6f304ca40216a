// Frame time: scaled and unscaled deltas, the time scale, and the scene clock (scaled seconds since the scene loaded).
//
// Scaled time accumulates in integer nanoseconds with a fractional carry, never in floating point: summing 1/60 s
// under a time scale of 0.02 in floats resumes a wait one frame late.
#pragma once

#include <cstdint>

namespace pebble {

class GameClock {
 public:
  // A stall must not jump the game: no frame counts more than this much real time.
  static constexpr double kMaxDelta = 1.0 / 3.0;

  GameClock() = default;
  GameClock(const GameClock&) = delete;
  GameClock& operator=(const GameClock&) = delete;

  void BeginFrame(double pRealDelta);
  void ResetSceneClock();

  float deltaTime() const { return _DeltaTime; }
  float unscaledDeltaTime() const { return _UnscaledDeltaTime; }
  float timeScale() const { return _TimeScale; }
  void SetTimeScale(float pScale);
  uint64_t frameCount() const { return _Frame; }
  int64_t SceneTimeNs() const;  // rounded to the nearest nanosecond
  double SceneTime() const;
  float timeSinceLevelLoad() const { return static_cast<float>(SceneTime()); }
  double RealTime() const { return _RealTime; }  // unscaled seconds since the engine started

 private:
  uint64_t _Frame = 0;
  float _TimeScale = 1.0f;
  float _DeltaTime = 0.0f;
  float _UnscaledDeltaTime = 0.0f;
  int64_t _SceneNs = 0;
  uint32_t _SceneFrac = 0;  // units of 2^-32 ns
  double _RealTime = 0.0;
};

}  // namespace pebble
