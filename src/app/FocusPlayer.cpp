#include "app/FocusPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/AutoplayBot.h"
#include "app/KeyboardPlayer.h"
#include "game/CloverDrop.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/canvas/Clickable.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "ui/FocusRing.h"
#include "ui/ObjectButton.h"

namespace pebble {

namespace {

bool Down(const InputState& pInput, KeyCode pKey) { return pInput.keysDown.test(static_cast<size_t>(pKey)); }
bool Held(const InputState& pInput, KeyCode pKey) { return pInput.keysHeld.test(static_cast<size_t>(pKey)); }
bool Down(const InputState& pInput, PadButton pButton) { return pInput.padDown.test(static_cast<size_t>(pButton)); }
bool Held(const InputState& pInput, PadButton pButton) { return pInput.padHeld.test(static_cast<size_t>(pButton)); }

// The leaf as the camera shows it: the box round the part of it outside the centre drop (its tap outline).
std::optional<Rect> LeafOnScreen(const CloverDrop& pLeaf, Vector2 pScreen) {
  const Camera* camera = Camera::main(pLeaf.scene());
  const auto* outline = pLeaf.gameObject().GetComponent<PolygonCollider>();
  if (!camera || !outline || outline->points.empty()) return std::nullopt;
  const Transform& transform = pLeaf.gameObject().transform();
  float left = std::numeric_limits<float>::max(), bottom = left, right = -left, top = -left;
  for (const Vector2& p : outline->points) {
    const Vector3 s = camera->WorldToScreenPoint(transform.TransformPoint(Vector3(p.x, p.y, 0.0f)), pScreen);
    if (s.z <= 0.0f) return std::nullopt;
    left = std::min(left, s.x);
    right = std::max(right, s.x);
    bottom = std::min(bottom, s.y);
    top = std::max(top, s.y);
  }
  return Rect(left, bottom, right - left, top - bottom);
}

std::optional<FocusTarget> LeafTarget(const CloverManager& pManager, CloverDrop& pLeaf, Vector2 pScreen) {
  if (!pLeaf.gameObject().activeInHierarchy()) return std::nullopt;
  const std::optional<Vector2> tap = TapPointOnLeaf(pManager, pLeaf);
  const std::optional<Rect> rect = LeafOnScreen(pLeaf, pScreen);
  if (!tap || !rect) return std::nullopt;
  return FocusTarget{&pLeaf.gameObject(), *rect, *tap, 0};
}

// The leaves take the focus when GO does: in play, with no screen over the clover.
bool LeavesTakeFocus(Engine& pEngine, const CloverManager* pManager) {
  return pManager && pManager->_GoCollider && ReachableButton(pEngine, *pManager->_GoCollider);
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

bool PressHeld(const InputState& pInput) {
  return Held(pInput, KeyCode::RETURN) || Held(pInput, KeyCode::SPACE) || Held(pInput, PadButton::A);
}

}  // namespace

std::vector<FocusTarget> FocusPlayer::Targets(Engine& pEngine, const CloverManager* pManager) {
  std::vector<FocusTarget> targets = ReachableButtons(pEngine);
  if (LeavesTakeFocus(pEngine, pManager)) {
    const Vector2 screen = pEngine.backend().ScreenSize();
    for (CloverDrop* leaf : pManager->_Drops) {
      if (std::optional<FocusTarget> t = LeafTarget(*pManager, *leaf, screen)) targets.push_back(*t);
    }
  }
  SortInReadingOrder(targets);
  return targets;
}

std::optional<FocusTarget> FocusPlayer::TargetNow(Engine& pEngine, const CloverManager* pManager, GameObject& pObject) {
  if (auto* leaf = pObject.GetComponent<CloverDrop>()) {
    if (!LeavesTakeFocus(pEngine, pManager)) return std::nullopt;
    return LeafTarget(*pManager, *leaf, pEngine.backend().ScreenSize());
  }
  for (Clickable* clickable : pObject.GetComponents<Clickable>()) {
    if (std::optional<FocusTarget> t = ReachableButton(pEngine, *clickable)) return t;
  }
  return std::nullopt;
}

void FocusPlayer::Tap(InputState& pInput, Vector2 pPoint) {
  pInput.pointerDown = true;
  pInput.pointerHeld = true;
  pInput.pointerPosition = pPoint;
  _HoldsPointer = true;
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
    _HoldsPointer = false;
    return;
  }
  // A press held down holds its tap, as a finger would: a button that repeats while held (a volume) repeats.
  if (_HoldsPointer) {
    _HoldsPointer = PressHeld(input);
    input.pointerHeld = _HoldsPointer;
  }
  CloverManager* manager = scene.FindObjectOfType<CloverManager>();
  if (Down(input, PadButton::B)) input.keysDown.set(static_cast<size_t>(KeyCode::ESCAPE));
  if (Down(input, PadButton::START) && manager && manager->_PauseButton) {
    const std::vector<FocusTarget> buttons = ReachableButtons(pEngine);
    const auto pause = std::find_if(buttons.begin(), buttons.end(), [manager](const FocusTarget& t) {
      return t.object == &manager->_PauseButton->gameObject();
    });
    if (pause != buttons.end()) {
      Tap(input, pause->tap);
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

  // Between keys only the focused element is looked at again (where it is now, whether a tap still reaches it): the
  // whole screen is searched when a key asks, or when the focus is lost.
  if (_Shown && !move && !press) {
    if (GameObject* focused = _Focused.Get()) {
      if (const std::optional<FocusTarget> now = TargetNow(pEngine, manager, *focused)) {
        FocusRing::In(scene).Show(now->rect);
        return;
      }
    }
  }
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
  if (_Focused.Get() != targets[index].object && Trace::Enabled()) {
    Trace::Event("focus").Str("object", targets[index].object->name()).Emit();
  }
  _Focused.Reset(targets[index].object);
  FocusRing::In(scene).Show(targets[index].rect);
  if (press && wasShown && at != targets.end()) Tap(input, targets[index].tap);
}

}  // namespace pebble
