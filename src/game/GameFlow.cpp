// Game flow: starting a game, the count-in, the cycle of turns, both endings, pause and the per-frame update.
#include "game/Accessibility.h"
#include "game/CloverCamera.h"
#include "game/CloverDrop.h"
#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "game/Rules.h"
#include "game/SequenceNames.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Resources.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Services.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/Time.h"
#include "progress/SaveDataHandler.h"
#include "progress/ServiceIds.h"
#include "sound/AudioManager.h"
#include "sound/CloverAudioHandler.h"
#include "sound/SoundNames.h"
#include "tween/ObjectExtender.h"
#include "ui/ObjectButton.h"

namespace pebble {

namespace {

void SetText(Text* pText, const std::string& pValue) {
  if (pText) pText->SetText(pValue);
}
}  // namespace

// The three sequences run side by side. The first is started under a name, so it can be stopped by
// that name.
void CloverManager::StartGame() {
  Analytics::GameStarted();
  StartSequence(seqname::GameSequence, GameSequence());
  StartSequence(WindSequence());
  StartSequence(StormSpawnSequence());
}

// Runs one game from the count-in to the success results. The other ending comes through
// TimerEnded and WaitForMistake. The turn loop tests _GaveAnswer and _GameComplete but not
// _GameOver, so after a time-up it stays in the same turn, waiting for an answer.
Sequence CloverManager::GameSequence() {
  StopMusic();
  engine().clock().SetTimeScale(1.0f);
  _GameOver = false;
  co_await OfferOwedBonusWheel();

  AudioManager::Of(scene())->PlaySound(SoundName::kBeep, 1.0f, 0.8f);
  SetText(_DebugText, "Ready");
  co_await Wait(1.0f);
  AudioManager::Of(scene())->PlaySound(SoundName::kBeep);
  SetText(_DebugText, "Set");
  co_await Wait(1.0f);
  AudioManager::Of(scene())->PlaySound(SoundName::kBeep, 2.0f, 1.0f);
  SetText(_DebugText, "Go");
  _IsPaused = false;
  _Timer->IsPaused = false;
  // The timer starts at "Go", so the two seconds of count-in cost no playing time.
  _Timer->StartTimer(_D_StartTime);
  ToggleInventoryButtons(true);
  // Set after the timer has started. Update and AwaitingResults act on the time left only while
  // this is true, so a timer that has not been started cannot pass for a time-up.
  _GameStarted = true;
  _GameEnded = false;
  if (sound._WeatherAudioHandler) sound._WeatherAudioHandler->RegisterNewWeatherState(WEATHERSTATE::NORMAL);
  // Stopped by name first, so a soundtrack sequence still running from an earlier game does not
  // play beside the new one.
  StopSequence(seqname::GameSoundtrackSequence);
  StartSequence(seqname::GameSoundtrackSequence, GameSoundtrackSequence());
  StartSequence(DelayedEnableGameInput());
  co_await Wait(1.0f);
  SetText(_DebugText, "");
  _GameOver = false;

  while (!_GameComplete) {
    // Leaves time for the previous answer's animation before BuildTurn replaces the pictures. The
    // first turn waits here too.
    co_await Wait(_CorrectAnswerAnimationTime);
    _CanGiveAnswer = false;
    BuildTurn();
    // Matches the one-second entrance that BuildTurn starts. Change the two together, or answers
    // open while the drops are still arriving.
    co_await Wait(1.0f);
    // Cleared before answers are allowed, otherwise the last turn's answer would end this turn at
    // once.
    _GaveAnswer = false;
    _CanGiveAnswer = true;
    float waitTimer = 0.0f;
    while (true) {
      if (_GaveAnswer || _GameComplete) {
        // The score is compared with the target as a turn ends, so reaching it finishes the
        // current turn and then leaves the outer loop without building another.
        if (_Score >= _D_ScoreToAchieve) _GameComplete = true;
        break;
      }
      waitTimer += engine().clock().deltaTime();
      if (waitTimer > 0.25f) {
        CheckTutorial(_CenterMatch ? TUTORIALSTATE::FIRSTMATCH : TUTORIALSTATE::FIRSTNOMATCH);
        // Makes the hint check run once a turn: a timer at 0.26 drops to about -9999.74 and would
        // need hours to pass 0.25 again.
        waitTimer -= 10000.0f;
      }
      co_await NextFrame();
    }
  }

  // The clover is complete.
  StopSequence(seqname::GameSoundtrackSequence);
  StopMusic();
  ToggleInGameControls(false);
  _GameEnded = true;
  _Timer->IsPaused = true;
  Log::Warning("Game Complete");
  if (_Camera) _Camera->ToggleLevelComplete();
  AudioManager::Of(scene())->PlaySound(SoundName::kPostGameSuccess);
  if (!_FlowerColors.empty()) {
    // The remainder keeps the index inside the list, so with 4 colours flower 9 takes colour 1.
    const Color flower = _FlowerColors[static_cast<size_t>(_CurrentRandomFlowerId) % _FlowerColors.size()];
    for (GameObject* part : _FlowerObjectsToColor) {
      if (Renderer* r = part->GetComponent<Renderer>()) r->material().SetColor(flower);
    }
  }
  for (CloverDrop* leaf : _Drops) {
    if (Renderer* r = leaf->gameObject().GetComponent<Renderer>()) r->SetEnabled(false);
  }
  if (Renderer* r = _CenterDrop->gameObject().GetComponent<Renderer>()) r->SetEnabled(false);
  // Must come before the CompletedCount calls below, which are meant to include this clover: the
  // fourth one gives 4 % 4 == 0 and earns the wheel. The wheel is noted before the celebration's
  // waits, so leaving during them does not lose it.
  SaveDataHandler::AddCompletedClover(_CurrentRandomFlowerId);
  if (Rules::EndsASet(SaveDataHandler::CompletedCount())) NoteBonusWheelEarned();
  SaveDataHandler::SaveSettings();
  Leaderboard::ReportProgress(ServiceIds::Current().achievementCompletedClover, 100.0,
                              [this](bool pOk) { AchievementPost(pOk); });
  Leaderboard::ReportScore(ServiceIds::Current().leaderboardCompletedClovers,
                           static_cast<long>(SaveDataHandler::CompletedCount()),
                           [](bool pOk) { Log::Info(std::string("Score posted: ") + (pOk ? "True" : "False")); });
  if (_FlowerObject) {
    _FlowerObject->SetActive(true);
    // Reduced motion: the same bloom without its wobble and overshoot.
    const bool calm = Accessibility::ReducedMotion();
    ObjectExtender::PlayScaleAnimation(*_FlowerObject, {1.3f, 1.3f, 1.3f}, 18.0f, 0.0f,
                                       calm ? ANIMATIONTYPE::easeOutQuad : ANIMATIONTYPE::easeOutElastic);
    ObjectExtender::PlayLocalMoveAnimation(*_FlowerObject, {0, 0.75f, 0}, 4.0f, 0.0f,
                                           calm ? ANIMATIONTYPE::easeOutSine : ANIMATIONTYPE::easeOutBack);
  }
  co_await Wait(2.0f);

  const int k = SaveDataHandler::CompletedCount();
  if (!Rules::EndsASet(k)) {
    AudioManager::Of(scene())->PlaySound(SoundName::kVoiceCongratulations);
  } else if (engine().random().Range(0, 2) != 0 && k > 4) {
    AudioManager::Of(scene())->PlaySound(SoundName::kVoiceFourCloverBonus);
    co_await SuperRewardSequence();
  } else {
    AudioManager::Of(scene())->PlaySound(SoundName::kVoiceSetComplete);
    co_await Wait(5.0f);
    AudioManager::Of(scene())->PlaySound(SoundName::kVoiceNextSet);
    co_await SuperRewardSequence();
  }

  UpdatePostGame();
  ToggleContainer(ui._PostGameSuccessContainer, true);
  _Timer->gameObject().SetActive(false);
  if (_BarProgressClover) _BarProgressClover->SetActive(false);
  if (_BarProgressBar) _BarProgressBar->SetActive(false);
  co_await Wait(1.0f);
  PlayMusic(SoundName::kMusicGame3);
}

// Silences the game at once but leaves the ending itself to WaitForMistake, because a wrong-answer
// hint may still be showing.
void CloverManager::TimerEnded() {
  StopSequence(seqname::GameSoundtrackSequence);
  StopMusic();
  StartSequence(WaitForMistake());
}

// Holds the results back until the player is done with a wrong-answer hint. It sets _GameOver and
// leaves _GameEnded alone, which GameSequence sets for a completed clover.
Sequence CloverManager::WaitForMistake() {
  while (_CurrentTutorialState == TUTORIALSTATE::WRONGANSWER1 || _CurrentTutorialState == TUTORIALSTATE::WRONGANSWER2) {
    co_await NextFrame();
  }
  ToggleInventoryButtons(false);
  ToggleInGameControls(false);
  Analytics::GameFinished(_Score);
  _GameOver = true;
  for (CloverDrop* leaf : _Drops) {
    ObjectExtender::PlayColorAnimation(leaf->gameObject(), _DropNormalColor, Color(0, 0, 0, 0), "_Color", 1.0f, 0.0f,
                                       ANIMATIONTYPE::linear);
  }
  ObjectExtender::PlayColorAnimation(_CenterDrop->gameObject(), _DropNormalColor, Color(0, 0, 0, 0), "_TintColor", 1.0f,
                                     0.0f, ANIMATIONTYPE::linear);
  SetText(_PostGameResultsNew, "You scored " + std::to_string(_Score) + " points");
  ToggleContainer(ui._PostGameContainer, true);
}

void CloverManager::ToggleInGameControls(bool pEnabled) {
  _CanGiveGameInput = pEnabled;
  ToggleInventoryButtons(pEnabled);
  if (_GoCollider) _GoCollider->gameObject().SetActive(pEnabled);
  if (_PauseButton) _PauseButton->gameObject().SetActive(pEnabled);
}

// Keeps the controls off for the rest of the current frame, so the press that resumes the game is
// not also taken as a move in it.
Sequence CloverManager::DelayedEnableGameInput() {
  co_await NextFrame();
  ToggleInGameControls(true);
}

// Keeps _IsPaused and the timer's own flag equal. Pausing takes the controls away at once, while
// resuming returns them a frame later. The call does nothing while the streak wheel is showing.
void CloverManager::TogglePause(bool pPaused) {
  if (_IsShowingStreakWheel) return;
  TutorialGotItButtonClicked();
  _IsPaused = pPaused;
  _Timer->IsPaused = pPaused;
  if (_IsPaused) {
    ToggleInGameControls(false);
  } else {
    StartSequence(DelayedEnableGameInput());
  }
  ToggleContainer(ui._PauseContainer, _IsPaused);
}

bool CloverManager::AwaitingResults() const {
  // The score and the timer are tested beside the flags because the flags lag: GameSequence
  // notices the target on its next pass, and WaitForMistake may wait on a hint before setting
  // _GameOver.
  const bool ended = _GameComplete || _GameEnded || _GameOver || _Score >= _D_ScoreToAchieve ||
                     (_Timer && _Timer->GetTimeLeft() <= 0.0f);
  return _GameStarted && ended && !(ui._ActiveContainer && ui._ActiveContainer->activeSelf());
}

void CloverManager::Update() {
  // The flag lets this hint be checked once, the first time a running game has 20 seconds or less
  // left.
  if (!_CheckedTimeCritical && _Timer && _Timer->GetTimeLeft() <= 20.0f && _GameStarted && !_GameEnded) {
    CheckTutorial(TUTORIALSTATE::FIRSTTIMECRITICAL);
    _CheckedTimeCritical = true;
  }
  // Between a game's end and its results the back key does nothing: there is no game left to pause, and the hidden
  // screen it would go back from is the main menu's (quit) or the pause screen's (a revived clock).
  const bool backWaits = engine().input().GetKeyDown(KeyCode::ESCAPE) && AwaitingResults();
  // When backWaits is true, HandleScreenKeys is not called in this frame, and the pause branch
  // below is skipped as well.
  const bool screenTookKey =
      backWaits || HandleScreenKeys();  // menus, shown screens, the window's focus (ui/Menus.cpp)
  if (!screenTookKey && engine().input().GetKeyDown(KeyCode::ESCAPE) && _GameStarted) {
    if (!_GameEnded && !_GameOver && _CanGiveAnswer) TogglePause(!_IsPaused);
    // Reads the flag as TogglePause left it: a press that pauses stops here, while one that
    // resumes goes on to BackFunction.
    if (!_IsPaused) BackFunction();
  }
  HandlePointerInput();
}

}  // namespace pebble
