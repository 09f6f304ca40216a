// The autoplay bot: plays through the input layer only, like a person with perfect eyes.
//
// It reads which pictures the drops show, waits a reaction time (0.35 to 0.6 s of real time, from its own random
// generator so a seed gives the same turns with and without it), and taps the matching leaf or GO; with
// probability 1 - accuracy it answers wrong instead. It also presses the buttons a player would when they are
// shown: start, retry or play again, the got-it button of a hint or a wrong-answer panel. With items on it also uses
// a time clock on the time-up screen, a crop duster when it has one, and a good weather in bad weather. A screen it
// has no business on (a stray tap opened the shop) it leaves by its back button.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/scene/WeakRef.h"

namespace pebble {

class CloverDrop;
class CloverManager;
class Engine;
class GameObject;

// Where a person taps to answer with this leaf: a point of the leaf that no button covers (a button drawn over a
// leaf takes the tap), on the line from the centre out through the leaf. Empty when none is found.
std::optional<Vector2> TapPointOnLeaf(const CloverManager& pManager, const CloverDrop& pLeaf);

class AutoplayBot {
 public:
  AutoplayBot(float pAccuracy, uint64_t pSeed) : _Accuracy(pAccuracy), _Random(pSeed ^ 0x5eedb07ULL) {}

  // Runs before the pointer routing of each frame: may put a tap into this frame's input.
  void OnInput(Engine& pEngine);
  // Whether the bot presses retry when a game ends; the runner turns it off after the last game.
  void SetReplay(bool pReplay) { _Replay = pReplay; }
  void SetUseItems(bool pUseItems) { _UseItems = pUseItems; }
  // Whether it will use a time clock on the time-up screen that is up now (so the game is not over yet).
  bool WillContinue(const CloverManager& pManager) const { return _UseItems && ClockToContinue(pManager); }

 private:
  std::optional<Vector2> ChooseAnswer(CloverManager& pManager);
  GameObject* ItemToUse(CloverManager& pManager) const;
  static GameObject* ClockToContinue(const CloverManager& pManager);
  bool PressWhenShown(GameObject* pButton, double pNow);
  void Tap(Engine& pEngine, Vector2 pPoint);

  float _Accuracy;
  Random _Random;
  bool _Replay = true;
  bool _UseItems = false;
  WeakRef<CloverManager> _Manager;
  bool _TurnSeen = false;   // the current answerable turn has been looked at
  double _AnswerAt = -1.0;  // real time at which to tap, or -1
  std::optional<Vector2> _AnswerPoint;
  double _ButtonSeenAt = -1.0;  // when the button we are about to press first showed
  const GameObject* _PendingButton = nullptr;
};

}  // namespace pebble
