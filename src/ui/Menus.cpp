// Screens and navigation: one container shown at a time, the menu buttons, the settings, and the back action.
#include <algorithm>
#include <cstdio>
#include <string>

#include "game/Accessibility.h"
#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "game/SequenceNames.h"
#include "game/SettingsKeys.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Application.h"
#include "platform/services/Browser.h"
#include "platform/storage/SettingsStore.h"
#include "progress/SaveDataHandler.h"
#include "sound/MusicVolume.h"
#include "ui/ObjectButton.h"
#include "ui/ServiceScreens.h"
#include "ui/TextSize.h"

namespace pebble {

namespace {

// The pages the settings and about screens open: configuration, not game rules.
constexpr const char* kPrivacyPage = "https://pebbleton.example/privacy";
constexpr const char* kSocialPage = "https://pebbleton.example/community";
constexpr const char* kStudioSite = "https://quenwick.example/";
constexpr const char* kStorePage = "https://pebbleton.example/store";
constexpr const char* kComposerSite = "https://aldous.example/";
constexpr const char* kArtistSite = "https://tessaly.example/";

void SetActive(GameObject* pObject, bool pActive) {
  if (pObject) pObject->SetActive(pActive);
}

void SetText(Text* pText, const std::string& pValue) {
  if (pText) pText->SetText(pValue);
}

std::string Percent(int pValue) { return std::to_string(pValue) + "%"; }

void OpenPage(Engine& pEngine, const char* pAddress) { Browser::OpenURL(pEngine, pAddress); }

void QuitApplication(Engine& pEngine, const char* pWhy) {
  if (Trace::Enabled()) Trace::Event("quit").Str("by", pWhy).Emit();
  Application::Quit(pEngine);
}

void Reload(Engine& pEngine) {
  if (Trace::Enabled()) Trace::Event("reload").Bool("StartLevel", CloverManager::StartLevel).Emit();
  Application::ReloadScene(pEngine);
}

// A two-way row of the settings screen, kept as 0 or 1 under its key; its button reads "NAME ON" or "NAME OFF" (or
// its own two words).
struct OnOffRow {
  std::string_view key;
  int byDefault;
  const char* name;
  const char* onWord = " ON";
  const char* offWord = " OFF";
  bool On() const { return SettingsStore::Current().GetInt(key, byDefault) == 1; }
  std::string Label(bool pOn) const { return std::string(name) + (pOn ? onWord : offWord); }
  // Stores the other value and gives the button's new text.
  std::string Flip() const {
    const bool on = !On();
    SettingsStore::Current().SetInt(key, on ? 1 : 0);
    return Label(on);
  }
};
constexpr OnOffRow kCaptionsRow{SettingsKey::kCaptions, 1, "CAPTIONS"};
constexpr OnOffRow kMotionRow{SettingsKey::kReducedMotion, 0, "REDUCED MOTION"};
constexpr OnOffRow kTextSizeRow{SettingsKey::kTextSize, 0, "TEXT SIZE", " LARGE", " NORMAL"};

}  // namespace

void CloverManager::ToggleContainer(GameObject* pContainer, bool pEnable) {
  if (ui._ActiveContainer) ui._ActiveContainer->SetActive(false);
  ui._ActiveContainer = pContainer;
  if (!pContainer) return;
  pContainer->transform().SetLocalPosition({0, 0, 5});
  pContainer->SetActive(pEnable);
  if (Trace::Enabled()) Trace::Event("screen").Str("container", pContainer->name()).Bool("active", pEnable).Emit();
}

void CloverManager::SubscribeMenuButtonEvents() {
  Wire(_PauseButton, [this] { PauseClicked(); });
  Wire(ui._MenuMainStartButton, [this] { MenuMainStartClicked(); });
  Wire(ui._MenuMainSettingsButton, [this] { SettingsButtonClicked(); });
  Wire(ui._MenuMainUpgradesButton, [this] { MenuMainUpgradesClicked(); });
  Wire(ui._MenuMainHighScoreButton, [this] { MenuMainHighScoreClicked(); });
  Wire(ui._MenuMainRateButton, [this] { MenuMainRateClicked(); });
  Wire(ui._MenuMainQuitButton, [this] { QuitApplication(engine(), "button"); });
  Wire(ui._PauseContinueButton, [this] { PauseContinueClicked(); });
  Wire(ui._PauseSettingsButton, [this] { SettingsButtonClicked(); });
  Wire(ui._PauseQuitButton, [this] { PauseQuitClicked(); });
  Wire(ui._PostGameRetryButton, [this] { PostGameRetryClicked(); });
  Wire(ui._PostGameMenuButton, [this] { PostGameMenuClicked(); });
  Wire(ui._SettingsVolumeDown, [this] { SettingsVolumeDownClicked(); });
  Wire(ui._SettingsVolumeUp, [this] { SettingsVolumeUpClicked(); });
  Wire(ui._SettingsSocialButton, [this] { SettingsSocialClicked(); });
  Wire(ui._MusicSettingsVolumeDown, [this] { MusicSettingsVolumeDownClicked(); });
  Wire(ui._MusicSettingsVolumeUp, [this] { MusicSettingsVolumeUpClicked(); });
  Wire(ui._SettingsPrivacyButton, [this] { SettingsPrivacyClicked(); });
  Wire(ui._SettingsQualityButton, [this] { SettingsQualityClicked(); });
  Wire(ui._SettingsCaptionsButton, [this] { SettingsCaptionsClicked(); });
  Wire(ui._SettingsMotionButton, [this] { SettingsMotionClicked(); });
  Wire(ui._SettingsTextSizeButton, [this] { SettingsTextSizeClicked(); });
  Wire(ui._PostGameSuccesPlayAgainButton, [this] { PostGameRetryClicked(); });
  Wire(ui._PostGameSuccesQuitButton, [this] { PostGameMenuClicked(); });
  ui._ActiveContainer = ui._MenuMainContainer;
  for (ObjectButton* back : ui._BackButtons) Wire(back, [this] { BackFunction(); });
  Wire(ui._TutorialGotItButton, [this] { TutorialGotItButtonClicked(); });
  Wire(ui._PauseQuitConfirmYes, [this] { PauseQuitConfirmYesClicked(); });
  Wire(ui._PauseQuitConfirmNo, [this] { PauseQuitConfirmNoClicked(); });
  Wire(ui._PebbletonButton, [this] { AboutPebbletonClicked(); });
  Wire(ui._AboutQuenwickButton, [this] { AboutQuenwickClicked(); });
  Wire(ui._AboutRateButton, [this] { AboutRateClicked(); });
  Wire(ui._AboutAldousButton, [this] { AboutAldousClicked(); });
  Wire(ui._TessalyButton, [this] { TessalyClicked(); });
}

void CloverManager::InitializeMenu() {
  int t = _D_StartDayTime;
  if (t >= 86400) t -= 86400;
  _IsNight = t < 21600 || t > 79200;
  if (weather._DirectionalLight) {
    if (Light* light = weather._DirectionalLight->GetComponent<Light>()) light->color = GetLightColorFromTime(t);
  }
  // hh:mm:ss without its last three characters.
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
  std::string shown(clock);
  SetText(weather._DayTimeDisplayNew, shown.substr(0, shown.size() - 3));

  // The toggles say what is stored from the start, not what the scene wrote into them (a player who switched the
  // hints off would otherwise read "TUTORIAL ON" until pressing it).
  SettingsStore& settings = SettingsStore::Current();
  SetText(ui._SettingsSocialDisplay,
          settings.GetInt(SettingsKey::kAutoLogin, 1) == 1 ? "AUTO LOGIN ON" : "AUTO LOGIN OFF");
  SetText(ui._SettingsQualityDisplay,
          settings.GetString(SettingsKey::kQuality, "auto") == "sharp" ? "QUALITY SHARP" : "QUALITY AUTO");
  SetText(ui._SettingsCaptionsDisplay, kCaptionsRow.Label(kCaptionsRow.On()));
  SetText(ui._SettingsMotionDisplay, kMotionRow.Label(kMotionRow.On()));
  SetText(ui._SettingsTextSizeDisplay, kTextSizeRow.Label(kTextSizeRow.On()));
}

void CloverManager::MenuMainStartClicked() {
  ToggleContainer(ui._MenuMainContainer, false);
  StartGame();
}

void CloverManager::MenuMainUpgradesClicked() { ToggleContainer(ui._UpgradesContainer, true); }
void CloverManager::SettingsButtonClicked() { ToggleContainer(ui._SettingsContainer, true); }
void CloverManager::MenuMainRateClicked() { ToggleContainer(ui._AboutContainer, true); }

void CloverManager::MenuMainHighScoreClicked() {
  UpdateHighScoreContainer();
  ToggleContainer(ui._HighScoreContainer, true);
}

void CloverManager::PauseClicked() {
  if (!_IsPaused && _GameStarted && !_IsShowingStreakWheel) TogglePause(true);
}

void CloverManager::PauseContinueClicked() {
  TogglePause(false);
  ToggleContainer(ui._PauseContainer, false);
}

void CloverManager::PauseQuitClicked() {
  SetActive(ui._PauseContainer, false);
  SetActive(ui._PauseQuitConfirmContainer, true);
}

void CloverManager::PauseQuitConfirmNoClicked() {
  SetActive(ui._PauseContainer, true);
  SetActive(ui._PauseQuitConfirmContainer, false);
}

void CloverManager::PauseQuitConfirmYesClicked() {
  StartLevel = false;
  Reload(engine());
}

void CloverManager::PostGameRetryClicked() {
  StartLevel = true;
  Reload(engine());
}

void CloverManager::PostGameMenuClicked() {
  StartLevel = false;
  Reload(engine());
}

// ---- Settings.

void CloverManager::SettingsVolumeUpClicked() {
  SaveDataInfo& data = *SaveDataHandler::Data;
  data.VolumeBackground = std::clamp(data.VolumeBackground + 1, 0, 100);
  SetText(ui._SettingsVolumeDisplayNew, Percent(data.VolumeBackground));
  SaveDataHandler::SaveSettings();
}

void CloverManager::SettingsVolumeDownClicked() {
  SaveDataInfo& data = *SaveDataHandler::Data;
  data.VolumeBackground = std::clamp(data.VolumeBackground - 1, 0, 100);
  SetText(ui._SettingsVolumeDisplayNew, Percent(data.VolumeBackground));
  SaveDataHandler::SaveSettings();
}

void CloverManager::MusicSettingsVolumeUpClicked() {
  SettingsStore& settings = SettingsStore::Current();
  if (!settings.HasKey(SettingsKey::kMusicVolume))
    settings.SetInt(SettingsKey::kMusicVolume, SettingsKey::kMusicVolumeDefault);
  const int v = std::min(StoredMusicVolume() + 1, 100);
  SetText(ui._MusicSettingsVolumeDisplayNew, Percent(v));
  if (sound._MusicAudioSource) sound._MusicAudioSource->volume = static_cast<float>(v) * 0.01f;
  settings.SetInt(SettingsKey::kMusicVolume, v);
}

void CloverManager::MusicSettingsVolumeDownClicked() {
  SettingsStore& settings = SettingsStore::Current();
  if (!settings.HasKey(SettingsKey::kMusicVolume))
    settings.SetInt(SettingsKey::kMusicVolume, SettingsKey::kMusicVolumeDefault);
  const int v = std::max(StoredMusicVolume() - 1, 0);
  SetText(ui._MusicSettingsVolumeDisplayNew, Percent(v));
  if (sound._MusicAudioSource) sound._MusicAudioSource->volume = static_cast<float>(v) * 0.01f;
  settings.SetInt(SettingsKey::kMusicVolume, v);
}

// Only the setting changes: the next scene start signs in or not.
void CloverManager::SettingsSocialClicked() {
  SettingsStore& settings = SettingsStore::Current();
  const bool wasOn = settings.GetInt(SettingsKey::kAutoLogin, 1) == 1;
  settings.SetInt(SettingsKey::kAutoLogin, wasOn ? 0 : 1);
  SetText(ui._SettingsSocialDisplay, wasOn ? "AUTO LOGIN OFF" : "AUTO LOGIN ON");
}

void CloverManager::SettingsPrivacyClicked() { OpenPage(engine(), kPrivacyPage); }

// The window reads it within a couple of seconds.
void CloverManager::SettingsQualityClicked() {
  SettingsStore& settings = SettingsStore::Current();
  const bool wasSharp = settings.GetString(SettingsKey::kQuality, "auto") == "sharp";
  settings.SetString(SettingsKey::kQuality, wasSharp ? "auto" : "sharp");
  SetText(ui._SettingsQualityDisplay, wasSharp ? "QUALITY AUTO" : "QUALITY SHARP");
}

void CloverManager::SettingsCaptionsClicked() { SetText(ui._SettingsCaptionsDisplay, kCaptionsRow.Flip()); }
void CloverManager::SettingsMotionClicked() { SetText(ui._SettingsMotionDisplay, kMotionRow.Flip()); }
// At once, over every screen: the one the player is reading grows as they press.
void CloverManager::SettingsTextSizeClicked() {
  SetText(ui._SettingsTextSizeDisplay, kTextSizeRow.Flip());
  ApplyTextSize(gameObject().scene());
}

// ---- About.

void CloverManager::AboutPebbletonClicked() { OpenPage(engine(), kSocialPage); }
void CloverManager::AboutQuenwickClicked() { OpenPage(engine(), kStudioSite); }
void CloverManager::AboutRateClicked() { OpenPage(engine(), kStorePage); }
void CloverManager::AboutAldousClicked() { OpenPage(engine(), kComposerSite); }
void CloverManager::TessalyClicked() { OpenPage(engine(), kArtistSite); }

// ---- Back.

void CloverManager::BackFunction() {
  GameObject* active = ui._ActiveContainer;
  if (!active) return;
  // The row of the back table that applied, for the trace.
  const auto applied = [active](int pRow, const char* pAction) {
    if (Trace::Enabled()) {
      Trace::Event("back").Str("container", active->name()).Int("row", pRow).Str("action", pAction).Emit();
    }
  };
  const auto showMenu = [this] { ToggleContainer(ui._MenuMainContainer, true); };
  const auto resumeFromShop = [this](bool pDelayed) {
    if (pDelayed) {
      StartSequence(DelayedEnableGameInput());
    } else {
      ToggleInGameControls(true);
    }
    ToggleContainer(ui._UpgradesContainer, false);
    if (_Timer) _Timer->IsPaused = false;
    _IsPaused = false;
  };
  if (active == ui._AboutContainer) {
    applied(1, "menu");
    showMenu();
  } else if (active == ui._MenuMainContainer) {
    // Quitting is the main menu's back action, but never in the middle of a game: the back key during play would
    // otherwise end the application while the menu is only the hidden, last-toggled screen.
    if (_GameStarted && !_GameEnded && !_GameOver) return;
    applied(2, "quit");
    QuitApplication(engine(), "back");
  } else if (active == ui._UpgradesContainer) {
    if (!_GameStarted) {
      applied(3, "menu");
      showMenu();
    } else if (_GameOver) {
      applied(4, "time-up");
      ToggleContainer(ui._PostGameContainer, true);
    } else {
      applied(5, "resume");
      resumeFromShop(false);
    }
  } else if (active == ui._PostGameContainer) {
    applied(6, "nothing");
  } else if (active == ui._PauseContainer) {
    applied(7, "unpause");
    TogglePause(false);
  } else if (active == ui._SettingsContainer) {
    if (_GameStarted) {
      applied(8, "pause");
      ToggleContainer(ui._PauseContainer, true);
    } else {
      applied(9, "menu");
      showMenu();
    }
  } else if (active == ui._PurchaseContainer || active == ui._PurchaseContainerSeperate) {
    if (!_GameStarted) {
      applied(10, "menu");
      showMenu();
    } else if (_GameOver) {
      applied(11, "time-up");
      ToggleContainer(ui._PostGameContainer, true);
    } else {
      applied(12, "resume-next-frame");
      resumeFromShop(true);
    }
  } else if (active == ui._HighScoreContainer) {
    if (!_GameStarted) {
      applied(13, "menu");
      showMenu();
    } else {
      applied(14, "nothing");
    }
  } else {
    applied(15, "nothing");
  }
}

bool CloverManager::HandleScreenKeys() {
  // Leaving the window pauses a running game as its pause button would, and it stays paused until resumed. The
  // count-in and the wheels allow no pause, so the pause waits for the first frame that does: otherwise the game
  // would go on without the player once they end.
  const bool running =
      IsSequenceRunning(seqname::GameSequence) && !_GameEnded && !_GameOver && !_GameComplete && !_IsPaused;
  if (engine().input().focusLost) _PauseOnceAllowed = true;
  if (!running) {
    _PauseOnceAllowed = false;
  } else if (_PauseOnceAllowed && _GameStarted && !_IsShowingStreakWheel && _PauseButton &&
             _PauseButton->gameObject().activeInHierarchy()) {
    _PauseOnceAllowed = false;
    PauseClicked();
  }
  if (!engine().input().GetKeyDown(KeyCode::ESCAPE)) return false;
  // The leaderboard service's screen lies over everything and closes itself on this key.
  if (progress._ServiceScreen && progress._ServiceScreen->IsShowing()) return true;
  // Back from the quit question is "no": the pause screen comes back.
  if (ui._PauseQuitConfirmContainer && ui._PauseQuitConfirmContainer->activeSelf()) {
    PauseQuitConfirmNoClicked();
    return true;
  }
  // A screen that is up, a menu or one shown during a game, follows the back table: settings opened from the pause
  // screen go back to it rather than into the game. Hidden, the game's own back key rules apply.
  if (ui._ActiveContainer && ui._ActiveContainer->activeSelf()) {
    BackFunction();
    return true;
  }
  return false;
}

}  // namespace pebble
