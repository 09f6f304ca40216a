// Pins an object to a point of the screen, given as fractions of its width and height from the bottom-left
// corner, at a fixed depth in front of the interface camera, plus an offset in world units; portrait and landscape
// have settings of their own.
//
// It places the object when the scene starts and again whenever the screen changes size (a resized window, full
// screen), each time with the settings of the screen's actual shape: landscape when it is wider than tall.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class Camera;

class GUIAspectHelper : public Component {
 public:
  // ---- Settings (scene).
  Vector2 offsetLandscape{0, 0};
  Vector2 screenposLandscape{0, 0};
  Vector2 offsetPortrait{0, 0};
  Vector2 screenposPortrait{0, 0};
  Camera* _GUICamera = nullptr;  // none: the main camera
  bool _OverrideLocalXPos = false;
  bool _OverrideLocalYPos = false;
  Vector2 _OverrideLocalPos{0, 0};

  // ---- Internal state.
  bool _Landscape = true;
  float _ZOffset = 0.0f;
  bool _Initialized = false;

  void Start() override;
  void Update() override;
  void Initialize();
  void UpdatePosition(bool pLandscape);
  // Whether the backend's screen is wider than tall.
  bool ScreenIsLandscape() const;
};

}  // namespace pebble
