#include "ui/FingertipSize.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"

namespace pebble {

void FingertipSize::Keep(RectTransform& pRect) {
  const Canvas* canvas = pRect.canvas();
  const float perReference = canvas ? canvas->scaleFactor() : 0.0f;
  if (perReference <= 0.0f) return;
  if (!_Designed || pRect.sizeDelta != _GrownDelta) _DesignedDelta = pRect.sizeDelta;
  _Designed = true;
  const Vector2 designed = pRect.rect().size() - pRect.sizeDelta + _DesignedDelta;
  _GrownDelta = _DesignedDelta + glm::max(Vector2(kMinimumPixels / perReference) - designed, Vector2(0.0f));
  pRect.sizeDelta = _GrownDelta;
}

}  // namespace pebble
