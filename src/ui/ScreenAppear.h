// A screen's panel springs in when the screen is shown: from a little smaller to its size, eased, in real time, so
// a screen shown while the game's clock is frozen or slowed appears the same.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class ScreenAppear : public Component {
 public:
  float _Duration = 0.22f;  // scene: seconds
  float _From = 0.9f;       // scene: the starting fraction of the resting scale

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  Vector3 _Rest{1, 1, 1};
  float _Elapsed = 0.0f;
  bool _Started = false;
};

}  // namespace pebble
