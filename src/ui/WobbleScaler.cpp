/*
 * Computes each frame's scale afresh from the one saved at start, so rounding errors do not build
 * up.
 */
#include "ui/WobbleScaler.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace pebble {

void WobbleScaler::Start() { _Scale = transform().localScale(); }

void WobbleScaler::Update() {
  const float t = Time::timeSinceLevelLoad();
  transform().SetLocalScale(_Scale * (1.0f + std::cos(t * _Speed) * _Range));
}

}  // namespace pebble
