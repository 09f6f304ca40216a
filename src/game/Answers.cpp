// Answer handling and scoring: taps on leaves, the GO button, and what a right or wrong answer does.
#include <algorithm>

#include "game/CloverDrop.h"
#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "game/Rules.h"
#include "platform/Engine.h"
#include "platform/canvas/Graphic.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "sound/AudioManager.h"
#include "sound/SoundNames.h"

namespace pebble {

// Turns a tap on a leaf or on GO into a verdict and applies it to the streak, multiplier, clover
// size, timer and score. HandlePointerInput and GoButtonClicked drop input while no answer can be
// given, then the choice is compared with _CurrentCorrectAnswer, where -1 makes GO right, and a
// right or wrong sequence starts. CorrectAnswer raises the streak before it derives the multiplier
// and pays through UpdateScore. WrongAnswer resets both and takes time and size, but no points.
void CloverManager::HandlePointerInput() {
  if (_GameOver || _GameComplete || !_CanGiveGameInput) return;
  // Keeps leaf taps blocked for about 0.1 s after the tutorial panel hides. It runs before the
  // answer checks below, so the countdown goes on while no answer can be given.
  if (ui._TutorialParent && ui._TutorialParent->activeSelf()) {
    tutorialActiveCounter = 0.1f;
  } else {
    tutorialActiveCounter = std::max(0.0f, tutorialActiveCounter - engine().clock().deltaTime());
  }
  if (_IsShowingStreakWheel || !_CanGiveAnswer || _GaveAnswer) return;
  // In the FIRSTMATCH state a leaf can be tapped even with the panel open.
  if (tutorialActiveCounter > 0.01f && _CurrentTutorialState != TUTORIALSTATE::FIRSTMATCH) return;
  if (!engine().input().GetPointerDown()) return;
  Camera* camera = Camera::main(scene());
  if (!camera) return;
  const std::vector<RaycastHit> hits =
      Physics::RaycastAll(scene(), camera->ScreenPointToRay(engine().input().pointerPosition));
  // One tap, one verdict: the nearest leaf under the finger takes it.
  for (const RaycastHit& hit : hits) {
    if (CloverDrop* drop = hit.collider->gameObject().GetComponent<CloverDrop>()) {
      ChooseDrop(drop);
      return;
    }
  }
}

void CloverManager::ChooseDrop(CloverDrop* pDrop) {
  TutorialGotItButtonClicked();
  if (pDrop->ID == _CurrentCorrectAnswer) {
    StartSequence(CorrectDropAnimation(pDrop));
  } else {
    StartSequence(WrongDropAnimation(pDrop));
  }
}

void CloverManager::GoButtonClicked() {
  if (_GameOver || _GameComplete || !_CanGiveGameInput || !_CanGiveAnswer || _GaveAnswer || _IsShowingStreakWheel) {
    return;
  }
  TutorialGotItButtonClicked();
  // Holding left Control makes GO count as right whatever the answer is.
  if (_CurrentCorrectAnswer == -1 || engine().input().GetKey(KeyCode::LEFTCONTROL)) {
    StartSequence(CorrectDropAnimation(nullptr));
  } else {
    StartSequence(WrongDropAnimation(nullptr));
  }
}

void CloverManager::CorrectAnswer(bool pAddTime) {
  AudioManager::Of(scene())->PlaySound(SoundName::kCorrect);
  AudioManager::Of(scene())->PlaySound(SoundName::kCorrect2);
  ++_Streak;
  CheckStreak();

  const int s = _Streak;
  if (s < Rules::kStreakPerMultiplier) {
    _CurrentScoreMultiplier = 1;
    if (_StreakMultiplierDisplay) {
      _StreakMultiplierDisplay->SetText("");
      _StreakMultiplierDisplay->gameObject().SetActive(false);
    }
  } else {
    const int multiplier = Rules::PointsMultiplier(s);
    const std::string text = multiplier == 2   ? "DOUBLE POINTS"
                             : multiplier == 3 ? "TRIPLE POINTS"
                                               : "POINTS X " + std::to_string(multiplier);
    if (_StreakMultiplierDisplay) {
      // Compared before the text is replaced, so the blink starts when the multiplier changes, not
      // on each answer that keeps it.
      if (_StreakMultiplierDisplay->text() != text) StartSequence(BlinkPointMultiplierText());
      _StreakMultiplierDisplay->SetText(text);
      _StreakMultiplierDisplay->gameObject().SetActive(true);
    }
    _CurrentScoreMultiplier = multiplier;
  }

  const auto growthStep = [this] {
    // Growth weakens as _CurrentMultiplier rises. With influences of 0.1 (max), 0.02 (min) and
    // 0.05 (multiplier), a multiplier of 1 gives 1.1 × 0.95 = 1.045, while 2 gives 0.99, which the
    // clamp lifts to 1.02, so a right answer still grows the clover.
    return std::clamp((1.0f + _D_MaxScaleInfluence) * (1.0f - _CurrentMultiplier * _D_ScaleMultiplierInfluence),
                      1.0f + _D_MinScaleInfluence, 1.0f + _D_MaxScaleInfluence);
  };
  int basePoints;
  if (_IsNight) {
    ScaleClover(growthStep());
    if (pAddTime) _Timer->AddTime(_D_TimeToAddNight, true);
    basePoints = _D_ScoreToAddNight;
  } else {
    ScaleClover(growthStep());
    ScaleClover(growthStep());
    if (pAddTime) _Timer->AddTime(_D_TimeToAddDay, true);
    basePoints = _D_ScoreToAddDay;
  }
  UpdateScore(basePoints * _CurrentScoreMultiplier);
}

void CloverManager::WrongAnswer() {
  AudioManager::Of(scene())->PlaySound(SoundName::kWrong);
  AudioManager::Of(scene())->PlaySound(SoundName::kVoiceWrongMatch);
  if (_StreakMultiplierDisplay) _StreakMultiplierDisplay->gameObject().SetActive(false);
  _Streak = 0;
  _CurrentScoreMultiplier = 1;
  const auto shrinkStep = [this] {
    // The mirror of the growth step: with the same numbers a multiplier of 1 gives 0.9 × 1.05 =
    // 0.945, and 2 gives 0.99, held down to 0.98 so that the clover still shrinks.
    return std::clamp((1.0f - _D_MaxScaleInfluence) * (1.0f + _CurrentMultiplier * _D_ScaleMultiplierInfluence),
                      1.0f - _D_MaxScaleInfluence, 1.0f - _D_MinScaleInfluence);
  };
  ScaleClover(shrinkStep());
  if (!_IsNight) ScaleClover(shrinkStep());
  _Timer->AddTime(_IsNight ? -_D_TimeToSubtractNight : -_D_TimeToSubtractDay, true);
}

void CloverManager::UpdateScore(int pDelta) {
  ShowScoreBurst(pDelta);
  // The score stops at 0, though the burst shows the full delta: -50 on a score of 30 shows -50
  // and leaves 0.
  _Score = std::max(0, _Score + pDelta);
  if (_ScoreDisplayNew) {
    _ScoreDisplayNew->SetText("Score: " + std::to_string(_Score) + "\nStreak: " + std::to_string(_Streak));
  }
  if (_BarProgressBar) {
    if (Image* bar = _BarProgressBar->GetComponent<Image>()) {
      // Divided as floats, since 50 of 200 would be 0 in integers instead of 0.25.
      bar->SetFillAmount(static_cast<float>(_Score) / static_cast<float>(_D_ScoreToAchieve));
    }
  }
}

void CloverManager::ShowScoreBurst(int pScore) {
  if (pScore == 0 || !_ScoreAddBurstDisplay) return;
  if (pScore > 0) {
    _ScoreAddBurstDisplay->color = Color(0, 1, 0, 1);
    _ScoreAddBurstDisplay->SetText("+" + std::to_string(pScore));
  } else {
    _ScoreAddBurstDisplay->color = Color(1, 0, 0, 1);
    _ScoreAddBurstDisplay->SetText(std::to_string(pScore));
  }
}

// Ten rounds of 0.2 s, about 2 s in all, ending on red. The display is used unchecked, so start
// this only when it exists.
Sequence CloverManager::BlinkPointMultiplierText() {
  for (int i = 0; i < 10; ++i) {
    _StreakMultiplierDisplay->color = Color(0, 1, 0, 1);
    co_await Wait(0.1f);
    _StreakMultiplierDisplay->color = Color(1, 0, 0, 1);
    co_await Wait(0.1f);
  }
}

}  // namespace pebble
