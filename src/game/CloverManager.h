// The game controller: the state of the game and of the current turn, the tuning values, and every scene reference
// the game drives. One component on one object of the scene.
//
// Glossary of the names that do not say what they mean:
//   _NumClovers             the leaf count of this clover, 4 to 7 (not the completed clovers: those are the save
//                           record's CompletedIndexes, the player's level)
//   _KristalMap             the picture-id pools; only element 0, the pool every turn draws from, is read
//   _BigAnswerTexture(2)    the two picture atlases; _NumAnswersX/Y(2) their columns and rows
//   _Drops, _CenterDrop     the leaves and the centre; a drop is either
//   _CurrentMultiplier      the clover's growth, its size over the scene's (the points multiplier is
//                           _CurrentScoreMultiplier)
//   _VariationId            the turn's presentation trick, 0 to 6
//   _D_...                  tuning values; _D_ScoreToAchieve is the target of this clover
//   _DebugText              the large centre caption: the count-in ("Ready", "Set", "Go") and the streak's line
//   _GoCollider             the GO button
//   _GameEnded, _GameComplete  the clover was completed; _GameOver: the clock ran out (the time-up screen, where a
//                           time clock can continue the game)
//   StartLevel              the next load of the scene starts a game at once (retry, play again)
//   RightBrusttxt, ...Brust the seconds won and lost, floating over the watch
//   _PostGameContainer      the time-up screen of a lost game; _PostGameSuccessContainer the success screen
//   _HighScoreContainer     the progress screen (the completed clovers); Trophys are the achievements
//   _UpgradesContainer      the shop's package list; _PurchaseContainer(Seperate) its combined (single) package
//   _StreakWheel...         the streak's reward wheel; _SuperReward... the bonus wheel of every fourth clover
//   _StreakArray            the streak milestones that praise and may spin the reward wheel
//   FERTILIZER              the crop duster: _I_Fertilizer its button, _IsFertilizing its flight, _AirPlane... its
//                           plane
//   STORM                   the good weather: _I_Storm its button; it ends bad weather (_IsBadWeather, any script
//                           but "Weather1") and a storm (_IsStorming) by setting _SkipStorm; _IsGoodWeatherActive
//                           while its effect runs
//   VITAMIN                 a booster that only counts down
//   _IsNight                night by the day clock: answers win and lose less
//   tutorialActiveCounter   seconds for which taps stay blocked after a tutorial panel went
//   ...New on a text        only a text (_ScoreDisplayNew); there is no old one
//   Quenwick, Aldous, Tessaly  the studio, the composer and the artist of the about screen
//
// Turn play's own fields are declared here. Every other subsystem's fields are a plain struct in that subsystem's
// header (weather/WeatherState.h, sound/SoundState.h, progress/ProgressState.h, ui/UiState.h), held by value and
// reached as manager.weather._IsStorming; those headers include only the engine layer.
//
// Its operations are defined in the folders of the subsystems they belong to:
//   game/TurnGeneration.cpp  pictures, leaf layout, building a turn, presentation variations
//   game/Answers.cpp         taps, GO, scoring
//   game/Feedback.cpp        answer feedback, time bursts, clover growth
//   game/GameFlow.cpp        start, count-in, turn cycle, endings, pause, the per-frame update
//   game/CloverManager.cpp   defaults, class-wide state and the start-up sequence
//   ui/Menus.cpp             screens and their buttons
//   weather/, progress/, sound/, ui/  the weather, rewards, soundtrack, tutorial and intro parts
// Those files include this header, the one cycle between the subsystems left on purpose: their operations are the
// controller's members, because their sequences run on its scheduler and are stopped there by name, and their steps
// read turn play's flags (_GameOver, _IsPaused, _CurrentTutorialState) beside their own fields. game/'s other headers
// (CloverTimer, CloverDrop, CloverCamera, SequenceNames, SettingsKeys, Accessibility) include only the engine layer,
// so a subsystem that uses them takes in nothing more.
// Scene references are plain pointers: the scene owns every object and the controller dies with it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/Rules.h"
#include "platform/core/Math.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"
#include "progress/InventoryType.h"
#include "progress/ProgressState.h"
#include "sound/SoundState.h"
#include "ui/TutorialState.h"
#include "ui/UiState.h"
#include "weather/WeatherState.h"

namespace pebble {

class Collider;
class CloverCamera;
class CloverDrop;
class CloverTimer;
class GameObject;
class MyDynamicFont;
class ObjectButton;
class Text;
class Texture;

class CloverManager : public Component {
 public:
  CloverManager();

