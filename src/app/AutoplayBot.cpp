/*
 * Plays by writing taps into the frame's input, one decision per OnInput call. Buttons on screen
 * come first, and a turn is answered only when no button has been chosen. Both paths wait on real
 * time held in members between frames: a button must have been up for kButtonDelay, an answer for
 * a random reaction time. Those timers are dropped as soon as the situation that started them
 * ends. A leaf is tapped only at a point where the game's own hit test would find it.
 */
#include "app/AutoplayBot.h"

#include <vector>

#include "game/CloverDrop.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "progress/InventoryButton.h"
#include "progress/SaveDataHandler.h"
#include "ui/ObjectButton.h"

namespace pebble {

namespace {
// A person takes a moment to find a button once a screen shows.
constexpr double kButtonDelay = 0.5;

GameObject* ObjectOf(ObjectButton* pButton) { return pButton ? &pButton->gameObject() : nullptr; }

// What the game's own tap ray would judge at this point, when no button takes the tap first.
bool TapReaches(Vector2 pPoint, const CloverDrop& pLeaf) {
  Engine& engine = pLeaf.engine();
  if (FindClickTarget(engine, pPoint)) return false;
  const Camera* camera = Camera::main(engine.scene());
  if (!camera) return false;
  const Vector2 screenSize = engine.backend().ScreenSize();
  // The first hit that carries a CloverDrop decides, so a different leaf earlier in the list
  // rejects the point, while colliders without one are passed over.
  for (const RaycastHit& hit : Physics::RaycastAll(engine.scene(), camera->ScreenPointToRay(pPoint, screenSize))) {
    if (const CloverDrop* drop = hit.collider->gameObject().GetComponent<CloverDrop>()) return drop == &pLeaf;
  }
  return false;
}

bool Usable(const InventoryButton* pButton) {
  return pButton && pButton->gameObject().activeInHierarchy() && pButton->CanClick() && pButton->_Amount > 0;
}

GameObject* ShownBackButton(const CloverManager& pManager) {
  for (ObjectButton* back : pManager.ui._BackButtons) {
    if (back && back->gameObject().activeInHierarchy()) return &back->gameObject();
  }
  return nullptr;
}
}  // namespace

std::optional<Vector2> TapPointOnLeaf(const CloverManager& pManager, const CloverDrop& pLeaf) {
  const std::optional<Vector2> leaf = ScreenPointOf(pLeaf.gameObject());
  if (!leaf) return std::nullopt;
  const std::optional<Vector2> centre =
      pManager._CenterDrop ? ScreenPointOf(pManager._CenterDrop->gameObject()) : std::nullopt;
  // Without a centre picture there is no line to search along, so only the leaf's own middle is
  // tried.
  if (!centre) return TapReaches(*leaf, pLeaf) ? leaf : std::nullopt;
  // The leaf's middle first, then nearer the centre and further out.
  for (const float along : {1.0f, 0.8f, 1.2f, 0.65f, 1.4f, 0.5f}) {
    // With the centre at (100, 100) and the leaf at (200, 100), 0.8 tries (180, 100) and 1.2 tries
    // (220, 100).
    const Vector2 p = *centre + (*leaf - *centre) * along;
    if (TapReaches(p, pLeaf)) return p;
  }
  return std::nullopt;
}

void AutoplayBot::Tap(Engine& pEngine, Vector2 pPoint) {
  InputState& input = pEngine.input();
  input.pointerDown = true;
  input.pointerHeld = true;
  input.pointerPosition = pPoint;
}

bool AutoplayBot::PressWhenShown(GameObject* pButton, double pNow) {
  if (!pButton || !pButton->activeInHierarchy()) return false;
  // A different button restarts the wait, so the first sighting returns false: seen at 10.0, it
  // may be pressed from 10.5.
  if (_PendingButton != pButton) {
    _PendingButton = pButton;
    _ButtonSeenAt = pNow;
  }
  return pNow - _ButtonSeenAt >= kButtonDelay;
}

std::optional<Vector2> AutoplayBot::ChooseAnswer(CloverManager& pManager) {
  // Look at the pictures, not at the controller's answer.
  const int center = pManager._CenterDrop->ID;
  CloverDrop* match = nullptr;
  std::vector<CloverDrop*> others;
  for (CloverDrop* leaf : pManager._Drops) {
    if (leaf->ID == center) {
      // If several leaves match, the last one is kept, and none of them enters the wrong choices.
      match = leaf;
    } else {
      others.push_back(leaf);
    }
  }
  // The second test keeps an accuracy of 1 right even on a draw of exactly 1.0.
  const bool right = _Random.Range(0.0f, 1.0f) < _Accuracy || _Accuracy >= 1.0f;
  const CloverDrop* leaf = nullptr;
  if (right) {
    // May be null: when no leaf matches, the right answer is GO, which a null leaf stands for
    // below.
    leaf = match;
  } else {
    // Any wrong choice: a leaf that does not match, or GO when one does.
    const int choices = static_cast<int>(others.size()) + (match ? 1 : 0);
    // With four leaves and one match, choices is 4: picks 0 to 2 are wrong leaves, and 3 keeps
    // leaf null, meaning GO.
    const int pick = _Random.Range(0, choices);
    if (pick < static_cast<int>(others.size())) leaf = others[static_cast<size_t>(pick)];
  }
  if (leaf) return TapPointOnLeaf(pManager, *leaf);
  GameObject* go = ObjectOf(pManager._GoCollider);
  return go ? ScreenPointOf(*go) : std::nullopt;
}

// Both ItemToUse and WillContinue ask this, so the bot's press and its forecast follow the same
// conditions.
GameObject* AutoplayBot::ClockToContinue(const CloverManager& pManager) {
  if (pManager._GameOver && pManager.ui._PostGameContainer && pManager.ui._PostGameContainer->activeInHierarchy() &&
      SaveDataHandler::Data->I_Clocks > 0 && Usable(pManager.progress._PostGameInventoryButton)) {
    return &pManager.progress._PostGameInventoryButton->gameObject();
  }
  return nullptr;
}

// A booster worth using now: the one item of each kind a player reaches for, only when the game would take it.
GameObject* AutoplayBot::ItemToUse(CloverManager& pManager) const {
  // Must come before the playing test, which rejects the _GameOver state that the clock needs.
  if (GameObject* clock = ClockToContinue(pManager)) return clock;
  const bool playing = pManager._CanGiveGameInput && !pManager._GameOver && !pManager._GameComplete &&
                       !pManager._IsPaused && !pManager._IsShowingStreakWheel;
  if (!playing) return nullptr;
  if (pManager.weather._IsBadWeather && !pManager.weather._IsGoodWeatherActive && Usable(pManager.progress._I_Storm)) {
    return &pManager.progress._I_Storm->gameObject();
  }
  if (!pManager.progress._IsFertilizing && !pManager.weather._IsStorming && Usable(pManager.progress._I_Fertilizer)) {
    return &pManager.progress._I_Fertilizer->gameObject();
  }
  return nullptr;
}

void AutoplayBot::OnInput(Engine& pEngine) {
  if (!_Manager) {
    _Manager.Reset(pEngine.scene().FindObjectOfType<CloverManager>());
    _TurnSeen = false;
    _AnswerAt = -1.0;
    // A raw pointer kept from the previous manager's scene must not be compared with the new one's
    // buttons.
    _PendingButton = nullptr;
  }
  CloverManager* m = _Manager.Get();
  if (!m) return;
  const double now = pEngine.clock().RealTime();

  // Screens first: a button that is up takes the tap.
  GameObject* button = nullptr;
  if (m->ui._TutorialParent && m->ui._TutorialParent->activeInHierarchy()) {
    button = ObjectOf(m->ui._TutorialGotItButton);
  } else if (m->ui._MenuMainContainer && m->ui._MenuMainContainer->activeInHierarchy()) {
    button = ObjectOf(m->ui._MenuMainStartButton);
  } else if (GameObject* item = _UseItems ? ItemToUse(*m) : nullptr) {
    // Tested ahead of retry because the clock is offered while the same _PostGameContainer is up;
    // the other order would restart the game instead of continuing it.
    button = item;
  } else if (_Replay && m->ui._PostGameContainer && m->ui._PostGameContainer->activeInHierarchy()) {
    button = ObjectOf(m->ui._PostGameRetryButton);
  } else if (_Replay && m->ui._PostGameSuccessContainer && m->ui._PostGameSuccessContainer->activeInHierarchy()) {
    button = ObjectOf(m->ui._PostGameSuccesPlayAgainButton);
  } else if (GameObject* back = ShownBackButton(*m)) {
    button = back;
  }
  if (button) {
    if (PressWhenShown(button, now)) {
      if (auto p = ScreenPointOf(*button)) Tap(pEngine, *p);
      // If the button stays up after the tap, it has to wait the full delay again before the next
      // one.
      _PendingButton = nullptr;
    }
    // Returns during the wait too, so no leaf is tapped while a button is pending.
    return;
  }
  _PendingButton = nullptr;

  // Not while a hint is up or just closed: the game does not take taps then (its tap guard).
  const bool answerable = m->_CanGiveGameInput && m->_CanGiveAnswer && !m->_GaveAnswer && !m->_GameOver &&
                          !m->_GameComplete && !m->_IsPaused && !m->_IsShowingStreakWheel &&
                          m->_CurrentTutorialState == TUTORIALSTATE::END && m->tutorialActiveCounter <= 0.01f;
  if (!answerable) {
    // An interruption such as a pause discards the planned answer, and a new reaction time is
    // drawn once the turn is answerable again.
    _TurnSeen = false;
    _AnswerAt = -1.0;
    return;
  }
  if (!_TurnSeen) {
    _TurnSeen = true;
    // At 20.0 with a draw of 0.4, the tap falls on the first frame at or after 20.4.
    _AnswerAt = now + _Random.Range(0.35f, 0.6f);
    _AnswerPoint.reset();
  }
  if (_AnswerAt >= 0.0 && now >= _AnswerAt) {
    _AnswerPoint = ChooseAnswer(*m);
    // Cleared even if no point was found, while _TurnSeen stays set: each answerable stretch gets
    // one attempt.
    _AnswerAt = -1.0;
    if (_AnswerPoint) Tap(pEngine, *_AnswerPoint);
  }
}

}  // namespace pebble
