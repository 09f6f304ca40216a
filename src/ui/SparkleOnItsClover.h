// Keeps a world object (the sparkle the success screen puts on the clover it lights) where the camera sees its parent
// canvas object, every frame: canvas objects have no place in the world, and the camera orbits the finished flower.
#pragma once

#include "platform/scene/Component.h"

namespace pebble {

class SparkleOnItsClover : public Component {
 public:
  void LateUpdate() override;
  static constexpr float kDepth = 3.0f;  // in front of the camera
};

}  // namespace pebble