  // ---- Class-wide: survive a scene reload.
  static bool IsFirstBoot;
  static bool StartLevel;
  static bool SOCIAL_TRIEDLOGGINGIN;
  static bool SOCIAL_CONNECTED;
  static std::string FACEBOOK_APP_ID;  // settings, not secrets: the share dialog's public id and page
  static std::string FACEBOOK_URL;
  static bool PlayIntro;              // false with --no-intro: the first creation opens the menu at once
  static void ResetClassWideState();  // tests: a fresh run of the program
  // The first boot loads the sounds this short or streamed from here; the window reads them ahead of the scene.
  static constexpr const char* kFirstBootSounds = "Sounds";
  static constexpr double kFirstBootSoundSeconds = 10.0;

  // ---- Tuning values.
  int _D_StartTime = 60;
  int _D_StartDayTime = 43200;
  int _D_TimePerUpdate = 60;
  float _D_DeltaTimeUpdate = 0.2f;
  int _D_TimeToAddDay = 3;
  int _D_TimeToAddNight = 2;
  int _D_TimeToSubtractDay = 15;
  int _D_TimeToSubtractNight = 10;
  int _D_ScoreToAddDay = 50;
  int _D_ScoreToAddNight = 30;
  int _D_ScoreToSubtractDay = 50;
  int _D_ScoreToSubtractNight = 30;
  int _D_TimeToAddForClock = 60;
  int _D_ScoreToAchieve = Rules::kScoreTargetCap;
  float _D_MinScaleInfluence = 0.0022f;
  float _D_MaxScaleInfluence = 0.011f;
  float _D_ScaleMultiplierInfluence = 0.0005f;
  float _CorrectAnswerAnimationTime = 0.4f;

  // ---- Core state.
  int _Score = 0;
  int _Streak = 0;
  int _CurrentScoreMultiplier = 1;
  float _CurrentMultiplier = 1.0f;
  int _CurrentCorrectAnswer = 0;
  int _NumClovers = 4;
  int _VariationId = 1;
  std::vector<std::vector<int>> _KristalMap;
  int _NumAnswersX = 10, _NumAnswersY = 10;
  int _NumAnswersX2 = 12, _NumAnswersY2 = 11;
  bool _IsNight = false;
  bool _IsShowingStreakWheel = false;
  TUTORIALSTATE _CurrentTutorialState = TUTORIALSTATE::END;

  // ---- Game-phase flags.
  bool _GameStarted = false;
  bool _GameEnded = false;
  bool _GameComplete = false;
  bool _GameOver = false;
  bool _CanGiveGameInput = false;
  bool _CanGiveAnswer = false;
  bool _GaveAnswer = false;
  bool _IsPaused = false;
  bool _CheckedTimeCritical = false;
  bool _PauseOnceAllowed = false;  // the window lost the focus in a running game at a moment no pause was allowed

  // ---- Leaves, centre drop, atlases, turn presentation.
  CloverDrop* _CenterDrop = nullptr;
  std::vector<CloverDrop*> _Drops;
  std::vector<Collider*> _CloverColliders;
  std::vector<Rect> _LeafPictureAreas;  // scene: where a leaf's picture goes, by leaf count from 4
  std::shared_ptr<Texture> _BigAnswerTexture, _BigAnswerTexture2;
  Vector3 _DropLocalScale{0, 0, 0};
  Vector3 _DropCenterLocalPos{0, 0, 0};
  Vector3 _CenterDropScale{0, 0, 0};
  Vector3 _CenterDropSmallScale{0, 0, 0};
  Vector3 _CenterFallOffset{0, 1, 0};
  Color _DropNormalColor{0, 0, 0, 0};
  Color _CenterDropTintColor{0, 0, 0, 0};  // the centre's rim at rest; a time-up fades it out
  bool _CenterMatch = false;               // the current turn has a match (the game sequence's centerMatch)

  // ---- Score display and answer input.
  Text* _ScoreDisplayNew = nullptr;
  Text* _ScoreAddBurstDisplay = nullptr;
  Text* _StreakMultiplierDisplay = nullptr;
  GameObject* _BarProgressBar = nullptr;
  ObjectButton* _GoCollider = nullptr;
  float tutorialActiveCounter = 0.0f;

  // ---- Game flow and results of a lost game.
  CloverTimer* _Timer = nullptr;
  Text* _DebugText = nullptr;
  CloverCamera* _Camera = nullptr;
  ObjectButton* _PauseButton = nullptr;
  GameObject* _FlowerObject = nullptr;
  std::vector<GameObject*> _FlowerObjectsToColor;
  std::vector<Color> _FlowerColors;
  int _CurrentRandomFlowerId = 0;
  GameObject* _BarProgressClover = nullptr;
  Text* _PostGameResultsNew = nullptr;

