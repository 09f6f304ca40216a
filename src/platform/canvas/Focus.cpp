/*
 * Finds the clickables a tap would really reach, groups them into rows and steps an index through
 * them. ReachableButtons leaves every row at 0, so SortInReadingOrder has to run before MoveFocus,
 * which relies on the row numbers. A target holds a raw object pointer and a rectangle measured at
 * the time of the call, so it goes stale when the interface changes.
 */
#include "platform/canvas/Focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/GameObject.h"

namespace pebble {

namespace {

Vector2 Middle(const Rect& pRect) { return {pRect.x + pRect.width * 0.5f, pRect.y + pRect.height * 0.5f}; }

}  // namespace

std::optional<FocusTarget> ReachableButton(Engine& pEngine, Clickable& pClickable) {
  if (!pClickable.isActiveAndEnabled()) return std::nullopt;
  GameObject& object = pClickable.gameObject();
  const Vector2 screen = pEngine.backend().ScreenSize();
  UIFrame frame;
  // FrameOf also succeeds for objects that have no rectangle of their own, hence the separate
  // RectTransform test.
  if (!object.GetComponent<RectTransform>() || !RectTransform::FrameOf(object, screen, frame)) return std::nullopt;
  const Rect rect = frame.ScreenRect();
  // A button still popping in from nothing, or wholly off the screen, is not there yet.
  if (rect.width < 1.0f || rect.height < 1.0f) return std::nullopt;
  const Vector2 tap = Middle(rect);
  // Asking the router itself keeps focus and taps in agreement. Of several enabled clickables on
  // one object only the first passes, as the router returns that one.
  if (!Rect(0, 0, screen.x, screen.y).Contains(tap) || FindClickTarget(pEngine, tap) != &pClickable)
    return std::nullopt;
  return FocusTarget{&object, rect, tap, 0};
}

std::vector<FocusTarget> ReachableButtons(Engine& pEngine) {
  std::vector<FocusTarget> found;
  pEngine.scene().ForEachComponent([&](Component& pComponent) {
    if (auto* clickable = dynamic_cast<Clickable*>(&pComponent)) {
      if (std::optional<FocusTarget> t = ReachableButton(pEngine, *clickable)) found.push_back(*t);
    }
  });
  return found;
}

void SortInReadingOrder(std::vector<FocusTarget>& pTargets) {
  // y grows upwards: the top comes first.
  std::stable_sort(pTargets.begin(), pTargets.end(),
                   [](const FocusTarget& a, const FocusTarget& b) { return Middle(a.rect).y > Middle(b.rect).y; });
  int row = 0;
  for (size_t start = 0; start < pTargets.size(); ++row) {
    // This refers to a slot in the vector, not to a copy, so it may only be read before the sort
    // below moves the elements. With a first rectangle from y 100 to 140, a middle at 105 joins
    // the row and one at 95 starts the next.
    const Rect& first = pTargets[start].rect;
    size_t end = start + 1;
    while (end < pTargets.size() && Middle(pTargets[end].rect).y >= first.y) ++end;
    std::stable_sort(pTargets.begin() + static_cast<std::ptrdiff_t>(start),
                     pTargets.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const FocusTarget& a, const FocusTarget& b) { return Middle(a.rect).x < Middle(b.rect).x; });
    for (size_t i = start; i < end; ++i) pTargets[i].row = row;
    start = end;
  }
}

size_t MoveFocus(const std::vector<FocusTarget>& pTargets, size_t pFrom, FocusMove pMove) {
  const size_t n = pTargets.size();
  // An index past the end restarts at the first target. An empty list also leaves here, before the
  // remainders by n.
  if (pFrom >= n) return 0;
  switch (pMove) {
    case FocusMove::NEXT:
      return (pFrom + 1) % n;
    case FocusMove::PREVIOUS:
      // Adding n first keeps the unsigned index from wrapping below zero: with n = 4, going back
      // from 0 gives 3.
      return (pFrom + n - 1) % n;
    case FocusMove::UP:
    case FocusMove::DOWN:
      break;
  }
  const int rows = pTargets.back().row + 1;
  // Going up is a step of rows - 1, so the remainder never sees a negative number: with 3 rows, up
  // from row 0 is (0 + 2) % 3 = 2.
  const int step = pMove == FocusMove::DOWN ? 1 : rows - 1;
  const int row = (pTargets[pFrom].row + step) % rows;
  const float x = Middle(pTargets[pFrom].rect).x;
  size_t best = pFrom;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < n; ++i) {
    if (pTargets[i].row != row) continue;
    // Within a pixel is a tie, which reading order settles: under a centred button the left one of two halves.
    const float d = std::fabs(Middle(pTargets[i].rect).x - x);
    // A later element must be nearer by more than a pixel: after 50.4, a distance of 50 does not
    // win.
    if (d + 1.0f < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace pebble
