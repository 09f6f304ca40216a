// The game clock: counts a game's seconds down to zero and raises OnTimerEnded when they have run out.
//
// The time shows on a text and a watch; the last 30 seconds tick louder and louder, with one spoken warning.
// OnTimerEnded comes one frame (plus any pause) after the clock reached 0.
//
// It knows nothing of the game: the controller starts and pauses it and subscribes to its end; answers and
// boosters change its time with AddTime. Text and hands are scene references and may be left out.
#pragma once

#include <cstdint>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace pebble {

class GameObject;
class Text;

class CloverTimer : public Component {
 public:
  void StartTimer(int32_t pStartTime);
  // Small changes, and every forced one, land at once; a large gain is counted on second by second.
  void AddTime(int32_t pSeconds, bool pForce);
  float GetTimeLeft() const { return _Value; }
  void UpdateWatchState(float pSecondsLeft);

  // The whole seconds a time shows as: halves round away from zero.
  static int32_t WholeSeconds(float pSeconds);

  SimpleEvent OnTimerEnded;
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
