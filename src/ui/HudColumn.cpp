/*
 * Each frame sets the column's width to the screen's width in reference pixels, held between
 * _MinWidth and _MaxWidth.
 */
#include "ui/HudColumn.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/GameObject.h"

namespace pebble {

void HudColumn::Update() {
  auto* rect = gameObject().GetComponent<RectTransform>();
  if (!rect) return;
  const float perReference = rect->ScreenScale().x;
  if (perReference <= 0.0f) return;
  const float available = Engine::Current().backend().ScreenSize().x / perReference;
  // The inner max keeps clamp's bounds in order if _MaxWidth is set below _MinWidth.
  rect->sizeDelta.x = std::clamp(available, _MinWidth, std::max(_MinWidth, _MaxWidth));
}

}  // namespace pebble
