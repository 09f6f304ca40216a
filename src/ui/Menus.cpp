// Screens and navigation: one container shown at a time, the menu buttons, and the back action.
#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "platform/core/Trace.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Application.h"
#include "ui/ObjectButton.h"

namespace pebble {

namespace {
void Wire(ObjectButton* pButton, SimpleEvent::Handler pHandler) {
  if (pButton) pButton->OnClicked.Subscribe(std::move(pHandler));
}
void SetActive(GameObject* pObject, bool pActive) {
  if (pObject) pObject->SetActive(pActive);
}
}  // namespace

void CloverManager::ToggleContainer(GameObject* pContainer, bool pEnable) {
  if (_ActiveContainer) _ActiveContainer->SetActive(false);
  _ActiveContainer = pContainer;
  if (!pContainer) return;
  pContainer->transform().SetLocalPosition({0, 0, 5});
  pContainer->SetActive(pEnable);
  if (Trace::Enabled()) Trace::Event("screen").Str("container", pContainer->name()).Bool("active", pEnable).Emit();
}

void CloverManager::SubscribeMenuButtonEvents() {
  Wire(_PauseButton, [this] { PauseClicked(); });
  Wire(_MenuMainStartButton, [this] { MenuMainStartClicked(); });
  Wire(_MenuMainSettingsButton, [this] { SettingsButtonClicked(); });
  Wire(_MenuMainUpgradesButton, [this] { MenuMainUpgradesClicked(); });
  Wire(_MenuMainHighScoreButton, [this] { MenuMainHighScoreClicked(); });
  Wire(_MenuMainRateButton, [this] { MenuMainRateClicked(); });
  Wire(_MenuMainQuitButton, [] { Application::Quit(); });
  Wire(_PauseContinueButton, [this] { PauseContinueClicked(); });
  Wire(_PauseSettingsButton, [this] { SettingsButtonClicked(); });
  Wire(_PauseQuitButton, [this] { PauseQuitClicked(); });
  Wire(_PostGameRetryButton, [this] { PostGameRetryClicked(); });
  Wire(_PostGameMenuButton, [this] { PostGameMenuClicked(); });
  Wire(_PostGameSuccesPlayAgainButton, [this] { PostGameRetryClicked(); });
  Wire(_PostGameSuccesQuitButton, [this] { PostGameMenuClicked(); });
  _ActiveContainer = _MenuMainContainer;
  for (ObjectButton* back : _BackButtons) Wire(back, [this] { BackFunction(); });
  Wire(_TutorialGotItButton, [this] { TutorialGotItButtonClicked(); });
  Wire(_PauseQuitConfirmYes, [this] { PauseQuitConfirmYesClicked(); });
  Wire(_PauseQuitConfirmNo, [this] { PauseQuitConfirmNoClicked(); });
}

// The inventory buttons and the starting time of day are set up with the inventory and day-and-night work.
void CloverManager::InitializeMenu() {}

void CloverManager::MenuMainStartClicked() {
  ToggleContainer(_MenuMainContainer, false);
  StartGame();
}

void CloverManager::MenuMainUpgradesClicked() { ToggleContainer(_UpgradesContainer, true); }
void CloverManager::SettingsButtonClicked() { ToggleContainer(_SettingsContainer, true); }
void CloverManager::MenuMainRateClicked() { ToggleContainer(_AboutContainer, true); }

void CloverManager::MenuMainHighScoreClicked() {
  UpdateHighScoreContainer();
  ToggleContainer(_HighScoreContainer, true);
}

void CloverManager::PauseClicked() {
  if (!_IsPaused && _GameStarted && !_IsShowingStreakWheel) TogglePause(true);
}

void CloverManager::PauseContinueClicked() {
  TogglePause(false);
  ToggleContainer(_PauseContainer, false);
}

void CloverManager::PauseQuitClicked() {
  SetActive(_PauseContainer, false);
  SetActive(_PauseQuitConfirmContainer, true);
}

void CloverManager::PauseQuitConfirmNoClicked() {
  SetActive(_PauseContainer, true);
  SetActive(_PauseQuitConfirmContainer, false);
}

void CloverManager::PauseQuitConfirmYesClicked() {
  StartLevel = false;
  Application::ReloadScene();
}

void CloverManager::PostGameRetryClicked() {
  StartLevel = true;
  Application::ReloadScene();
}

void CloverManager::PostGameMenuClicked() {
  StartLevel = false;
  Application::ReloadScene();
}

void CloverManager::BackFunction() {
  GameObject* active = _ActiveContainer;
  const auto showMenu = [this] { ToggleContainer(_MenuMainContainer, true); };
  const auto resumeFromShop = [this](bool pDelayed) {
    if (pDelayed) {
      StartSequence(DelayedEnableGameInput());
    } else {
      ToggleInGameControls(true);
    }
    ToggleContainer(_UpgradesContainer, false);
    if (_Timer) _Timer->IsPaused = false;
    _IsPaused = false;
  };
  if (!active) return;
  if (active == _AboutContainer) {
    showMenu();
  } else if (active == _MenuMainContainer) {
    // Quitting is the main menu's back action, but never in the middle of a game: the back key during play would
    // otherwise end the application while the menu is only the hidden, last-toggled screen.
    if (_GameStarted && !_GameEnded && !_GameOver) return;
    Application::Quit();
  } else if (active == _UpgradesContainer) {
    if (!_GameStarted) {
      showMenu();
    } else if (_GameOver) {
      ToggleContainer(_PostGameContainer, true);
    } else {
      resumeFromShop(false);
    }
  } else if (active == _PostGameContainer) {
  } else if (active == _PauseContainer) {
    TogglePause(false);
  } else if (active == _SettingsContainer) {
    if (_GameStarted) {
      ToggleContainer(_PauseContainer, true);
    } else {
      showMenu();
    }
  } else if (active == _PurchaseContainer || active == _PurchaseContainerSeperate) {
    if (!_GameStarted) {
      showMenu();
    } else if (_GameOver) {
      ToggleContainer(_PostGameContainer, true);
    } else {
      resumeFromShop(true);
    }
  } else if (active == _HighScoreContainer) {
    if (!_GameStarted) showMenu();
  }
}

}  // namespace pebble
