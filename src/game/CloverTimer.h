// The game clock: counts a game's seconds down to zero and raises OnTimerEnded when they have run out.
//
// The time shows on a text and a watch; the last 30 seconds tick louder and louder, with one spoken warning.
// OnTimerEnded comes one frame (plus any pause) after the clock reached 0.
//
// It knows nothing of the game: the controller starts and pauses it and subscribes to its end; answers and
// boosters change its time with AddTime. Text and hands are scene references and may be left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"

namespace pebble {

class GameObject;
class Text;

using OnTimerEndedHandler = std::function<void()>;

// The end event: handlers run in subscription order. Add returns a number that Remove takes to unsubscribe one.
class OnTimerEndedEvent {
 public:
  int Add(OnTimerEndedHandler pHandler);
  void push_back(OnTimerEndedHandler pHandler) { Add(std::move(pHandler)); }
  void Remove(int pSubscription);
  size_t size() const { return _Handlers.size(); }
  bool empty() const { return _Handlers.empty(); }
  void Raise() const;

 private:
  struct Handler {
    int id;
    OnTimerEndedHandler call;
  };
  std::vector<Handler> _Handlers;
  int _NextId = 1;
};

class CloverTimer : public Component {
 public:
  void StartTimer(int32_t pStartTime);
  // Small changes, and every forced one, land at once; a large gain is counted on second by second.
  void AddTime(int32_t pSeconds, bool pForce);
  float GetTimeLeft() const { return _Value; }
  void UpdateWatchState(float pSecondsLeft);

  // The whole seconds a time shows as: halves round away from zero.
  static int32_t WholeSeconds(float pSeconds);

  OnTimerEndedEvent OnTimerEnded;
  Text* _TimerText = nullptr;
  float _Value = 0.0f;
  bool IsPaused = false;
  GameObject* _MinuteWijzer = nullptr;
  GameObject* _SecondWijzer = nullptr;
  int32_t _PrevTime = -1;
  int32_t _SecondsToCount = 0;
  float _LastTimeSinceTimeWarning = 0.0f;

 private:
  Sequence CountDownSequence();
  Sequence AddTimeAnimation(int32_t pSecondsAdded);
};

}  // namespace pebble
