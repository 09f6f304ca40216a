// Grows its object in from a little smaller with a slight overshoot every time the object shows, on real time: the
// wheels appear in slow motion and the hints with the game frozen.
#pragma once

#include "platform/scene/Component.h"

namespace pebble {

class PopIn : public Component {
 public:
  void OnEnable() override;
  void Update() override;
  static constexpr float kSeconds = 0.3f;
  static constexpr float kFrom = 0.6f;

 private:
  void Apply();
  float _Elapsed = 0.0f;
};

}  // namespace pebble
