#include "ui/Sway.h"

#include <cmath>

#include "game/Accessibility.h"
#include "platform/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace pebble {

void Sway::Update() {
  if (Accessibility::ReducedMotion()) {
    transform().SetLocalEulerAngles({0, 0, 0});
    return;
  }
  _Phase += engine().clock().unscaledDeltaTime() * _Speed;
  // Two slow waves, so the rocking never looks like a metronome.
  const float a = _Degrees * (0.75f * std::sin(_Phase) + 0.25f * std::sin(2.3f * _Phase + 1.0f));
  transform().SetLocalEulerAngles({0, 0, a});
}

}  // namespace pebble
