#include "ui/ObjectButton.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/SequenceNames.h"
#include "platform/Engine.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "sound/AudioManager.h"

namespace pebble {

void ObjectButton::Start() {
  // A click that came before the start (in the frame the button became active) already took the resting scale.
  if (!_Started) _NormalScale = transform().localScale();
  _Started = true;
}

void ObjectButton::Update() {
  if (auto* rect = gameObject().GetComponent<RectTransform>()) _Fingertip.Keep(*rect, _GrowsWithText, _MaxHeight);
}

void ObjectButton::OnDisable() {
  // Hiding the screen stops the swell where it is; the button shows at rest when the screen comes back.
  if (_Swelling) transform().SetLocalScale(_NormalScale);
  _Swelling = false;
}

void ObjectButton::OnClick() {
  if (!_Started) Start();
  StopSequence(seqname::ScaleAnimation);
  StartSequence(seqname::ScaleAnimation, ScaleAnimation());
  AudioManager::Of(scene())->PlaySound(_ButtonDefaultSound);
  if (_RepeatWhileHeld) {
    StopSequence(seqname::HoldRepeatSequence);
    StartSequence(seqname::HoldRepeatSequence, HoldRepeatSequence());
  }
  OnClicked.Raise();
}

namespace {
// A held button waits this long before it repeats, then repeats from the slow rate up to the fast one over
// kRepeatRamp seconds; its click sounds at most every kRepeatSoundGap, so a fast repeat ticks rather than buzzes.
constexpr float kRepeatDelay = 0.4f;
constexpr float kRepeatSlow = 8.0f, kRepeatFast = 30.0f;  // presses a second
constexpr float kRepeatRamp = 1.0f;
constexpr float kRepeatSoundGap = 0.1f;
}  // namespace

// On real time: a held volume button behaves the same under any time scale.
Sequence ObjectButton::HoldRepeatSequence() {
  float held = 0.0f, untilNext = kRepeatDelay, sinceSound = 0.0f;
  while (true) {
    co_await NextFrame();
    const InputState& input = engine().input();
    if (!input.pointerHeld || FindClickTarget(engine(), input.pointerPosition) != this) co_return;
    const float dt = engine().clock().unscaledDeltaTime();
    held += dt;
    untilNext -= dt;
    sinceSound += dt;
    while (untilNext <= 0.0f) {
      const float ramp = std::clamp((held - kRepeatDelay) / kRepeatRamp, 0.0f, 1.0f);
      untilNext += 1.0f / (kRepeatSlow + (kRepeatFast - kRepeatSlow) * ramp);
      if (sinceSound >= kRepeatSoundGap) {
        AudioManager::Of(scene())->PlaySound(_ButtonDefaultSound);
        sinceSound = 0.0f;
      }
      OnClicked.Raise();
    }
  }
}

Sequence ObjectButton::ScaleAnimation() {
  _Swelling = true;
  float p = 0.0f;
  do {
    p += engine().clock().deltaTime() * _ScaleAnimSpeed;
    transform().SetLocalScale(_NormalScale * (1.0f + std::sin(p) * _ScaleAnimPercentage));
    co_await NextFrame();
  } while (p < kPi);
  transform().SetLocalScale(_NormalScale);
  _Swelling = false;
}

void Wire(ObjectButton* pButton, SimpleEvent::Handler pHandler) {
  if (!pButton) return;
  ObjectButton* button = pButton;
  pButton->OnClicked.Subscribe([button, handler = std::move(pHandler)] {
    if (Trace::Enabled()) Trace::Event("button").Str("button", button->gameObject().name()).Emit();
    handler();
  });
}

}  // namespace pebble
