/*
 * Two independent components fit the HUD to the window: one sets its column's width each update,
 * the other switches off the graphics and clickables of parts that overlap a panel, working the
 * set out afresh each late update.
 */
#include "ui/HudColumn.h"

#include <algorithm>
#include <functional>

#include "platform/Engine.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/GameObject.h"

namespace pebble {

void HudColumn::Update() {
  auto* rect = gameObject().GetComponent<RectTransform>();
  if (!rect) return;
  const float perReference = rect->ScreenScale().x;
  if (perReference <= 0.0f) return;
  // Screen pixels to reference pixels: 1920 at a scale of 1.5 gives 1280, which lies between the
  // default limits and is used as it is.
  const float available = engine().backend().ScreenSize().x / perReference;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow.
  rect->sizeDelta.x = std::clamp(available, _MinWidth, std::max(_MinWidth, _MaxWidth));
}

namespace {

bool Overlap(const Rect& a, const Rect& b) {
  // Strict comparisons: rectangles that only share an edge do not overlap.
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace

void HudOffPanels::LateUpdate() {
  // Undone before any early return, so parts come back even when the HUD is inactive or no panel
  // is left.
  for (Component* c : _Hidden) c->SetEnabled(true);
  _Hidden.clear();
  if (!_Hud || !_Hud->activeInHierarchy()) return;
  const Vector2 screen = engine().backend().ScreenSize();
  std::vector<Rect> panels;
  const std::function<void(const GameObject&)> findPanels = [&](const GameObject& pObject) {
    if (!pObject.activeSelf()) return;
    const Image* image = pObject.GetComponent<Image>();
    const RectTransform* rect = pObject.GetComponent<RectTransform>();
    if (image && rect && image->enabled() && image->color.a >= 0.9f) {
      const Rect r = rect->GetScreenRect();
      // The half pixel absorbs rounding, so a full-screen backdrop does not count as a panel.
      if (r.width < screen.x - 0.5f || r.height < screen.y - 0.5f) panels.push_back(r);
    }
    for (const GameObject* child : pObject.children()) findPanels(*child);
  };
  for (const GameObject* holder : _PanelHolders) {
    if (holder && holder->activeInHierarchy()) findPanels(*holder);
  }
  if (panels.empty()) return;
  const std::function<void(GameObject&)> hide = [&](GameObject& pObject) {
    for (Component* c : pObject.GetComponents<Graphic>()) _Hidden.push_back(c);
    for (Component* c : pObject.GetComponents<Clickable>()) _Hidden.push_back(c);
    for (GameObject* child : pObject.children()) hide(*child);
  };
  for (GameObject* part : _Hud->children()) {
    const RectTransform* rect = part->GetComponent<RectTransform>();
    if (!rect || !part->activeSelf()) continue;
    if (std::find(_BelongOnPanel.begin(), _BelongOnPanel.end(), part) != _BelongOnPanel.end()) continue;
    const Rect r = rect->GetScreenRect();
    if (std::none_of(panels.begin(), panels.end(), [&](const Rect& p) { return Overlap(r, p); })) continue;
    hide(*part);
  }
  // What was already disabled is dropped from the list, or the next late update would switch on
  // something this class never switched off.
  std::erase_if(_Hidden, [](const Component* c) { return !c->enabled(); });
  for (Component* c : _Hidden) c->SetEnabled(false);
}

}  // namespace pebble
