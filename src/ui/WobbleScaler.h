// Makes an object breathe: its scale swings around its resting scale with the cosine of the scaled time since the
// scene was loaded (so it holds still while the game's time scale is 0).
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class WobbleScaler : public Component {
 public:
  float _Range = 0.25f;  // scene: the swing, as a fraction of the resting scale
  float _Speed = 1.0f;   // scene: radians per second
  Vector3 _Scale{1, 1, 1};

  void Start() override;
  void Update() override;
};

}  // namespace pebble
