/*
 * Recomputes sizeDelta from the laid-out size on each call, so growth does not compound.
 */
#include "ui/FingertipSize.h"

#include <algorithm>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"

namespace pebble {

void FingertipSize::Keep(RectTransform& pRect, Vector2 pGrowth, float pMaxHeight) {
  const Canvas* canvas = pRect.canvas();
  const float perReference = canvas ? canvas->scaleFactor() : 0.0f;
  if (perReference <= 0.0f) return;
  // A sizeDelta differing from the last one written here was set elsewhere and becomes the new
  // laid-out one.
  if (!_Designed || pRect.sizeDelta != _GrownDelta) _DesignedDelta = pRect.sizeDelta;
  _Designed = true;
  const Vector2 designed = pRect.rect().size() - pRect.sizeDelta + _DesignedDelta;
  const float k = std::max(canvas->textScale, 1.0f);
  Vector2 larger = designed * (Vector2(1.0f) + (k - 1.0f) * pGrowth);
  if (pMaxHeight > 0.0f) larger.y = std::max(designed.y, std::min(larger.y, pMaxHeight));
  // At a canvas scale of 0.5 the minimum is 96 units, so a larger of 80 gains 16.
  _GrownDelta =
      _DesignedDelta + (larger - designed) + glm::max(Vector2(kMinimumPixels / perReference) - larger, Vector2(0.0f));
  pRect.sizeDelta = _GrownDelta;
}

}  // namespace pebble
