// The controller's defaults, its class-wide state and the start-up sequence that assembles a game from the scene.
#include "game/CloverManager.h"

#include "game/CloverDrop.h"
#include "game/CloverTimer.h"
#include "game/Rules.h"
#include "game/SettingsKeys.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Resources.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Application.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/Time.h"
#include "progress/SaveDataHandler.h"
#include "sound/MusicVolume.h"
#include "sound/SoundNames.h"
#include "ui/ObjectButton.h"

namespace pebble {

// These outlive the controller, so a start-up after a scene reload can tell itself from the first
// one. IsFirstBoot is read at several points of StartupSequence and is cleared there after the
// last of them.
bool CloverManager::IsFirstBoot = true;
bool CloverManager::StartLevel = false;
bool CloverManager::SOCIAL_TRIEDLOGGINGIN = false;
bool CloverManager::SOCIAL_CONNECTED = false;
bool CloverManager::PlayIntro = true;
std::string CloverManager::FACEBOOK_APP_ID = "pebbleton-share";
std::string CloverManager::FACEBOOK_URL = "https://www.facebook.com/dialog/feed";

// PlayIntro and the two share settings keep their values, so a run started without the intro stays
// without it.
void CloverManager::ResetClassWideState() {
  IsFirstBoot = true;
  StartLevel = false;
  SOCIAL_TRIEDLOGGINGIN = false;
  SOCIAL_CONNECTED = false;
  BonusWheelSpun.clear();
}

CloverManager::CloverManager() {
  std::vector<int> first;
  // Both ends are included, so pool 0 begins with ten ids.
  for (int id = 1000; id <= 1009; ++id) first.push_back(id);
  _KristalMap.push_back(std::move(first));
}

// The sequence can suspend at the logo, so the steps after it may run in later frames than Start
// itself.
void CloverManager::Start() { StartSequence(StartupSequence()); }

Sequence CloverManager::StartupSequence() {
  SettingsStore& settings = SettingsStore::Current();
  InitializeWheel();
  LoadServiceConfiguration();
  engine().clock().SetTimeScale(1.0f);
  Application::SetKeepScreenAwake(engine(), true);
  // The first boot warms the cache so that effects and voice lines play without a stall on first use. Music and
  // ambience loops stream, so they load too (about 1 MB and half a millisecond each); a long WAV dropped in by a
  // designer would be decoded whole (15 to 23 MB), so it is left to load when it first plays.
  if (IsFirstBoot) Resources::LoadAllAudioClips(kFirstBootSounds, kFirstBootSoundSeconds);
  // Defaults are written only where the key is missing, so a choice the player has already stored
  // survives every later start.
  if (!settings.HasKey(SettingsKey::kWrongPause)) settings.SetInt(SettingsKey::kWrongPause, 1);
  if (!settings.HasKey(SettingsKey::kTutorialActive)) settings.SetInt(SettingsKey::kTutorialActive, 1);
  BuildPicturePool();
  SaveDataHandler::LoadSettings();
  if (IsFirstBoot) SaveDataHandler::SaveSettings();
  // Leaf count and target both derive from the loaded record, so this has to follow LoadSettings.
  // The icon lookup below in turn needs _NumClovers.
  const int completed = SaveDataHandler::CompletedCount();
  _NumClovers = Rules::LeafCount(completed);
  _D_ScoreToAchieve = Rules::ScoreTarget(completed);
  if (_BarProgressBar) {
    if (Image* bar = _BarProgressBar->GetComponent<Image>()) bar->SetFillAmount(0.0f);
  }
  // The fewest leaves take icon 0; two leaves more take icon 2, which needs at least three
  // textures in the list. With a shorter list the scene's own icon stays.
  if (_BarProgressClover && static_cast<int>(_CloverIconTextures.size()) > _NumClovers - Rules::kFewestLeaves) {
    if (RawImage* icon = _BarProgressClover->GetComponent<RawImage>()) {
      icon->texture = _CloverIconTextures[static_cast<size_t>(_NumClovers - Rules::kFewestLeaves)];
    }
  }
  // The index is used unclamped below, so it relies on Range leaving out its upper bound. An empty
  // colour list is caught by the test before the lookup.
  _CurrentRandomFlowerId = engine().random().Range(0, static_cast<int>(_FlowerColors.size()));
  if (_BarProgressFlower && !_FlowerColors.empty()) {
    if (Image* flower = _BarProgressFlower->GetComponent<Image>()) {
      flower->color = _FlowerColors[static_cast<size_t>(_CurrentRandomFlowerId)];
    }
  }
  // The handlers capture this without owning it, which holds because the scene owns both the
  // buttons and the controller.
  if (_ChangeFlowerColorButton) _ChangeFlowerColorButton->OnClicked.Subscribe([this] { ChangeFlowerColor(); });
  LayoutLeaves();
  if (weather._RainParticle) weather._RainParticleEmitAmount = weather._RainParticle->emission.rateOverTime;
  UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::CLOCK, true);
  UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::FERTILIZER, true);
  UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::VITAMIN, true);
  UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::STORM, false);
  ToggleInGameControls(false);
  if (_GoCollider) _GoCollider->OnClicked.Subscribe([this] { GoButtonClicked(); });
  StartSequence(NightAndDaySequenceFast());
  weather._NormalWindRandomRange = weather._WindRandomRange;
  weather._NormalWindSpeed = weather._WindSpeed;
  if (ui._SettingsVolumeDisplayNew) {
    ui._SettingsVolumeDisplayNew->SetText(std::to_string(SaveDataHandler::Data->VolumeBackground) + "%");
  }
  // The default goes into the store before the volume is read back, so the label has a stored
  // value to show from the first run on.
  if (!settings.HasKey(SettingsKey::kMusicVolume))
    settings.SetInt(SettingsKey::kMusicVolume, SettingsKey::kMusicVolumeDefault);
  const int musicVolume = StoredMusicVolume();
  if (ui._MusicSettingsVolumeDisplayNew) ui._MusicSettingsVolumeDisplayNew->SetText(std::to_string(musicVolume) + "%");
  InitializeMenu();
  UpdateInventory();
  if (progress._AirPlane) {
    progress._AirPlaneLocalPos = progress._AirPlane->transform().localPosition();
    progress._AirPlaneLocalRot = progress._AirPlane->transform().localEulerAngles();
  }
  if (weather._OwlParent) weather._OwlLocalPos = weather._OwlParent->transform().localPosition();
  SubscribeMenuButtonEvents();
  SubscribeRewardButtons();
  if (_Timer) _Timer->OnTimerEnded.Subscribe([this] { TimerEnded(); });
  UpdateScore(0);
  RecordRestState();
  // ScaleClover multiplies this scale by the growth factor, so it must be read while the clover
  // still has its scene size. The scene has to set _CloverParent.
  _CloverScale = _CloverParent->transform().localScale();
  // Everything below waits for the logo to end: the menu music, the menu and a game started at
  // once.
  if (IsFirstBoot && PlayIntro && !Application::IsEditor()) co_await LogoAnimation();

  // The source has to exist before PlayMusic, which plays on it.
  sound._MusicAudioSource = &gameObject().AddComponent<AudioSource>();
  PlayMusic(SoundName::kMusicMenu);
  IsFirstBoot = false;
  // After a retry the game begins without the main menu being shown.
  if (StartLevel) {
    StartGame();
  } else {
    ToggleContainer(ui._MenuMainContainer, true);
  }
  // A missing key counts as 1, so login is tried unless the setting was turned off. The tried flag
  // is class-wide and therefore still holds after a reload.
  if (settings.GetInt(SettingsKey::kAutoLogin, 1) == 1 && !SOCIAL_TRIEDLOGGINGIN) SocialLogin(false, false);
}

}  // namespace pebble
