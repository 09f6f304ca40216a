// The rectangle of a UI object: anchors in its parent's rectangle, a pivot, a position and a size.
//
// Values are reference pixels of the object's Canvas (see Canvas.h). The rectangle is
//   anchor area = parent rect between anchorMin and anchorMax (fractions of the parent's size)
//   size        = anchor area size + sizeDelta
//   pivot point = the anchor area's point at `pivot`, moved by anchoredPosition
// and the object's transform localScale (x, y) scales it, and everything under it, around the pivot. The local
// position plays no part; a RawImage's local z rotation turns its own picture about its centre (not its children,
// not its tap area), which is how a wheel spins. An object without a RectTransform between UI objects
// passes its parent's rectangle on (a full stretch, scaled by its local scale around the centre).
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

namespace pebble {

class Canvas;
class GameObject;

// How one UI object maps to the screen: screen = origin + scale * local, with `local` its rectangle in its own
// reference pixels (origin at its pivot). A renderer walking a canvas can carry these down the tree.
struct UIFrame {
  Vector2 origin{0, 0};
  Vector2 scale{1, 1};
  Rect local;
  float textScale = 1;  // the canvas's (see Canvas.h)

  Rect ScreenRect() const;  // normalised to a non-negative width and height
  static UIFrame OfCanvas(const Canvas& pCanvas, Vector2 pScreenSize);
  // pChild's frame given its parent's.
  static UIFrame OfChild(const UIFrame& pParent, const GameObject& pChild);
};

class RectTransform : public Component {
 public:
  // Screen pixels, origin bottom-left; an empty rect at (0, 0) when no Canvas is above.
  Rect GetScreenRect() const;
  // Screen pixels per reference pixel along x and y, canvas scale and local scales included (for font sizes).
  Vector2 ScreenScale() const;
  // The rectangle in its own reference pixels, relative to its pivot (scale not applied).
  Rect rect() const;
  Canvas* canvas() const;

  // Frame of any object under a Canvas, through the parent chain; false when there is no Canvas above.
  static bool FrameOf(const GameObject& pObject, Vector2 pScreenSize, UIFrame& pFrame);

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0.0f, 0.0f};
  Vector2 sizeDelta{100.0f, 100.0f};
};

}  // namespace pebble
