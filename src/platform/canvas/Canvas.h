// The root of a UI tree: a screen-space overlay laid out in reference pixels and scaled to the real screen.
//
// UI coordinates are reference pixels (referenceResolution, 1080 x 1920 by default) with the origin at the
// bottom-left; scaleFactor() turns them into screen pixels. matchWidthOrHeight blends, in log space, between
// fitting the reference width (0) and the reference height (1). A Canvas on an object nested under another
// canvas starts a tree of its own, full screen, with its own sortingOrder.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

namespace pebble {

class Canvas : public Component {
 public:
  // Screen pixels per reference pixel on the backend's screen.
  float scaleFactor() const;
  float ScaleFactorFor(Vector2 pScreenSize) const;
  // The whole screen, in screen pixels.
  Rect screenRect() const;

  // The canvas an object draws on: the nearest one on the object or above it (null when there is none).
  static Canvas* Of(const GameObject& pObject);

  Vector2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;  // 0..1
  // Instead of the match: the smaller of the width and height scales, so the whole reference rectangle is on every
  // screen shape (a tall phone gets room above and below, a landscape window at the sides).
  bool expand = false;
  int sortingOrder = 0;  // higher draws later and takes taps first
  // The player's text size: every text on this canvas is set this many times its font sizes (best-fit bounds too),
  // and the buttons that keep a fingertip's size grow with it.
  float textScale = 1.0f;
};

}  // namespace pebble
