// Moving a focus over the interface without a pointer: what can take it, in reading order, and where a key moves it.
//
// A press on the focused element is a tap at its tap point, routed as any tap is (PointerRouter.h), so a pressed
// button behaves exactly as a tapped one.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace pebble {

class Clickable;
class Engine;
class GameObject;

struct FocusTarget {
  GameObject* object = nullptr;
  Rect rect;    // screen pixels, where the focus shows
  Vector2 tap;  // where a press taps
  int row = 0;  // set by SortInReadingOrder
};

// Every button a tap at its middle reaches: an enabled Clickable on a canvas, with an area on the screen, that no
// other element covers there. Hidden, disabled and covered buttons are left out.
std::vector<FocusTarget> ReachableButtons(Engine& pEngine);
// The same for one clickable: where it is now, if a tap still reaches it.
std::optional<FocusTarget> ReachableButton(Engine& pEngine, Clickable& pClickable);

// Top to bottom, then left to right: an element whose middle lies within the height of a row's first (topmost)
// element belongs to that row.
void SortInReadingOrder(std::vector<FocusTarget>& pTargets);

enum class FocusMove { NEXT, PREVIOUS, UP, DOWN };
// Where pMove leads from pFrom in targets sorted by SortInReadingOrder (not empty), wrapping round: NEXT and
// PREVIOUS in reading order, UP and DOWN to the row above or below, at the element nearest across.
size_t MoveFocus(const std::vector<FocusTarget>& pTargets, size_t pFrom, FocusMove pMove);

}  // namespace pebble
