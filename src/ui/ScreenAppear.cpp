/*
 * Shrinks the object whenever it is enabled, then Update grows it back over _Duration, passing
 * slightly beyond the resting scale before settling.
 */
#include "ui/ScreenAppear.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "tween/EaseType.h"

namespace pebble {

void ScreenAppear::Start() {
  if (!_Started) _Rest = transform().localScale();
  _Started = true;
}

void ScreenAppear::OnEnable() {
  // The resting scale must be read before the first shrink, or the reduced size would become the
  // resting one.
  if (!_Started) {
    _Rest = transform().localScale();
    _Started = true;
  }
  _Elapsed = 0.0f;
  transform().SetLocalScale(_Rest * _From);
}

void ScreenAppear::Update() {
  if (_Elapsed >= _Duration) return;
  _Elapsed = std::min(_Duration, _Elapsed + Time::unscaledDeltaTime());
  const float t = _Duration > 0.0f ? _Elapsed / _Duration : 1.0f;
  transform().SetLocalScale(_Rest * (_From + (1.0f - _From) * EaseType::easeOutBack(t)));
}

}  // namespace pebble
