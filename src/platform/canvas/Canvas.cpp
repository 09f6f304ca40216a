/*
 * Computes the scale from reference pixels to screen pixels and finds the canvas an object belongs
 * to. The screen size is read from the backend on each call and nothing is cached.
 */
#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/scene/GameObject.h"

namespace pebble {

float Canvas::ScaleFactorFor(Vector2 pScreenSize) const {
  // Sizes of zero or less would break the divisions and logarithms below, and UIFrame::OfCanvas
  // divides by the result.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || pScreenSize.x <= 0.0f ||
      pScreenSize.y <= 0.0f) {
    return 1.0f;
  }
  if (expand) return std::min(pScreenSize.x / referenceResolution.x, pScreenSize.y / referenceResolution.y);
  // Blending the logarithms keeps a screen twice as wide and half as tall at scale 1 for a match of 0.5.
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(pScreenSize.x / referenceResolution.x);
  const float logHeight = std::log2(pScreenSize.y / referenceResolution.y);
  // For a reference of 1080 x 1920 and a screen of 2160 x 1920 the logarithms are 1 and 0, so a
  // match of 0.5 gives 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const { return ScaleFactorFor(engine().backend().ScreenSize()); }

Rect Canvas::screenRect() const {
  const Vector2 screen = engine().backend().ScreenSize();
  return {0.0f, 0.0f, screen.x, screen.y};
}

Canvas* Canvas::Of(const GameObject& pObject) {
  for (const GameObject* o = &pObject; o; o = o->parent()) {
    if (auto* canvas = o->GetComponent<Canvas>()) return canvas;
  }
  return nullptr;
}

}  // namespace pebble
