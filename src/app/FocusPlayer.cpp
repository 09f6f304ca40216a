#include "app/FocusPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/AutoplayBot.h"
#include "app/KeyboardPlayer.h"
#include "game/CloverDrop.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "ui/FocusRing.h"
#include "ui/ObjectButton.h"

namespace pebble {

namespace {

bool Down(const InputState& pInput, KeyCode pKey) { return pInput.keysDown.test(static_cast<size_t>(pKey)); }
bool Held(const InputState& pInput, KeyCode pKey) { return pInput.keysHeld.test(static_cast<size_t>(pKey)); }
bool Down(const InputState& pInput, PadButton pButton) { return pInput.padDown.test(static_cast<size_t>(pButton)); }
bool Held(const InputState& pInput, PadButton pButton) { return pInput.padHeld.test(static_cast<size_t>(pButton)); }

// The leaf as the camera shows it: the box round its drawn shape.
std::optional<Rect> LeafOnScreen(const CloverDrop& pLeaf, Vector2 pScreen) {
  const Camera* camera = Camera::main();
  const auto* renderer = pLeaf.gameObject().GetComponent<MeshRenderer>();
  if (!camera || !renderer || !renderer->mesh || renderer->mesh->vertices().empty()) return std::nullopt;
  const Transform& transform = pLeaf.gameObject().transform();
  float left = std::numeric_limits<float>::max(), bottom = left, right = -left, top = -left;
  for (const Vector3& v : renderer->mesh->vertices()) {
    const Vector3 s = camera->WorldToScreenPoint(transform.TransformPoint(v), pScreen);
    if (s.z <= 0.0f) return std::nullopt;
    left = std::min(left, s.x);
    right = std::max(right, s.x);
    bottom = std::min(bottom, s.y);
    top = std::max(top, s.y);
  }
  return Rect(left, bottom, right - left, top - bottom);
}

// Each direction as the keys, the D-pad and the stick give it; Tab goes on, Shift-Tab back.
struct Direction {
  FocusMove move;
  KeyCode key;
  PadButton pad;
};
constexpr Direction kDirections[] = {{FocusMove::UP, KeyCode::UP, PadButton::UP},
                                     {FocusMove::DOWN, KeyCode::DOWN, PadButton::DOWN},
                                     {FocusMove::PREVIOUS, KeyCode::LEFT, PadButton::LEFT},
                                     {FocusMove::NEXT, KeyCode::RIGHT, PadButton::RIGHT}};

std::optional<FocusMove> PressedMove(const InputState& pInput) {
  if (Down(pInput, KeyCode::TAB)) return Held(pInput, KeyCode::SHIFT) ? FocusMove::PREVIOUS : FocusMove::NEXT;
  for (const Direction& d : kDirections) {
    if (Down(pInput, d.key) || Down(pInput, d.pad)) return d.move;
  }
  return std::nullopt;
}

std::optional<FocusMove> StickMove(Vector2 pStick) {
  const float x = std::fabs(pStick.x), y = std::fabs(pStick.y);
  if (std::max(x, y) < FocusPlayer::kStickDeadZone) return std::nullopt;
  if (y >= x) return pStick.y > 0 ? FocusMove::UP : FocusMove::DOWN;
  return pStick.x > 0 ? FocusMove::NEXT : FocusMove::PREVIOUS;
}

void TapAt(InputState& pInput, Vector2 pPoint) {
  // Not held: a held pointer would keep a repeating button pressing until the mouse next lifts.
  pInput.pointerDown = true;
  pInput.pointerPosition = pPoint;
}

}  // namespace

std::vector<FocusTarget> FocusPlayer::Targets(Engine& pEngine, const CloverManager* pManager) {
  std::vector<FocusTarget> targets = ReachableButtons(pEngine);
  // The leaves are there when GO is: in play, with no screen over the clover.
  const bool goShown = pManager && pManager->_GoCollider &&
                       std::any_of(targets.begin(), targets.end(), [pManager](const FocusTarget& t) {
                         return t.object == &pManager->_GoCollider->gameObject();
                       });
  if (goShown) {
    const Vector2 screen = pEngine.backend().ScreenSize();
    for (const CloverDrop* leaf : pManager->_Drops) {
      if (!leaf->gameObject().activeInHierarchy()) continue;
      const std::optional<Vector2> tap = TapPointOnLeaf(*pManager, *leaf);
      const std::optional<Rect> rect = LeafOnScreen(*leaf, screen);
      if (tap && rect) targets.push_back({&leaf->gameObject(), *rect, *tap, 0});
    }
  }
  SortInReadingOrder(targets);
  return targets;
}

std::optional<FocusMove> FocusPlayer::HeldMove(Engine& pEngine) const {
  const InputState& input = pEngine.input();
  if (Held(input, KeyCode::TAB)) return Held(input, KeyCode::SHIFT) ? FocusMove::PREVIOUS : FocusMove::NEXT;
  for (const Direction& d : kDirections) {
    if (Held(input, d.key) || Held(input, d.pad)) return d.move;
  }
  return StickMove(input.padStick);
}

// A fresh press moves at once; a direction held (or the stick leaned) moves again after a pause, then steadily.
std::optional<FocusMove> FocusPlayer::Repeated(Engine& pEngine) {
  const double now = pEngine.clock().RealTime();
  if (const std::optional<FocusMove> pressed = PressedMove(pEngine.input())) {
    _Holding = pressed;
    _NextRepeat = now + kRepeatDelay;
    return pressed;
  }
  const std::optional<FocusMove> held = HeldMove(pEngine);
  if (!held) {
    _Holding.reset();
    return std::nullopt;
  }
  if (held != _Holding) {
    _Holding = held;
    _NextRepeat = now + kRepeatDelay;
    return held;
  }
  if (now < _NextRepeat) return std::nullopt;
  _NextRepeat = std::max(_NextRepeat + kRepeatInterval, now);
  return held;
}

void FocusPlayer::OnInput(Engine& pEngine) {
  InputState& input = pEngine.input();
  Scene& scene = pEngine.scene();
  if (input.pointerDown) {
    // A finger or the mouse is back: the ring goes until a key brings it back.
    if (_Shown) {
      _Shown = false;
      if (FocusRing* ring = FocusRing::Find(scene)) ring->Hide();
    }
    _Holding.reset();
    return;
  }
  CloverManager* manager = scene.FindObjectOfType<CloverManager>();
  if (Down(input, PadButton::B)) input.keysDown.set(static_cast<size_t>(KeyCode::ESCAPE));
  if (Down(input, PadButton::START) && manager && manager->_PauseButton) {
    const std::vector<FocusTarget> buttons = ReachableButtons(pEngine);
    const auto pause = std::find_if(buttons.begin(), buttons.end(), [manager](const FocusTarget& t) {
      return t.object == &manager->_PauseButton->gameObject();
    });
    if (pause != buttons.end()) {
      TapAt(input, pause->tap);
      return;
    }
    // On the pause screen Start resumes, as the back key does there.
    if (manager->ui._PauseContainer && manager->ui._PauseContainer->activeInHierarchy()) {
      input.keysDown.set(static_cast<size_t>(KeyCode::ESCAPE));
    }
  }

  const std::optional<FocusMove> move = Repeated(pEngine);
  // Space is GO while GO shows (the digit keys' player takes it); elsewhere it presses, as Enter does.
  const bool spacePresses = Down(input, KeyCode::SPACE) && !(manager && KeyboardPlayer::TargetOf(*manager, 0));
  const bool press = Down(input, KeyCode::RETURN) || Down(input, PadButton::A) || spacePresses;
  if (!_Shown && !move && !press) return;

  const std::vector<FocusTarget> targets = Targets(pEngine, manager);
  const auto at =
      std::find_if(targets.begin(), targets.end(), [this](const FocusTarget& t) { return t.object == _Focused.Get(); });
  const bool wasShown = _Shown;
  _Shown = true;
  if (targets.empty()) {
    FocusRing::In(scene).Hide();
    return;
  }
  size_t index = at == targets.end() ? 0 : static_cast<size_t>(at - targets.begin());
  // The first key only brings the ring up where the focus is; a lost focus starts again at the top.
  if (move && wasShown && at != targets.end()) index = MoveFocus(targets, index, *move);
  _Focused.Reset(targets[index].object);
  FocusRing::In(scene).Show(targets[index].rect);
  if (press && wasShown && at != targets.end()) TapAt(input, targets[index].tap);
}

}  // namespace pebble
