// A fingertip's size for anything the player taps: on a small screen the object's rectangle grows about its pivot to
// kMinimumPixels screen pixels either way, and shrinks back to its laid-out size on a larger one. Measured against
// the canvas's scale, not the object's on-screen one, so a panel popping in does not swell its buttons.
#pragma once

#include "platform/core/Math.h"

namespace pebble {

class RectTransform;

class FingertipSize {
 public:
  static constexpr float kMinimumPixels = 48.0f;

  // Each frame before taps are routed and the frame is drawn; a size set by its screen in between is kept as the
  // laid-out one.
  void Keep(RectTransform& pRect);

 private:
  Vector2 _DesignedDelta{0, 0};
  Vector2 _GrownDelta{0, 0};
  bool _Designed = false;
};

}  // namespace pebble
