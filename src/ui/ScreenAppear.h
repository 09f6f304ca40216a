// A screen's panel slides up into its place when the screen is shown, eased with a slight overshoot, while the
// dimming behind it fades in: a screen arrives over the game rather than cutting to it. Real time, so a screen shown
// while the game's clock is frozen or slowed arrives the same.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class Image;

class ScreenAppear : public Component {
 public:
  float _Duration = 0.3f;      // scene: seconds
  float _Rise = 160.0f;        // scene: how far below its place the panel starts, in its parent's units
  Image* _Backdrop = nullptr;  // scene: faded in from clear to its own colour with the panel, when set

  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  Vector2 _Rest{0, 0};
  float _BackdropAlpha = 0.0f;
  float _Elapsed = 0.0f;
  bool _Started = false;
  bool _BackdropKept = false;
};

}  // namespace pebble
