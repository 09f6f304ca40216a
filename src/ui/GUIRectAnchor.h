// Holds a 3D object (the clock's watch) on the screen spot of an interface rectangle, at a fixed depth in front of
// the camera and sized to the rectangle's height, so it stays with the interface texts beside it on every screen
// shape and however the camera moves. While the rectangle is hidden, so is the object (at scale 0).
#pragma once

#include "platform/scene/Component.h"

namespace pebble {

class Camera;
class RectTransform;

class GUIRectAnchor : public Component {
 public:
  RectTransform* _Target = nullptr;  // scene: the rectangle to sit on
  Camera* _Camera = nullptr;         // scene; none: the main camera
  float _Depth = 3.0f;               // scene: distance in front of the camera
  float _Diameter = 2.0f;            // scene: the object's size at unit scale, shown as the rectangle's height

  // After the camera has moved for the frame.
  void LateUpdate() override;
};

}  // namespace pebble
