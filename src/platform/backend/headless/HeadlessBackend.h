// The headless backend: a fixed time step, a virtual portrait screen, audio on a simulated clock, no window.
#pragma once

#include <deque>

#include "platform/Backend.h"
#include "platform/input/Input.h"

namespace pebble {

class HeadlessBackend : public Backend {
 public:
  static constexpr double kDefaultStep = 1.0 / 60.0;
  static constexpr float kScreenWidth = 1080.0f;
  static constexpr float kScreenHeight = 1920.0f;

  std::string Name() const override { return "headless"; }
  Vector2 ScreenSize() const override { return _ScreenSize; }
  void PollInput(InputState& pInput) override;
  void Render(const Scene&, const FrameTimes&) override {}
  void AdvanceAudio(Mixer& pMixer, double pRealSeconds) override;

  // Scripted input, delivered one event a frame, in order.
  void QueueTap(Vector2 pScreenPosition);
  void QueueKey(KeyCode pKey);
  void QueuePad(PadButton pButton);  // a simulated controller's button
  void QueueFocusLoss();
  // A key or controller button kept held from the next frame on, until let go (its press still comes from the queue).
  void Hold(KeyCode pKey, bool pHeld) { _HeldKeys.set(static_cast<size_t>(pKey), pHeld); }
  void Hold(PadButton pButton, bool pHeld) { _HeldPad.set(static_cast<size_t>(pButton), pHeld); }
  // Where the simulated controller's left stick rests from the next frame on, until set again.
  void SetStick(Vector2 pStick) { _Stick = pStick; }
  // A window resized: the next frame's input reports it.
  void SetScreenSize(Vector2 pSize);

 private:
  enum class Kind { TAP, KEY, PAD, FOCUS_LOSS };
  struct Event {
    Kind kind;
    KeyCode key;
    Vector2 position;
    PadButton pad = PadButton::COUNT;
  };
  Vector2 _ScreenSize{kScreenWidth, kScreenHeight};
  bool _Resized = false;
  Vector2 _Stick{0, 0};
  std::bitset<static_cast<size_t>(KeyCode::COUNT)> _HeldKeys;
  std::bitset<static_cast<size_t>(PadButton::COUNT)> _HeldPad;
  std::deque<Event> _Queue;
  double _AudioCarry = 0.0;  // fractions of an audio frame not yet given to the mixer
};

}  // namespace pebble