  // ---- Start-up.
  GameObject* _BarProgressFlower = nullptr;
  std::vector<std::shared_ptr<Texture>> _CloverIconTextures;
  ObjectButton* _ChangeFlowerColorButton = nullptr;

  // ---- Clover growth, sky colour, time bursts.
  GameObject* _CloverParent = nullptr;
  Vector3 _CloverScale{0, 0, 0};
  Color _SkyColor1{0.53f, 0.78f, 0.94f, 1};
  Color _SkyColor2{0.25f, 0.52f, 0.86f, 1};
  Vector2 _SkyMultiplierData{1, 4};
  Vector3 _CenterDropFallOffset{0, 1, 0};
  GameObject* _TimeBurstDisplay = nullptr;
  MyDynamicFont* _TimeBurstDisplayText = nullptr;
  GameObject* _CenterTimeBurstPos = nullptr;
  Text* RightBrusttxt = nullptr;
  Text* WrongBrustTxt = nullptr;
  std::shared_ptr<Texture> _TimeburstGradientTexture;
  Color _CoinburstCorrectColor{0, 1, 0, 1};
  // scene: a wrong answer's marks, told apart by shape as well as colour (a cross on the tapped leaf, a tick on the
  // one that was right), and the glow round the right leaf; hidden until then
  GameObject* _WrongMark = nullptr;
  GameObject* _RightMark = nullptr;
  GameObject* _RightGlow = nullptr;

  // ---- The subsystems' state.
  WeatherState weather;
  SoundState sound;
  ProgressState progress;
  UiState ui;

  // ---- Engine entry points.
  void Start() override;
  void Update() override;

  // ---- Turn generation (game/TurnGeneration.cpp).
  void BuildPicturePool();
  void LayoutLeaves();
  void RecordRestState();
  void BuildTurn();
  int GetRandomDropIndex(const std::vector<int>& chosenColors);
  int GetRandomCenterIndex();
  Vector2 GetUVOffsetFromId(int pId) const;
  Vector2 GetUVOffset2FromId(int pId) const;
  void ShowPicture(CloverDrop& pDrop, int pId);
  Sequence HandleSpecialVariations();

  // ---- Answers and scoring (game/Answers.cpp).
  void HandlePointerInput();
  void ChooseDrop(CloverDrop* pDrop);
  void GoButtonClicked();
  void CorrectAnswer(bool pAddTime);
  void WrongAnswer();
  void UpdateScore(int pDelta);
  void ShowScoreBurst(int pScore);
  Sequence BlinkPointMultiplierText();

  // ---- Feedback and growth (game/Feedback.cpp).
  Sequence CorrectDropAnimation(CloverDrop* pDrop);
  Sequence WrongDropAnimation(CloverDrop* pDrop);
  void ShowTimeBurst(GameObject* pParent, int pDelta);
  void ScaleClover(float pMultiplier);
  void HideAnswerMarks();

  // ---- Game flow (game/GameFlow.cpp).
  void StartGame();
  Sequence GameSequence();
  void TimerEnded();
  Sequence WaitForMistake();
  void ToggleInGameControls(bool pEnabled);
  Sequence DelayedEnableGameInput();
  void TogglePause(bool pPaused);
  // A game has ended (its target reached, or its time run out) and no screen is up yet: its results are coming.
  bool AwaitingResults() const;

  // ---- Start-up (game/CloverManager.cpp).
  Sequence StartupSequence();

  // ---- Menus (ui/Menus.cpp).
  void ToggleContainer(GameObject* pContainer, bool pEnable);
  void SubscribeMenuButtonEvents();
  void InitializeMenu();
  void BackFunction();
  void MenuMainStartClicked();
  void MenuMainUpgradesClicked();
  void SettingsButtonClicked();
  void MenuMainHighScoreClicked();
  void MenuMainRateClicked();
  void PauseClicked();
  void PauseContinueClicked();
  void PauseQuitClicked();
  void PauseQuitConfirmNoClicked();
  void PauseQuitConfirmYesClicked();
  void PostGameRetryClicked();
  void PostGameMenuClicked();
  void SettingsVolumeUpClicked();
  void SettingsVolumeDownClicked();
  void MusicSettingsVolumeUpClicked();
  void MusicSettingsVolumeDownClicked();
  void SettingsSocialClicked();
  void SettingsPrivacyClicked();
  void SettingsQualityClicked();
  // The comfort rows (game/Accessibility.h): captions and reduced motion, each 0 or 1 in the settings store.
  void SettingsCaptionsClicked();
  void SettingsMotionClicked();
  void SettingsTextSizeClicked();
  void AboutPebbletonClicked();
  void AboutQuenwickClicked();
  void AboutRateClicked();
  void AboutAldousClicked();
  void TessalyClicked();
  // The back key and the window's focus, for every screen (called from the per-frame update); true when the
  // frame's back key was taken here.
  bool HandleScreenKeys();

