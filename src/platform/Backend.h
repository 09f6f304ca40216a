// What a backend supplies to the engine: this frame's input, the picture, the audio device, the screen.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace pebble {

class Scene;
struct InputState;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string Name() const = 0;
  virtual Vector2 ScreenSize() const = 0;  // pixels, portrait
  virtual void PollInput(InputState& pInput) = 0;
  virtual void Render(const Scene& pScene) = 0;  // reads the scene, never changes it
  // Real time has passed: the headless backend moves the mixer on by hand, a device pulls by itself.
  virtual void AdvanceAudio(double pRealSeconds) = 0;
  virtual void SetKeepAwake(bool) {}
  // Frame timing (--stats): while on, Render waits for the GPU to finish drawing before it presents, and reports
  // how long presenting the last frame took (the wait for the display, not drawing).
  virtual void SetFrameTiming(bool) {}
  virtual double LastPresentSeconds() const { return 0.0; }
};

}  // namespace pebble
