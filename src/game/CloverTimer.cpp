#include "game/CloverTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "game/SequenceNames.h"
#include "platform/Engine.h"
#include "platform/canvas/Graphic.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "sound/AudioManager.h"
#include "sound/SoundNames.h"

namespace pebble {

namespace {

// Minutes, a colon, at least two digits of seconds ("00" formatting keeps a minus sign in front).
std::string FormatClock(int32_t pSeconds) {
  const int32_t minutes = pSeconds / 60;
  const int32_t seconds = pSeconds - 60 * minutes;
  std::string digits = std::to_string(std::abs(seconds));
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return std::to_string(minutes) + ":" + (seconds < 0 ? "-" : "") + digits;
}

float Lerp(float pFrom, float pTo, float pT) { return pFrom + (pTo - pFrom) * std::clamp(pT, 0.0f, 1.0f); }

}  // namespace

int32_t CloverTimer::WholeSeconds(float pSeconds) { return static_cast<int32_t>(std::lround(pSeconds)); }

void CloverTimer::StartTimer(int32_t pStartTime) {
  _Value = static_cast<float>(pStartTime);
  StartSequence(CountDownSequence());
}

void CloverTimer::AddTime(int32_t pSeconds, bool pForce) {
  if (std::abs(pSeconds) < 30 || pForce) {
    _Value = std::max(0.0f, _Value + static_cast<float>(pSeconds));
    _PrevTime = WholeSeconds(_Value);  // the jump itself makes no tick
    return;
  }
  // The seconds not yet counted stay in _SecondsToCount, so a restart only adds to them.
  StopSequence(seqname::AddTimeAnimation);
  StartSequence(seqname::AddTimeAnimation, AddTimeAnimation(pSeconds));
}

Sequence CloverTimer::CountDownSequence() {
  bool runOut = false;
  std::string previousText;
  for (;;) {
    if (runOut) {
      OnTimerEnded.Raise();
      co_return;
    }
    _Value -= engine().clock().deltaTime();
    const int32_t s = WholeSeconds(_Value);
    if (_Value < 30.0f) {
      if (s == 29 && engine().clock().timeSinceLevelLoad() > _LastTimeSinceTimeWarning + 10.0f) {
        _LastTimeSinceTimeWarning = engine().clock().timeSinceLevelLoad();
        AudioManager::Of(scene())->PlaySound(SoundName::kVoiceWatchYourTime);
      }
      if (s != _PrevTime) AudioManager::Of(scene())->PlaySound(SoundName::kClock, 1.0f, (30.0f - _Value) * 0.03f);
      _PrevTime = s;
    }
    std::string text = FormatClock(s);
    if (_TimerText != nullptr) _TimerText->SetText(text);
    if (text != previousText) UpdateWatchState(_Value);
    previousText = std::move(text);
    if (_Value < 0.0f) {
      _Value = 0.0f;
      if (_TimerText != nullptr) _TimerText->SetText("0:00");
      runOut = true;
    }

    co_await NextFrame();
    if (IsPaused) {
      while (IsPaused) co_await NextFrame();
      // The frame that unpaused is not counted: the clock goes on one frame later.
      co_await NextFrame();
    }
  }
}

Sequence CloverTimer::AddTimeAnimation(int32_t pSecondsAdded) {
  _SecondsToCount += pSecondsAdded;
  int32_t c = 0;
  while (_SecondsToCount > 0) {
    c += 1;
    _Value = std::max(0.0f, _Value + 1.0f);
    _PrevTime = WholeSeconds(_Value);
    if (_SecondsToCount % 4 == 0)
      AudioManager::Of(scene())->PlaySound(SoundName::kClock, 1.0f + 0.03f * static_cast<float>(c));
    co_await Wait(0.05f);
    _SecondsToCount -= 1;
  }
}

void CloverTimer::UpdateWatchState(float /*pSecondsLeft*/) {
  // The hands follow the whole seconds of _Value itself, as the text does; Euler (270, 180, 0) is zero.
  const int32_t s = WholeSeconds(_Value);
  if (_MinuteWijzer != nullptr) {
    const int minutes = s / 60;  // the hand steps once a minute
    const float y = Lerp(180.0f, 540.0f, static_cast<float>(minutes) / 60.0f);
    _MinuteWijzer->transform().SetLocalEulerAngles(Vector3(270.0f, y, 0.0f));
  }
  if (_SecondWijzer != nullptr) {
    const float y = Lerp(180.0f, 540.0f, static_cast<float>(s % 60) / 60.0f);
    _SecondWijzer->transform().SetLocalEulerAngles(Vector3(270.0f, y, 0.0f));
  }
}

}  // namespace pebble
