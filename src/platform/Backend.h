// What a backend supplies to the engine: this frame's input, the picture, the audio device, the screen.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace pebble {

class Mixer;
class Scene;
struct InputState;

// The clock's readings a frame hands its backend: a backend never reads the engine's clock itself.
struct FrameTimes {
  double realTime = 0.0;   // seconds since start-up, unscaled
  float sceneTime = 0.0f;  // scaled seconds since the scene loaded (what animated shading runs on)
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string Name() const = 0;
  virtual Vector2 ScreenSize() const = 0;  // pixels, portrait
  virtual void PollInput(InputState& pInput) = 0;
  virtual void Render(const Scene& pScene, const FrameTimes& pTimes) = 0;  // reads the scene, never changes it
  // Real time has passed: the headless backend moves the engine's mixer on by hand, a device pulls by itself.
  virtual void AdvanceAudio(Mixer& pMixer, double pRealSeconds) = 0;
  virtual void SetKeepAwake(bool) {}
  // Frame timing (--stats): while on, Render waits for the GPU to finish drawing before it presents, and reports
  // how long presenting the last frame took (the wait for the display, not drawing).
  virtual void SetFrameTiming(bool) {}
  virtual double LastPresentSeconds() const { return 0.0; }
};

}  // namespace pebble
