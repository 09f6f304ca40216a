// Playing without a pointer: arrow keys, Tab and a game controller move a focus ring over the buttons shown, in
// reading order (and, in play, over the leaves); Enter, Space (where it is not GO) and the controller's A press
// the focused one. B is the back key, Start pauses (and resumes from the pause screen).
//
// A press is a tap at the focused element, put into this frame's input ahead of the pointer routing, so it does
// exactly what a finger's tap would. The ring shows only once a key or the controller has moved or pressed it;
// any real tap hides it again, so a pointer player's screens and runs never change.
#pragma once

#include <optional>
#include <vector>

#include "platform/canvas/Focus.h"
#include "platform/scene/WeakRef.h"

namespace pebble {

class CloverManager;
class Engine;
class GameObject;
struct InputState;

class FocusPlayer {
 public:
  // Runs in every frame's input phase, before the digit keys and the pointer routing.
  void OnInput(Engine& pEngine);

  // What has the focus now (null: no ring shown, or nothing to focus).
  const GameObject* focused() const { return _Shown ? _Focused.Get() : nullptr; }

  // What can take the focus now, in reading order: the reachable buttons and, while the game takes an answer,
  // the leaves.
  static std::vector<FocusTarget> Targets(Engine& pEngine, const CloverManager* pManager);
  // One of those as it is now (empty: hidden, covered, or no longer taking the focus).
  static std::optional<FocusTarget> TargetNow(Engine& pEngine, const CloverManager* pManager, GameObject& pObject);

  // A held direction repeats after this long, then this often (real time).
  static constexpr double kRepeatDelay = 0.4, kRepeatInterval = 0.12;
  // How far the stick must lean before it moves the focus.
  static constexpr float kStickDeadZone = 0.5f;

 private:
  std::optional<FocusMove> HeldMove(Engine& pEngine) const;
  std::optional<FocusMove> Repeated(Engine& pEngine);
  // Puts a tap at pPoint into this frame's input, held for as long as the key or button that made it.
  void Tap(InputState& pInput, Vector2 pPoint);

  bool _Shown = false;
  WeakRef<GameObject> _Focused;
  std::optional<FocusMove> _Holding;
  double _NextRepeat = 0.0;
  bool _HoldsPointer = false;  // the pointer is held by our press, not by a finger
};

}  // namespace pebble
