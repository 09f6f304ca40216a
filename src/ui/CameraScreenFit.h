// Keeps the world's width in view on tall screens: the camera's vertical field of view widens whenever the screen
// is narrower than the shape the scene was laid out for, so a tall phone sees the whole clover, leaves and all,
// with more sky above and below; wider screens keep the scene's field of view.
#pragma once

#include "platform/scene/Component.h"

namespace pebble {

class Camera;

class CameraScreenFit : public Component {
 public:
  float _BaseFieldOfView = 60.0f;      // scene: the vertical field of view at the reference shape and wider
  float _ReferenceAspect = 9.0f / 16;  // scene: width / height the scene was laid out for

  void Start() override;
  void Update() override;
  // The vertical field of view for a screen of this width / height.
  float FieldOfViewFor(float pAspect) const;

 private:
  Camera* _Camera = nullptr;
};

}  // namespace pebble
