#include "ui/ObjectButton.h"

#include <cmath>
#include <utility>

#include "game/SequenceNames.h"
#include "platform/core/Trace.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "sound/AudioManager.h"

namespace pebble {

void ObjectButton::Start() {
  // A click that came before the start (in the frame the button became active) already took the resting scale.
  if (!_Started) _NormalScale = transform().localScale();
  _Started = true;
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
  AudioManager::Instance()->PlaySound(_ButtonDefaultSound);
  OnClicked.Raise();
}

Sequence ObjectButton::ScaleAnimation() {
  _Swelling = true;
  float p = 0.0f;
  do {
    p += Time::deltaTime() * _ScaleAnimSpeed;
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
