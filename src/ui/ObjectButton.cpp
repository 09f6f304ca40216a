#include "ui/ObjectButton.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "sound/AudioManager.h"

namespace pebble {

namespace {
const SeqName kScaleAnimation("ScaleAnimation");
}

int ObjectButton::Subscribe(OnSimpleEventHandler pHandler) {
  _Handlers.push_back({_NextId, std::move(pHandler)});
  return _NextId++;
}

void ObjectButton::Unsubscribe(int pSubscription) {
  std::erase_if(_Handlers, [&](const Handler& h) { return h.id == pSubscription; });
}

void ObjectButton::Start() { _NormalScale = transform().localScale(); }

void ObjectButton::OnClick() {
  StopSequence(kScaleAnimation);
  StartSequence(kScaleAnimation, ScaleAnimation());
  AudioManager::Instance()->PlaySound(_ButtonDefaultSound);
  // A copy: a handler may subscribe, unsubscribe, or reload the scene.
  const std::vector<Handler> handlers = _Handlers;
  for (const Handler& h : handlers) h.call();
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
