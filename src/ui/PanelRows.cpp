/*
 * Stretches a panel and spreads its centred rows when the canvas enlarges text, as far as the
 * screen has room. The first Update with a usable canvas records the designed height and row
 * positions, and the stretch is worked out from those records each time, so it doesn't build up.
 * Buttons get a height limit from the stretched spacing.
 */
#include "ui/PanelRows.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/GameObject.h"
#include "ui/ObjectButton.h"

namespace pebble {

void PanelRows::Design(RectTransform& pPanel) {
  _Designed = true;
  _Height = pPanel.sizeDelta.y;
  std::vector<float> heights;
  for (GameObject* child : gameObject().children()) {
    auto* rect = child->GetComponent<RectTransform>();
    if (!rect || rect->anchorMin != Vector2(0.5f) || rect->anchorMax != Vector2(0.5f)) continue;
    _Rows.push_back({rect, rect->anchoredPosition.y});
    heights.push_back(rect->anchoredPosition.y);
    if (auto* button = child->GetComponent<ObjectButton>()) _Buttons.push_back(button);
  }
  std::sort(heights.begin(), heights.end());
  // Items side by side share a y; a repeat would count as a step of 0.
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  for (size_t i = 1; i < heights.size(); ++i) {
    const float step = heights[i] - heights[i - 1];
    if (_Spacing <= 0.0f || step < _Spacing) _Spacing = step;
  }
}

void PanelRows::Update() {
  auto* panel = gameObject().GetComponent<RectTransform>();
  const Canvas* canvas = panel ? panel->canvas() : nullptr;
  if (!canvas || canvas->scaleFactor() <= 0.0f) return;
  if (!_Designed) Design(*panel);
  const float k = std::max(canvas->textScale, 1.0f);
  const float room = engine().backend().ScreenSize().y / canvas->scaleFactor() - 2.0f * _Margin;
  // A height of 400 with room for 500 and k = 1.5 gives 1.25; k is at least 1, which keeps the
  // bounds in order.
  const float spread = _Height > 0.0f ? std::clamp(room / _Height, 1.0f, k) : 1.0f;
  panel->sizeDelta.y = _Height * spread;
  for (const Row& row : _Rows) {
    if (RectTransform* rect = row.rect.Get()) rect->anchoredPosition.y = row.y * spread;
  }
  const float tallest = k > 1.0f && _Spacing > 0.0f ? _Spacing * spread - _Gap : 0.0f;
  for (const WeakRef<ObjectButton>& button : _Buttons) {
    if (ObjectButton* b = button.Get()) b->_MaxHeight = tallest;
  }
}

}  // namespace pebble
