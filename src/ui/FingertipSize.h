// A fingertip's size for anything the player taps: on a small screen the object's rectangle grows about its pivot to
// kMinimumPixels screen pixels either way, and shrinks back to its laid-out size on a larger one. Measured against
// the canvas's scale, not the object's on-screen one, so a panel popping in does not swell its buttons. With the
// player's larger text the laid-out size grows first by the canvas's text scale, so a label keeps its margins.
#pragma once

#include "platform/core/Math.h"

namespace pebble {

class RectTransform;

class FingertipSize {
 public:
  static constexpr float kMinimumPixels = 48.0f;

  // Each frame before taps are routed and the frame is drawn; a size set by its screen in between is kept as the
  // laid-out one. pGrowth says per axis whether the text's growing applies (1) or the button's row or card fixes that
  // side (0); a row too close to the next for the whole growth grows to pMaxHeight reference pixels (0: no bound).
  void Keep(RectTransform& pRect, Vector2 pGrowth = {1, 1}, float pMaxHeight = 0);

 private:
  Vector2 _DesignedDelta{0, 0};
  Vector2 _GrownDelta{0, 0};
  bool _Designed = false;
};

}  // namespace pebble
