// A screen's panel slides up into its place when the screen is shown, eased with a slight overshoot, while the
// dimming behind it fades in: a screen arrives over the game rather than cutting to it. Real time, so a screen shown
// while the game's clock is frozen or slowed arrives the same. With reduced motion the panel stays in its place and
// fades in over the same time instead.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/WeakRef.h"

namespace pebble {

class Graphic;
class Image;

class ScreenAppear : public Component {
 public:
  float _Duration = 0.3f;      // scene: seconds
  float _Rise = 160.0f;        // scene: how far below its place the panel starts, in its parent's units
  Image* _Backdrop = nullptr;  // scene: faded in from clear to its own colour with the panel, when set

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Apply();
  void KeepFaded(GameObject& pObject);
  void RestoreFaded();
  // With reduced motion: the panel's pictures and texts with their own alphas, while they fade in.
  std::vector<std::pair<WeakRef<Graphic>, float>> _Faded;
  Vector2 _Rest{0, 0};
  float _BackdropAlpha = 0.0f;
  float _Elapsed = 0.0f;
  bool _Started = false;
  bool _BackdropKept = false;
  bool _Still = false;
};

}  // namespace pebble