  // ---- Tutorial (ui/Tutorial.cpp).
  void CheckTutorial(TUTORIALSTATE pState);
  void TutorialGotItButtonClicked();

  // ---- Intro logo (ui/IntroLogo.cpp).
  Sequence LogoAnimation();

  // ---- Weather and time of day (weather/).
  void UpdateWeatherState(WEATHERSTATE pState);
  Sequence StormSpawnSequence();
  Sequence Weather1();
  Sequence Weather2();
  Sequence Weather3();
  Sequence Weather4();
  Sequence Weather5();
  Sequence Weather6();
  Sequence Weather7();
  Sequence Weather8();
  Sequence Weather9();
  Sequence Weather10();
  Sequence Weather11();
  void StartWeatherScript(int pIndex);  // "Weather" + (pIndex + 1), by name
  Sequence StormSequence();
  Sequence GoodWeatherSequence();
  Sequence NightAndDaySequenceFast();
  Color GetLightColorFromTime(int pTime) const;
  std::string GetStringFromDayMode() const;
  std::string SetDayTimeText(int pTime);  // the clock text for pTime on the display; returns it
  Sequence FadeCameraColorTo(Color pColor);
  Sequence WindSequence();
  void ToggleRain(bool pEnabled);
  Sequence RainFade(bool pEnabled);
  void ToggleLightning(bool pEnabled);
  Sequence LightningSequence();
  Sequence OwlAnimationSequence();
  void ChangeFlowerColor();

  // ---- Soundtrack (sound/Soundtrack.cpp).
  Sequence GameSoundtrackSequence();
  // A track of SoundNames.h on sound._MusicAudioSource, looping, at the music volume.
  void PlayMusic(std::string_view pName);
  void StopMusic();

  // ---- Rewards, inventory, results, social (progress/).
  void InitializeWheel();
  void CheckStreak();
  Sequence SuperRewardSequence();
  // A bonus wheel earned and not yet spun is kept across a quit or a kill and offered at the next game's start.
  void NoteBonusWheelEarned();  // before the completed clover is saved
  bool BonusWheelOwed();
  Sequence OfferOwedBonusWheel();            // ends at once when none is owed
  static inline std::string BonusWheelSpun;  // class-wide: the stored note of the wheel this run has spun
  void ToggleInventoryButtons(bool pEnabled);
  void UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE pId, bool pEnabled);
  void UpdateInventory();
  void UpdateHighScoreContainer();
  void UpdatePostGame();
  void AchievementPost(bool pSucces);
  void SocialLogin(bool pShowLeaderBoard, bool pShowAchievements);
  void LoadServiceConfiguration();  // the share dialog's address and id from the service settings
  void SubscribeRewardButtons();    // inventory, progress, share and shop buttons
  Sequence ShowStreakInfo(std::string pText);
  Sequence StreakWheelRotation(int pTargetIndex);
  Sequence SuperReward(int pTargetIndex);
  Sequence SpinWheel(GameObject* pPanel, GameObject* pWheel, int pTargetIndex);
  int DrawWheelSegment();
  void InventoryButtonClicked(INVENTORYTYPE pType, int pAmount);
  Sequence AirPlaneSequence();
  Sequence GrowByBoosterSequence(float pDelay, int pAmount);
  void TrophysClicked();
  void LeaderboardsClicked();
  void FBShare();
  void ShareToFacebook(std::string linkParameter, std::string nameParameter, std::string captionParameter,
                       std::string descriptionParameter, std::string pictureParameter, std::string redirectParameter);
  void Package1Clicked();
  void Package2Clicked();
  void Package3Clicked();
  void Package4Clicked();
  static std::string GetPriceStringFromSKU(const std::string& pSKU, bool pShowStoreUnavailable);
  Sequence GetPurchaseInfo();
  void ToggleTutorialSetting();
  void OpenTutorialPanel(TUTORIALSTATE pState, const std::string& pText, Vector3 pPanelAt, bool pArrow,
                         Vector3 pArrowAt, Vector3 pArrowAngles);
  void ToggleWrongPauseSetting();
};

}  // namespace pebble
