/*
 * Start keeps the resting scale and Update always multiplies that, not the current scale, so the
 * swings never add up.
 */
#include "ui/WobbleScaler.h"

#include <cmath>

#include "game/Accessibility.h"
#include "platform/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace pebble {

void WobbleScaler::Start() { _Scale = transform().localScale(); }

void WobbleScaler::Update() {
  if (Accessibility::ReducedMotion()) {
    transform().SetLocalScale(_Scale);
    return;
  }
  const float t = engine().clock().timeSinceLevelLoad();
  // At a range of 0.25 this runs between 0.75 and 1.25 times the rest.
  transform().SetLocalScale(_Scale * (1.0f + std::cos(t * _Speed) * _Range));
}

}  // namespace pebble
