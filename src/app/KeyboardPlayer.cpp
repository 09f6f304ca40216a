/*
 * Turns Space and the digit keys into taps, by writing a pointer press into the frame's input at
 * the point where GO or a leaf shows. The key picks a number, the number picks a screen point, and
 * an empty point leaves the input as it was. The order of the input hooks matters: the focus
 * player goes first, then the digit keys, and StartGame adds the pointer routing after both.
 */
#include "app/KeyboardPlayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/FocusPlayer.h"
#include "game/CloverDrop.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/scene/GameObject.h"
#include "ui/ObjectButton.h"

namespace pebble {

// 0 is GO, 1 and up the shown leaves clockwise from the top. FocusPlayer also asks for 0, to learn
// whether Space belongs to GO.
std::optional<Vector2> KeyboardPlayer::TargetOf(CloverManager& pManager, int pKey) {
  if (pKey == 0) {
    if (!pManager._GoCollider || !pManager._GoCollider->gameObject().activeInHierarchy()) return std::nullopt;
    return ScreenPointOf(pManager._GoCollider->gameObject());
  }
  if (!pManager._CenterDrop) return std::nullopt;
  const std::optional<Vector2> centre = ScreenPointOf(pManager._CenterDrop->gameObject());
  if (!centre) return std::nullopt;
  // Clockwise angle from straight up, as seen on the screen (y up).
  std::vector<std::pair<float, const CloverDrop*>> leaves;
  for (CloverDrop* leaf : pManager._Drops) {
    if (!leaf->gameObject().activeInHierarchy()) continue;
    const std::optional<Vector2> p = ScreenPointOf(leaf->gameObject());
    if (!p) continue;
    float angle = std::atan2(p->x - centre->x, p->y - centre->y);
    // A leaf to the left has a negative angle: -pi/2 becomes 3pi/2, so it sorts after the right
    // and bottom ones. The small tolerance keeps a leaf at the very top first when rounding puts
    // it just below zero.
    if (angle < -1e-3f) angle += 2.0f * kPi;
    leaves.emplace_back(angle, leaf);
  }
  std::sort(leaves.begin(), leaves.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Hidden leaves were left out above, so with five showing, 6 and 7 do nothing.
  if (pKey < 1 || pKey > static_cast<int>(leaves.size())) return std::nullopt;
  // Where the leaf shows, not under a button drawn over it.
  const CloverDrop& leaf = *leaves[static_cast<size_t>(pKey - 1)].second;
  if (std::optional<Vector2> p = TapPointOnLeaf(pManager, leaf)) return p;
  return ScreenPointOf(leaf.gameObject());
}

void KeyboardPlayer::OnInput(Engine& pEngine) {
  InputState& input = pEngine.input();
  if (input.pointerDown) return;  // a real tap this frame wins
  int key = -1;
  if (input.keysDown.test(static_cast<size_t>(KeyCode::SPACE))) key = 0;
  // Space wins over digits, and the lowest digit wins among several pressed in one frame.
  for (int k = 0; k < 7 && key < 0; ++k) {
    if (input.keysDown.test(static_cast<size_t>(KeyCode::ALPHA1) + static_cast<size_t>(k))) key = k + 1;
  }
  if (key < 0) return;
  CloverManager* manager = pEngine.scene().FindObjectOfType<CloverManager>();
  if (!manager) return;
  if (const std::optional<Vector2> p = TargetOf(*manager, key)) {
    input.pointerDown = true;
    input.pointerPosition = *p;
  }
}

void KeyboardPlayer::Install(Engine& pEngine) {
  // The hook's copy of the shared pointer keeps the focus state alive between frames.
  auto focus = std::make_shared<FocusPlayer>();
  pEngine.AddInputHook([focus](Engine& pHooked) { focus->OnInput(pHooked); });
  pEngine.AddInputHook(OnInput);
}

}  // namespace pebble
