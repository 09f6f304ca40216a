/*
 * Multiplies a remembered base size by the canvas's text scale, taken as at least 1, on the chosen
 * axes.
 */
#include "ui/GrowWithText.h"

#include <algorithm>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/GameObject.h"

namespace pebble {

void GrowWithText::Keep() {
  auto* rect = gameObject().GetComponent<RectTransform>();
  const Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas) return;
  // Growing from _Designed, not the current size, keeps repeated calls from compounding: 100 at
  // scale 1.5 stays 150.
  if (!_Kept || rect->sizeDelta != _Grown) _Designed = rect->sizeDelta;
  _Kept = true;
  const float k = std::max(canvas->textScale, 1.0f);
  _Grown = _Designed * (Vector2(1.0f) + (k - 1.0f) * _Axes);
  rect->sizeDelta = _Grown;
}

}  // namespace pebble
