#include "ui/FocusRing.h"

#include <algorithm>
#include <string>

#include "game/Accessibility.h"
#include "platform/Engine.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "tween/EaseType.h"

namespace pebble {

namespace {

// The game's warm accent for the band, the text outline's near-black for its edges.
constexpr Color kBand{1.0f, 0.82f, 0.18f, 1.0f};
constexpr Color kEdge{0.02f, 0.05f, 0.03f, 1.0f};
// In screen pixels at 540 x 960, scaled as the interface is (its whole reference screen kept on every shape).
constexpr float kGap = 4.0f, kBandWidth = 4.0f, kEdgeWidth = 2.0f;
constexpr float kGlideSeconds = 0.12f;

float Unit(Vector2 pScreen) { return std::min(pScreen.x / 540.0f, pScreen.y / 960.0f); }

Rect Grown(const Rect& pRect, float pBy) {
  return {pRect.x - pBy, pRect.y - pBy, pRect.width + 2 * pBy, pRect.height + 2 * pBy};
}

void PlaceBar(Image& pBar, float pScale, const Rect& pRect) {
  auto* rect = pBar.gameObject().GetComponent<RectTransform>();
  rect->anchoredPosition = Vector2(pRect.x, pRect.y) / pScale;
  rect->sizeDelta = Vector2(pRect.width, pRect.height) / pScale;
}

}  // namespace

FocusRing* FocusRing::Find(const Scene& pScene) {
  // A root of its own, looked up even while hidden.
  for (GameObject* root : pScene.Roots()) {
    if (auto* ring = root->GetComponent<FocusRing>()) return ring;
  }
  return nullptr;
}

FocusRing& FocusRing::In(Scene& pScene) {
  if (FocusRing* ring = Find(pScene)) return *ring;
  GameObject& root = pScene.CreateObject("_FocusRing");
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = kSortingOrder;
  auto& ring = root.AddComponent<FocusRing>();
  for (size_t i = 0; i < ring._Bars.size(); ++i) {
    GameObject& bar = pScene.CreateObject("_FocusRingBar" + std::to_string(i), &root);
    auto& rect = bar.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = Vector2(0, 0);
    auto& image = bar.AddComponent<Image>();
    image.color = i < 4 ? kEdge : kBand;
    image.raycastTarget = false;  // the ring never takes a tap meant for what it surrounds
    ring._Bars[i] = &image;
  }
  root.SetActive(false);
  return ring;
}

void FocusRing::Show(const Rect& pAround) {
  const Vector2 screen = engine().backend().ScreenSize();
  const float unit = Unit(screen);
  Rect outer = Grown(pAround, (kGap + kBandWidth + 2 * kEdgeWidth) * unit);
  // Kept on the screen, so a screen-sized element still shows its ring at the edges.
  const float left = std::max(outer.x, 0.0f), bottom = std::max(outer.y, 0.0f);
  outer = {left, bottom, std::min(outer.xMax(), screen.x) - left, std::min(outer.yMax(), screen.y) - bottom};
  if (!showing()) {
    gameObject().SetActive(true);
    _From = _Drawn = _To = outer;
    _Glide = 1.0f;
    Place(outer);
    return;
  }
  if (outer == _To) return;
  _From = _Drawn;
  _To = outer;
  _Glide = Accessibility::ReducedMotion() ? 1.0f : 0.0f;
  if (_Glide >= 1.0f) Place(outer);
}

void FocusRing::Hide() { gameObject().SetActive(false); }

bool FocusRing::showing() const { return gameObject().activeSelf(); }

void FocusRing::LateUpdate() {
  if (_Glide >= 1.0f) return;
  _Glide = std::min(1.0f, _Glide + engine().clock().unscaledDeltaTime() / kGlideSeconds);
  const float t = EaseType::easeOutQuad(_Glide);
  const auto mix = [t](float a, float b) { return a + (b - a) * t; };
  Place({mix(_From.x, _To.x), mix(_From.y, _To.y), mix(_From.width, _To.width), mix(_From.height, _To.height)});
}

void FocusRing::Place(const Rect& pOuter) {
  _Drawn = pOuter;
  const Vector2 screen = engine().backend().ScreenSize();
  auto* canvas = gameObject().GetComponent<Canvas>();
  const float scale = canvas->ScaleFactorFor(screen);
  const float unit = Unit(screen);
  const float edge = kEdgeWidth * unit, band = kBandWidth * unit;
  const float whole = band + 2 * edge;
  const Rect& o = pOuter;
  // Bottom, top, left, right: the dark edges first, the band inset by an edge within each.
  const std::array<Rect, 4> sides = {Rect(o.x, o.y, o.width, whole), Rect(o.x, o.yMax() - whole, o.width, whole),
                                     Rect(o.x, o.y, whole, o.height), Rect(o.xMax() - whole, o.y, whole, o.height)};
  for (size_t i = 0; i < 4; ++i) {
    PlaceBar(*_Bars[i], scale, sides[i]);
    const Rect& s = sides[i];
    const bool across = i < 2;
    const Rect inner = across ? Rect(s.x + edge, s.y + edge, s.width - 2 * edge, band)
                              : Rect(s.x + edge, s.y + edge, band, s.height - 2 * edge);
    PlaceBar(*_Bars[4 + i], scale, inner);
  }
}

}  // namespace pebble
