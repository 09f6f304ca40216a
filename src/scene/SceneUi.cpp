#include "scene/SceneUi.h"

#include <string>
#include <tuple>
#include <utility>

#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "platform/canvas/Animator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/Scene.h"
#include "scene/SceneBuild.h"
#include "scene/SceneRewardTextures.h"
#include "scene/SceneTextures.h"
#include "ui/GUIRectAnchor.h"
#include "ui/GrowWithText.h"
#include "ui/HudColumn.h"
#include "ui/HudUnderScreens.h"
#include "ui/NoticeBanner.h"
#include "ui/ObjectButton.h"
#include "ui/PanelRows.h"
#include "ui/ResultsScore.h"
#include "ui/ScreenAppear.h"
#include "ui/Sway.h"
#include "ui/VoiceCaption.h"

namespace pebble {

namespace {

using namespace SceneBuild;

// ---- Look of the screens (the colours all screens share are in SceneBuild.h).
constexpr Color kMenuFlower{1.0f, 0.55f, 0.75f, 1};
constexpr Color kSoftInk{0.86f, 0.93f, 0.86f, 1};
// The game behind a screen is dimmed to about half, so the panel reads first and the world still shows; behind the
// main menu and the success screen it stays in full view.
constexpr Color kBackdrop{0.02f, 0.06f, 0.04f, 0.5f};
constexpr Color kBackdropLight{0.03f, 0.09f, 0.05f, 0.2f};
constexpr Color kBackdropClear{0.03f, 0.09f, 0.05f, 0.0f};
constexpr Color kBarBack{0.1f, 0.16f, 0.1f, 0.6f};
constexpr Color kBarFill{0.45f, 0.85f, 0.35f, 1};
constexpr Color kLoss{1.0f, 0.25f, 0.2f, 1};
constexpr int kButtonFont = 56;
constexpr int kTitleFont = 110;
constexpr int kSuccessTitleFont = 84;  // one line across the panel
const Vector2 kMenuButtonSize{640, 125};
const Vector2 kBackButtonSize{440, 120};
const Vector2 kStepButtonSize{120, 120};
constexpr float kPanelWidth = 960;
constexpr float kMenuPanelHeight = 720;  // room for its rows to grow with large text
// Captions over the clover keep 170 reference pixels from the HUD's sides.
constexpr float kCaptionWidth = 1080 - 2 * 170;

Text& AddText(GameObject& pObject, std::string pText, int pFontSize, Color pColor,
              TextAnchor pAlignment = TextAnchor::MIDDLE_CENTER) {
  auto& text = pObject.AddComponent<Text>();
  text.SetText(std::move(pText));
  text.fontSize = pFontSize;
  text.maxFontSize = pFontSize;
  text.color = pColor;
  text.alignment = pAlignment;
  return text;
}

Text& Label(Scene& pScene, std::string pName, GameObject& pParent, const Place& pPlace, std::string pText,
            int pFontSize, Color pColor = kInk, TextAnchor pAlignment = TextAnchor::MIDDLE_CENTER) {
  return AddText(Ui(pScene, std::move(pName), pParent, pPlace), std::move(pText), pFontSize, pColor, pAlignment);
}

// A button is an image that takes the tap, with its label as a child.
ObjectButton& Button(Scene& pScene, std::string pName, GameObject& pParent, const Place& pPlace, std::string pLabel,
                     Color pColor = kButton, int pFontSize = kButtonFont) {
  Image& image = Panel(pScene, pName, pParent, pPlace, pColor, true);
  GameObject& o = image.gameObject();
  Label(pScene, pName + "Label", o, Stretch(), std::move(pLabel), pFontSize).face = TextFace::DISPLAY;
  return o.AddComponent<ObjectButton>();
}

// ---- The in-game HUD: clock text, score, progress bar, bursts, count-in, GO and pause. Texts the game writes
// start empty, so the trace shows the game's first write of each.
void BuildHud(Scene& pScene, GameObject& pCanvas, CloverManager& pManager, CloverTimer& pTimer) {
  // A portrait column of the reference width, full height: a landscape window keeps the HUD together round the
  // clover (a little wider), and a tall phone puts it at the top and bottom edges.
  GameObject& hud = Ui(pScene, "Hud", pCanvas, {{0.5f, 0}, {0.5f, 1}, {0, 0}, {1080, 0}});
  hud.AddComponent<HudColumn>();

  // The 3D watch sits on this spot in the top-left corner, its time under it.
  GameObject& watchSpot = Ui(pScene, "WatchSpot", hud, At(kTopLeft, {152, -150}, {240, 240}));
  if (auto* anchor = pTimer.gameObject().GetComponent<GUIRectAnchor>()) {
    anchor->_Target = watchSpot.GetComponent<RectTransform>();
  }
  pTimer._TimerText = &Label(pScene, "_TimerText", hud, At(kTopLeft, {152, -325}, {260, 90}), "", 64);

  pManager._ScoreDisplayNew = &Label(pScene, "_ScoreDisplayNew", hud, At(kTop, {0, -105}, {520, 150}), "", 52);
  pManager._ScoreAddBurstDisplay = &Label(pScene, "_ScoreAddBurstDisplay", hud, At(kTop, {0, -220}, {400, 70}), "", 44);
  pManager._PauseButton =
      &Button(pScene, "_PauseButton", hud, At(kTopRight, {-95, -95}, {130, 130}), "II", kButtonQuiet, 64);
  pManager.weather._DayTimeDisplayNew =
      &Label(pScene, "_DayTimeDisplayNew", hud, At(kTopRight, {-110, -215}, {200, 70}), "", 44);

  // The progress bar: the clover icon at its start, the flower it grows into at its end (tap: another colour).
  // Right of centre, so the clock's text under the watch keeps clear of the clover icon.
  GameObject& bar = Ui(pScene, "ProgressBar", hud, At(kTop, {95, -330}, {640, 96}));
  Panel(pScene, "ProgressBarBack", bar, At(kMiddle, {0, 0}, {440, 36}), kBarBack, false);
  Image& fill = Panel(pScene, "_BarProgressBar", bar, At(kMiddle, {0, 0}, {440, 36}), kBarFill, false);
  fill.fillMethod = FillMethod::HORIZONTAL;
  fill.fillOrigin = 0;
  fill.SetFillAmount(0.0f);
  pManager._BarProgressBar = &fill.gameObject();
  GameObject& clover = Ui(pScene, "_BarProgressClover", bar, At({0, 0.5f}, {48, 0}, {96, 96}));
  auto& icon = clover.AddComponent<RawImage>();
  icon.texture = SceneTextures::CloverIcon(4);
  icon.raycastTarget = false;
  pManager._BarProgressClover = &clover;
  Image& flower = Panel(pScene, "_BarProgressFlower", bar, At({1, 0.5f}, {-48, 0}, {96, 96}), kInk, true);
  flower.sprite = SceneTextures::FlowerIcon();
  flower.preserveAspect = true;
  pManager._BarProgressFlower = &flower.gameObject();
  pManager._ChangeFlowerColorButton = &flower.gameObject().AddComponent<ObjectButton>();

  // The lowest of the top rows: the clover's top leaf reaches just under it, and the owl flies between them.
  Text& streak = Label(pScene, "_StreakMultiplierDisplay", hud, At(kTop, {0, -412}, {700, 56}), "", 44, kGain);
  streak.gameObject().SetActive(false);
  pManager._StreakMultiplierDisplay = &streak;

  // Seconds won and lost, over the watch they change: the band under the HUD's top rows is the clover's top leaf's.
  // Each label's parent plays its pop-up on the trigger "Brust".
  const Place timeBurst = At(kTopLeft, {152, -150}, {280, 130});
  GameObject& rightPop = Ui(pScene, "RightBrustPop", hud, timeBurst);
  rightPop.AddComponent<Animator>();
  pManager.RightBrusttxt = &Label(pScene, "RightBrusttxt", rightPop, Stretch(), "", 96, kGain);
  pManager.RightBrusttxt->gameObject().SetActive(false);
  GameObject& wrongPop = Ui(pScene, "WrongBrustPop", hud, timeBurst);
  wrongPop.AddComponent<Animator>();
  pManager.WrongBrustTxt = &Label(pScene, "WrongBrustTxt", wrongPop, Stretch(), "", 96, kLoss);
  pManager.WrongBrustTxt->gameObject().SetActive(false);

  // "Ready", "Set", "Go" over the middle of the clover; the wheels' captions too. Narrower than the HUD, and a line
  // high, so a long caption (a wheel's "50 Streak+1     +1     ") shrinks onto one line before it wraps.
  pManager._DebugText =
      &Label(pScene, "_DebugText", hud, At(kMiddle, {0, 0}, {kCaptionWidth, 220}), "", 180, kTitleInk);
  pManager._DebugText->bestFit = true;
  pManager._DebugText->minFontSize = 60;

  // Below the clover's nearest leaves, between the crop duster's view and the boosters.
  pManager._GoCollider = &Button(pScene, "_GoCollider", hud, At(kBottom, {0, 175}, {340, 190}), "GO", kGoButton, 110);
  pManager._GoCollider->_GrowsWithText = {0, 1};  // the boosters stand beside it

  // The HUD's figures and call-outs are set in the display face.
  for (Text* figure : {pTimer._TimerText, pManager._ScoreDisplayNew, pManager._ScoreAddBurstDisplay,
                       pManager.weather._DayTimeDisplayNew, pManager._StreakMultiplierDisplay, pManager.RightBrusttxt,
                       pManager.WrongBrustTxt, pManager._DebugText}) {
    figure->face = TextFace::DISPLAY;
  }
}

// ---- The screens, one container each: a backdrop that dims the game behind and swallows its taps, and a panel
// that carries the screen's title, texts and buttons, so nothing of the game ever shows through a screen's text.
struct ScreenParts {
  GameObject& screen;
  GameObject& panel;
};

ScreenParts Screen(Scene& pScene, std::string pName, GameObject& pCanvas, std::string pTitle, float pPanelHeight,
                   float pPanelY = 0, Vector2 pPanelAnchor = kMiddle) {
  GameObject& screen = Ui(pScene, pName, pCanvas, Stretch());
  Image& backdrop = screen.AddComponent<Image>();
  backdrop.color = kBackdrop;
  Image& panel = Panel(pScene, pName + "Panel", screen, At(pPanelAnchor, {0, pPanelY}, {kPanelWidth, pPanelHeight}),
                       kPanel, false);
  panel.gameObject().AddComponent<ScreenAppear>()._Backdrop = &backdrop;
  // A panel in the middle has room to spread its rows for large text; one on the bottom edge keeps its place.
  if (pPanelAnchor == kMiddle) panel.gameObject().AddComponent<PanelRows>();
  Text& title = Label(pScene, pName + "Title", panel.gameObject(), At(kTop, {0, -110}, {kPanelWidth - 60, 160}),
                      std::move(pTitle), kTitleFont, kTitleInk);
  title.face = TextFace::DISPLAY;
  // Long titles shrink to one line rather than wrap.
  title.bestFit = true;
  title.maxFontSize = kTitleFont;
  title.minFontSize = kTitleFont / 2;
  return {screen, panel.gameObject()};
}

// A button of a panel, centred on pY above the panel's middle.
Place Row(float pY, Vector2 pSize = kMenuButtonSize) { return At(kMiddle, {0, pY}, pSize); }
// One of two buttons side by side in a row pRowWidth wide: pSide -1 the left one, 1 the right one.
Place HalfRow(float pY, float pSide, float pRowWidth = kMenuButtonSize.x) {
  constexpr float kGap = 24;
  const float half = (pRowWidth - kGap) / 2;
  return At(kMiddle, {pSide * (half + kGap) / 2, pY}, {half, kMenuButtonSize.y});
}

ObjectButton& BackButton(Scene& pScene, std::string pName, GameObject& pPanel, float pY, CloverManager& pManager) {
  ObjectButton& back = Button(pScene, std::move(pName), pPanel, Row(pY, kBackButtonSize), "BACK", kButtonQuiet);
  pManager.ui._BackButtons.push_back(&back);
  return back;
}

// A volume row: its name on the left, then down, the read-out and up.
Text& VolumeRow(Scene& pScene, const std::string& pName, GameObject& pPanel, float pY, const std::string& pLabel,
                ObjectButton*& pDown, ObjectButton*& pUp) {
  Label(pScene, pName + "Label", pPanel, At(kMiddle, {-215, pY}, {400, 110}), pLabel, kButtonFont, kInk,
        TextAnchor::MIDDLE_LEFT)
      .face = TextFace::DISPLAY;
  pDown = &Button(pScene, pName + "Down", pPanel, At(kMiddle, {90, pY}, kStepButtonSize), "\u2013", kButton, 80);
  Text& value = Label(pScene, pName + "Display", pPanel, At(kMiddle, {245, pY}, {180, 110}), "", kButtonFont);
  value.face = TextFace::DISPLAY;
  pUp = &Button(pScene, pName + "Up", pPanel, At(kMiddle, {400, pY}, kStepButtonSize), "+", kButton, 80);
  pDown->_RepeatWhileHeld = pUp->_RepeatWhileHeld = true;
  return value;
}

void BuildScreens(Scene& pScene, GameObject& pCanvas, CloverManager& pManager) {
  // The front door is the living scene: the sky and the swaying clover stay in full view, the name stands in the sky
  // above them, and the buttons sit on a panel along the bottom, under the clover's lowest leaves.
  ScreenParts menu =
      Screen(pScene, "_MenuMainContainer", pCanvas, "", kMenuPanelHeight, 40 + kMenuPanelHeight / 2, kBottom);
  menu.screen.GetComponent<Image>()->color = kBackdropClear;
  pManager.ui._MenuMainContainer = &menu.screen;
  GameObject& logo = Ui(pScene, "MenuMainLogo", menu.screen, At(kTop, {0, -250}, {kPanelWidth, 300}));
  Label(pScene, "MenuMainName", logo, At(kTop, {0, -90}, {kPanelWidth, 180}), "PEBBLETON", 150, kTitleInk).face =
      TextFace::DISPLAY;
  // Hung from its top, so with large text its second line wraps downwards, away from the name.
  Label(pScene, "MenuMainSubtitle", logo, At(kTop, {0, -225}, {kPanelWidth, 70}), "Match the pictures, grow the clover",
        46, kInk, TextAnchor::UPPER_CENTER);
  logo.AddComponent<ScreenAppear>()._Rise = -120;  // drops into the sky as the panel rises
  // The clover between them, rocking in the wind, its flower in bloom.
  GameObject& clover = Ui(pScene, "MenuMainClover", menu.screen, At(kMiddle, {0, 190}, {720, 720}));
  auto& cloverPicture = clover.AddComponent<RawImage>();
  cloverPicture.texture = SceneRewardTextures::IconTexture(SceneRewardTextures::Icon::CLOVER);
  cloverPicture.raycastTarget = false;
  clover.AddComponent<Sway>();
  Image& bloom = Panel(pScene, "MenuMainCloverFlower", clover, At(kMiddle, {0, 0}, {230, 230}), kMenuFlower);
  bloom.sprite = SceneTextures::FlowerIcon();
  bloom.preserveAspect = true;
  const float wide = kPanelWidth - 100;
  pManager.ui._MenuMainStartButton =
      &Button(pScene, "_MenuMainStartButton", menu.panel, Row(265, {wide, 140}), "START", kGoButton, 68);
  pManager.ui._MenuMainSettingsButton =
      &Button(pScene, "_MenuMainSettingsButton", menu.panel, HalfRow(90, -1, wide), "SETTINGS");
  pManager.ui._MenuMainUpgradesButton =
      &Button(pScene, "_MenuMainUpgradesButton", menu.panel, HalfRow(90, 1, wide), "UPGRADES");
  pManager.ui._MenuMainHighScoreButton =
      &Button(pScene, "_MenuMainHighScoreButton", menu.panel, HalfRow(-75, -1, wide), "PROGRESS");
  pManager.ui._MenuMainRateButton = &Button(pScene, "_MenuMainRateButton", menu.panel, HalfRow(-75, 1, wide), "ABOUT");
  pManager.ui._MenuMainQuitButton =
      &Button(pScene, "_MenuMainQuitButton", menu.panel, Row(-245, {(wide - 24) / 2, 115}), "QUIT", kButtonQuiet);
  // START spans the panel already; the others are halves of their rows.
  for (ObjectButton* half :
       {pManager.ui._MenuMainStartButton, pManager.ui._MenuMainSettingsButton, pManager.ui._MenuMainUpgradesButton,
        pManager.ui._MenuMainHighScoreButton, pManager.ui._MenuMainRateButton}) {
    half->_GrowsWithText = {0, 1};
  }

  ScreenParts pause = Screen(pScene, "_PauseContainer", pCanvas, "PAUSED", 860);
  pManager.ui._PauseContainer = &pause.screen;
  pManager.ui._PauseContinueButton =
      &Button(pScene, "_PauseContinueButton", pause.panel, Row(160), "CONTINUE", kGoButton);
  pManager.ui._PauseSettingsButton = &Button(pScene, "_PauseSettingsButton", pause.panel, Row(-10), "SETTINGS");
  pManager.ui._PauseQuitButton = &Button(pScene, "_PauseQuitButton", pause.panel, Row(-180), "QUIT", kButtonQuiet);

  // Shown over the pause screen by activating it directly; never the active container.
  ScreenParts confirm = Screen(pScene, "_PauseQuitConfirmContainer", pCanvas, "QUIT THIS GAME?", 760);
  pManager.ui._PauseQuitConfirmContainer = &confirm.screen;
  Label(pScene, "PauseQuitConfirmText", confirm.panel, At(kMiddle, {0, 110}, {kPanelWidth - 80, 90}),
        "The score of this game is lost.", 46, kSoftInk);
  pManager.ui._PauseQuitConfirmYes = &Button(pScene, "_PauseQuitConfirmYes", confirm.panel, Row(-30), "YES, QUIT");
  pManager.ui._PauseQuitConfirmNo =
      &Button(pScene, "_PauseQuitConfirmNo", confirm.panel, Row(-200), "NO, PLAY ON", kButtonQuiet);

  // Above the middle: the time-clock offer sits at +250 on the screen, and the buttons follow it closely.
  ScreenParts timeUp = Screen(pScene, "_PostGameContainer", pCanvas, "TIME UP", 1000, 150);
  pManager.ui._PostGameContainer = &timeUp.screen;
  pManager._PostGameResultsNew =
      &Label(pScene, "_PostGameResultsNew", timeUp.panel, At(kTop, {0, -250}, {kPanelWidth - 80, 100}), "", 60);
  pManager.ui._PostGameRetryButton =
      &Button(pScene, "_PostGameRetryButton", timeUp.panel, Row(-160), "RETRY", kGoButton);
  pManager.ui._PostGameMenuButton = &Button(pScene, "_PostGameMenuButton", timeUp.panel, Row(-330), "MENU");

  // Only a light veil: every text of this screen sits on a panel, and the flower that has just bloomed, in the gap in
  // the middle, is its picture. Both panels slide in as the other screens' do.
  GameObject& success = Ui(pScene, "_PostGameSuccessContainer", pCanvas, Stretch());
  Image& successVeil = success.AddComponent<Image>();
  successVeil.color = kBackdropLight;
  pManager.ui._PostGameSuccessContainer = &success;
  Image& successTop =
      Panel(pScene, "PostGameSuccessTitlePanel", success, At(kTop, {0, -320}, {kPanelWidth, 200}), kPanel, false);
  successTop.gameObject().AddComponent<ScreenAppear>()._Rise = -120;
  // Below the HUD's score, so the two never share a line; one line, shrunk rather than wrapped.
  Text& successTitle = Label(pScene, "PostGameSuccessTitle", successTop.gameObject(), At(kTop, {0, -62}, {900, 110}),
                             "CLOVER COMPLETE", kSuccessTitleFont, kTitleInk);
  successTitle.face = TextFace::DISPLAY;
  successTitle.bestFit = true;
  successTitle.minFontSize = kSuccessTitleFont / 2;
  auto& score = success.AddComponent<ResultsScore>();
  score._Manager = &pManager;
  score._Text =
      &Label(pScene, "PostGameSuccessScore", successTop.gameObject(), At(kBottom, {0, 45}, {900, 70}), "", 52, kInk);
  Image& successButtons =
      Panel(pScene, "PostGameSuccessButtonPanel", success, At(kBottom, {0, 330}, {kPanelWidth, 400}), kPanel, false);
  successButtons.gameObject().AddComponent<ScreenAppear>()._Backdrop = &successVeil;
  pManager.ui._PostGameSuccesPlayAgainButton =
      &Button(pScene, "_PostGameSuccesPlayAgainButton", successButtons.gameObject(), Row(85), "PLAY AGAIN", kGoButton);
  pManager.ui._PostGameSuccesQuitButton =
      &Button(pScene, "_PostGameSuccesQuitButton", successButtons.gameObject(), HalfRow(-85, -1), "MENU");
  pManager.progress._PostGameFBShareButton =
      &Button(pScene, "_PostGameFBShareButton", successButtons.gameObject(), HalfRow(-85, 1), "SHARE");
  pManager.ui._PostGameSuccesQuitButton->_GrowsWithText =
      pManager.progress._PostGameFBShareButton->_GrowsWithText = {0, 1};

  // Ten rows and BACK, 155 apart: a fingertip's 48 px at 800 x 600 is 154 reference pixels. The tutorial's two
  // toggles (the rewards' part of the scene) take the third and fourth rows.
  ScreenParts settings = Screen(pScene, "_SettingsContainer", pCanvas, "SETTINGS", 1900);
  pManager.ui._SettingsContainer = &settings.screen;
  pManager.ui._SettingsVolumeDisplayNew = &VolumeRow(pScene, "_SettingsVolume", settings.panel, 680, "AMBIENCE",
                                                     pManager.ui._SettingsVolumeDown, pManager.ui._SettingsVolumeUp);
  pManager.ui._MusicSettingsVolumeDisplayNew =
      &VolumeRow(pScene, "_MusicSettingsVolume", settings.panel, 525, "MUSIC", pManager.ui._MusicSettingsVolumeDown,
                 pManager.ui._MusicSettingsVolumeUp);
  ObjectButton& social = Button(pScene, "_SettingsSocialButton", settings.panel, Row(60), "AUTO LOGIN ON", kButton, 52);
  pManager.ui._SettingsSocialButton = &social;
  pManager.ui._SettingsSocialDisplay = social.gameObject().children().front()->GetComponent<Text>();
  pManager.ui._SettingsPrivacyButton =
      &Button(pScene, "_SettingsPrivacyButton", settings.panel, Row(-95), "PRIVACY POLICY", kButton, 52);
  ObjectButton& quality =
      Button(pScene, "_SettingsQualityButton", settings.panel, Row(-250), "QUALITY AUTO", kButton, 52);
  pManager.ui._SettingsQualityButton = &quality;
  pManager.ui._SettingsQualityDisplay = quality.gameObject().children().front()->GetComponent<Text>();
  // The comfort rows under the others; Menus writes what is stored into them.
  for (auto [name, y, button, display] :
       {std::tuple{"_SettingsCaptionsButton", -405.0f, &pManager.ui._SettingsCaptionsButton,
                   &pManager.ui._SettingsCaptionsDisplay},
        std::tuple{"_SettingsMotionButton", -560.0f, &pManager.ui._SettingsMotionButton,
                   &pManager.ui._SettingsMotionDisplay},
        std::tuple{"_SettingsTextSizeButton", -715.0f, &pManager.ui._SettingsTextSizeButton,
                   &pManager.ui._SettingsTextSizeDisplay}}) {
    *button = &Button(pScene, name, settings.panel, Row(y), "", kButton, 52);
    *display = (*button)->gameObject().children().front()->GetComponent<Text>();
  }
  BackButton(pScene, "SettingsBackButton", settings.panel, -870, pManager);

  ScreenParts upgrades = Screen(pScene, "_UpgradesContainer", pCanvas, "UPGRADES", 1560);
  pManager.ui._UpgradesContainer = &upgrades.screen;
  BackButton(pScene, "UpgradesBackButton", upgrades.panel, -620, pManager);

  ScreenParts purchase = Screen(pScene, "_PurchaseContainer", pCanvas, "PACKAGE", 1560);
  pManager.ui._PurchaseContainer = &purchase.screen;
  BackButton(pScene, "PurchaseBackButton", purchase.panel, -620, pManager);

  ScreenParts shop = Screen(pScene, "_PurchaseContainerSeperate", pCanvas, "SHOP", 1560);
  pManager.ui._PurchaseContainerSeperate = &shop.screen;
  BackButton(pScene, "PurchaseSeperateBackButton", shop.panel, -620, pManager);

  ScreenParts progress = Screen(pScene, "_HighScoreContainer", pCanvas, "PROGRESS", 1560);
  pManager.ui._HighScoreContainer = &progress.screen;
  BackButton(pScene, "HighScoreBackButton", progress.panel, -620, pManager);

  ScreenParts about = Screen(pScene, "_AboutContainer", pCanvas, "ABOUT", 1560);
  pManager.ui._AboutContainer = &about.screen;
  // Hung from under the title: with large text each of its lines wraps in two, downwards into the room left for it.
  Label(pScene, "AboutText", about.panel, At(kMiddle, {0, 440}, {kPanelWidth - 80, 240}),
        "Pebbleton 3D, a game by Quenwick\nMusic by Aldous, pictures by Tessaly", 46, kSoftInk,
        TextAnchor::UPPER_CENTER);
  pManager.ui._AboutQuenwickButton =
      &Button(pScene, "_AboutQuenwickButton", about.panel, Row(200), "QUENWICK STUDIO", kButton, 52);
  pManager.ui._AboutAldousButton =
      &Button(pScene, "_AboutAldousButton", about.panel, Row(40), "ALDOUS, MUSIC", kButton, 52);
  pManager.ui._TessalyButton =
      &Button(pScene, "_TessalyButton", about.panel, Row(-120), "TESSALY, PICTURES", kButton, 52);
  pManager.ui._PebbletonButton =
      &Button(pScene, "_PebbletonButton", about.panel, Row(-280), "OUR COMMUNITY", kButton, 52);
  pManager.ui._AboutRateButton =
      &Button(pScene, "_AboutRateButton", about.panel, Row(-440), "RATE THE GAME", kGoButton, 52);
  BackButton(pScene, "AboutBackButton", about.panel, -630, pManager);

  for (GameObject* screen : {&menu.screen, &pause.screen, &confirm.screen, &timeUp.screen, &success, &settings.screen,
                             &upgrades.screen, &purchase.screen, &shop.screen, &progress.screen, &about.screen}) {
    screen->SetActive(false);
  }
}

// ---- The tutorial panel: at the top, so the leaves a hint talks about stay in view, and smaller than the screens'
// panels for the same reason. The rewards' part of the scene places it for each hint.
void BuildTutorial(Scene& pScene, GameObject& pCanvas, CloverManager& pManager) {
  GameObject& tutorial = Ui(pScene, "_TutorialParent", pCanvas, Stretch());
  pManager.ui._TutorialParent = &tutorial;
  // Opaque: as a banner over the HUD's top rows it covers texts of the game.
  Image& panel = Panel(pScene, "TutorialPanel", tutorial, At(kTop, {0, -300}, {760, 340}),
                       {kPanel.r, kPanel.g, kPanel.b, 1}, true);
  Text& text = Label(pScene, "_TutorialText", panel.gameObject(), At(kMiddle, {0, 82}, {700, 170}), "", 52);
  text.face = TextFace::DISPLAY;  // the hints are in capitals, as labels are
  // Three lines of the longest hint fit at a smaller size.
  text.bestFit = true;
  text.minFontSize = 34;
  pManager.ui._TutorialText = &text;
  pManager.ui._TutorialGotItButton = &Button(pScene, "_TutorialGotItButton", panel.gameObject(),
                                             At(kBottom, {0, 88}, {320, 110}), "GOT IT", kGoButton);
  tutorial.SetActive(false);
}

// A canvas of its own, drawn over the game's (sorting order 0) by pSortingOrder.
GameObject& OverCanvas(Scene& pScene, std::string pName, int pSortingOrder) {
  GameObject& canvasObject = pScene.CreateObject(std::move(pName));
  auto& canvas = canvasObject.AddComponent<Canvas>();
  canvas.referenceResolution = {1080, 1920};
  canvas.expand = true;
  canvas.sortingOrder = pSortingOrder;
  return canvasObject;
}

// ---- The player's notices: on a canvas of their own over the game's screens (under the service's screens), at
// the top, where the screens' panels leave the sky free, and never over play; a warm edge tells them from the
// screens' own panels.
void BuildNotices(Scene& pScene, GameObject* pHud) {
  GameObject& canvasObject = OverCanvas(pScene, "NoticeCanvas", 500);
  GameObject& holder = Ui(pScene, "NoticeBanner", canvasObject, Stretch());
  auto& banner = holder.AddComponent<NoticeBanner>();
  banner._WaitWhileShown = pHud;
  GameObject& panel =
      Panel(pScene, "NoticePanel", holder, At(kTop, {0, -135}, {900, 210}), {kPanel.r, kPanel.g, kPanel.b, 1}, true)
          .gameObject();
  panel.AddComponent<NoticeTap>()._Banner = &banner;
  Panel(pScene, "NoticeEdge", panel, {{0, 1}, {1, 1}, {0, -5}, {0, 10}}, kGoButton);
  Text& text = Label(pScene, "NoticeText", panel, At(kMiddle, {0, 18}, {840, 130}), "", 44);
  text.bestFit = true;
  text.minFontSize = 30;
  // With large text the banner and its lines grow taller (it keeps clear of the top edge).
  panel.AddComponent<GrowWithText>();
  text.gameObject().AddComponent<GrowWithText>();
  // The texts are written when a notice shows: a run without one traces none of them.
  banner._Hint = &Label(pScene, "NoticeHint", panel, At(kBottom, {0, 32}, {840, 40}), "", 30, kSoftInk);
  banner._Panel = &panel;
  banner._Text = &text;
}

// ---- The voice lines' captions: on a canvas of their own over every screen (under the player's notices), at the
// top of the HUD's column between the watch and the pause button, over the score for the second or two a line lasts;
// under a hint's panel while one is up (it sits at the top). So they never cover a leaf, a button or a hint.
void BuildCaptions(Scene& pScene, GameObject* pHint) {
  GameObject& canvasObject = OverCanvas(pScene, "CaptionCanvas", 400);
  GameObject& column = Ui(pScene, "CaptionColumn", canvasObject, {{0.5f, 0}, {0.5f, 1}, {0, 0}, {1080, 0}});
  column.AddComponent<HudColumn>();
  auto& caption = column.AddComponent<VoiceCaption>();
  Image& panel =
      Panel(pScene, "CaptionPanel", column, At(kTop, {0, -70}, {540, 110}), {kPanel.r, kPanel.g, kPanel.b, 1}, false);
  Text& text = Label(pScene, "CaptionText", panel.gameObject(), At(kMiddle, {0, 0}, {510, 100}), "", 44);
  text.bestFit = true;
  text.minFontSize = 30;
  // With large text a line grows taller, not wider: the watch and the pause button stand either side.
  panel.gameObject().AddComponent<GrowWithText>();
  text.gameObject().AddComponent<GrowWithText>();
  text.traced = false;  // the caption's own event says what it shows
  caption._Panel = &panel.gameObject();
  caption._Text = &text;
  caption._Avoid = pHint;
  panel.gameObject().SetActive(false);
}

}  // namespace

void BuildSceneUi(Scene& pScene, CloverManager& pManager, CloverTimer& pTimer) {
  GameObject& canvasObject = pScene.CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<Canvas>();
  canvas.referenceResolution = {1080, 1920};
  canvas.expand = true;

  // Draw order is build order: the HUD, the screens over it, the tutorial over everything.
  BuildHud(pScene, canvasObject, pManager, pTimer);
  BuildScreens(pScene, canvasObject, pManager);
  BuildTutorial(pScene, canvasObject, pManager);
  auto& hider = canvasObject.AddComponent<HudUnderScreens>();
  hider._Hud = canvasObject.FindChild("Hud");
  hider._Ui = &pManager.ui;
  hider._AlsoAbove = pManager.ui._PauseQuitConfirmContainer;
  BuildCaptions(pScene,
                pManager.ui._TutorialParent ? pManager.ui._TutorialParent->FindChild("TutorialPanel") : nullptr);
  BuildNotices(pScene, hider._Hud);
}

}  // namespace pebble
