#include "ui/ObjectButton.h"

#include <cmath>

#include "game/SequenceNames.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "sound/AudioManager.h"

namespace pebble {

void ObjectButton::Start() { _NormalScale = transform().localScale(); }

void ObjectButton::OnClick() {
  StopSequence(seqname::ScaleAnimation);
  StartSequence(seqname::ScaleAnimation, ScaleAnimation());
  AudioManager::Instance()->PlaySound(_ButtonDefaultSound);
  OnClicked.Raise();
}

Sequence ObjectButton::ScaleAnimation() {
  float p = 0.0f;
  do {
    p += Time::deltaTime() * _ScaleAnimSpeed;
    transform().SetLocalScale(_NormalScale * (1.0f + std::sin(p) * _ScaleAnimPercentage));
    co_await NextFrame();
  } while (p < kPi);
  transform().SetLocalScale(_NormalScale);
}

}  // namespace pebble
