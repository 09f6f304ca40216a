// Rocks an object gently about its z axis, as the wind rocks the clover: the menu's clover, so the front door moves.
#pragma once

#include "platform/scene/Component.h"

namespace pebble {

class Sway : public Component {
 public:
  float _Degrees = 4.0f;  // scene: the swing either way
  float _Speed = 1.3f;    // scene: radians per second of real time

  void Update() override;

 private:
  float _Phase = 0.0f;
};

}  // namespace pebble
