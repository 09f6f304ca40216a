#include "ui/TutorialPanelPlacer.h"

#include <algorithm>
#include <cmath>

#include "game/CloverManager.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/GameObject.h"
#include "progress/InventoryButton.h"

namespace pebble {

void TutorialPanelPlacer::LateUpdate() {
  const Vector3 at = transform().localPosition();
  RectTransform* rect = panel ? panel->GetComponent<RectTransform>() : nullptr;
  const RectTransform* own = gameObject().GetComponent<RectTransform>();
  if (!rect || !own || !arrow || !arrowPicture) return;
  const float height = own->rect().height;
  if (builtSize.x <= 0) {
    builtSize = rect->sizeDelta;
    if (text) _TextAt = text->anchoredPosition, _TextSize = text->sizeDelta;
    if (gotIt) _GotItAt = gotIt->anchoredPosition;
  }
  const float scale = own->canvas() ? std::max(own->canvas()->textScale, 1.0f) : 1.0f;
  // The lowest slot is a banner over the whole of the HUD's top rows; its arrow, when it has one, stands over GO.
  const bool banner = at.y <= kLowestSlot;
  const float hudWidth = hud ? hud->rect().width : builtSize.x;
  rect->sizeDelta =
      banner ? Vector2{std::max(builtSize.x * scale, hudWidth - 2 * kBannerMargin), kBannerHeight} : builtSize * scale;
  GrowWithText(scale, banner, rect->sizeDelta.y);
  const Vector2 half = rect->sizeDelta * 0.5f;
  const Vector3 a = arrow->transform().localPosition();
  RectTransform* arrowRect = arrow->GetComponent<RectTransform>();
  constexpr float kHalfView = 0.5773503f;  // tan(30 degrees): the main camera's half field of view
  if (banner) {
    rect->anchorMin = rect->anchorMax = {0.5f, 1.0f};
    rect->anchoredPosition = {0, -kBannerMargin - half.y};
    arrowRect->anchoredPosition = {0, -half.y - kArrowRoom * 0.5f};
    if (go && arrowShown()) PointDownAt(*rect, *arrowRect, *go);
    arrowPicture->transform().SetLocalEulerAngles({0, 0, -90});
    return;
  }
  // The hints in the middle (little time, a streak) point from the panel's top corner at what they talk about: on
  // the right side the clock's time, on the left the streak under the score.
  if (std::abs(at.y) <= 0.1f) {
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    const float side = a.x < 0 ? -1.0f : 1.0f;
    arrowRect->anchoredPosition = {side * (half.x - 90), half.y + 75};
    const Text* target = side > 0 ? timeText : streakText;
    const RectTransform* targetRect = target ? target->gameObject().GetComponent<RectTransform>() : nullptr;
    if (targetRect) {
      const Rect to = targetRect->GetScreenRect(), from = arrowRect->GetScreenRect();
      const Vector2 d{to.x + to.width * 0.5f - (from.x + from.width * 0.5f),
                      to.y + to.height * 0.5f - (from.y + from.height * 0.5f)};
      arrowPicture->transform().SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * kRad2Deg});
    }
    return;
  }
  const float depth = std::max(at.z, 0.1f);
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->anchoredPosition = {at.x / (2 * depth * kHalfView) * height, at.y / (2 * depth * kHalfView) * height};
  // A booster's hint points down at its button, in the corner under the clover.
  if (const RectTransform* item = ItemOfHint(); item && arrowShown()) {
    PointDownAt(*rect, *arrowRect, *item);
    arrowPicture->transform().SetLocalEulerAngles({0, 0, -90});
    return;
  }
  // The arrow stands just outside the panel's edge on its side and points away from the panel.
  arrowRect->anchoredPosition = {a.x / 1.5f * (half.x + 70), a.y * half.y};
  arrowPicture->transform().SetLocalEulerAngles({0, 0, std::atan2(a.y * half.y, a.x * half.x) * kRad2Deg});
}

void TutorialPanelPlacer::GrowWithText(float pScale, bool pBanner, float pHeight) {
  // The banner keeps its height (a caption stands under it, above the leaves): there GOT IT stays low and the text
  // comes down to the panel's top edge.
  if (gotIt) gotIt->anchoredPosition = pBanner ? _GotItAt : _GotItAt * pScale;
  if (!text) return;
  Vector2 at = _TextAt * pScale;
  const Vector2 size = _TextSize * pScale;
  at.y = std::min(at.y, 0.5f * (pHeight - size.y));
  text->anchoredPosition = at;
  text->sizeDelta = size;
}

// Stands the arrow just above pTarget, in the panel's units (the panel's pop-in scale included).
void TutorialPanelPlacer::PointDownAt(const RectTransform& pPanel, RectTransform& pArrow,
                                      const RectTransform& pTarget) {
  const Rect p = pPanel.GetScreenRect(), g = pTarget.GetScreenRect();
  const Vector2 k = pPanel.ScreenScale();
  if (k.x <= 0 || k.y <= 0) return;
  pArrow.anchoredPosition = {(g.x + 0.5f * g.width - (p.x + 0.5f * p.width)) / k.x,
                             (g.yMax() - (p.y + 0.5f * p.height)) / k.y + 0.5f * pArrow.sizeDelta.y + 10};
}

const RectTransform* TutorialPanelPlacer::ItemOfHint() const {
  if (!manager) return nullptr;
  const InventoryButton* item = nullptr;
  switch (manager->_CurrentTutorialState) {
    case TUTORIALSTATE::FIRSTTIMECLOCK:
      item = manager->progress._I_Clock;
      break;
    case TUTORIALSTATE::FIRSTCROPDUSTER:
      item = manager->progress._I_Fertilizer;
      break;
    case TUTORIALSTATE::FIRSTSTORMCHASER:
      item = manager->progress._I_Storm;
      break;
    default:
      break;
  }
  return item ? item->gameObject().GetComponent<RectTransform>() : nullptr;
}

bool TutorialPanelPlacer::arrowShown() const {
  const RawImage* raw = arrowPicture->GetComponent<RawImage>();
  return raw && raw->enabled();
}

}  // namespace pebble
