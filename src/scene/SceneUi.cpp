#include "scene/SceneUi.h"

#include <string>
#include <utility>

#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "platform/canvas/Animator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/Scene.h"
#include "scene/SceneTextures.h"
#include "ui/ObjectButton.h"

namespace pebble {

namespace {

// ---- Look of the screens.
constexpr Color kInk{1, 1, 1, 1};
constexpr Color kTitleInk{1.0f, 0.95f, 0.7f, 1};
constexpr Color kButton{0.24f, 0.6f, 0.3f, 1};
constexpr Color kButtonQuiet{0.35f, 0.42f, 0.38f, 1};
constexpr Color kGoButton{0.98f, 0.58f, 0.14f, 1};
constexpr Color kBackdrop{0.04f, 0.12f, 0.06f, 0.72f};
constexpr Color kBackdropLight{0.04f, 0.12f, 0.06f, 0.3f};
constexpr Color kPanel{0.1f, 0.22f, 0.12f, 0.92f};
constexpr Color kBarBack{0.1f, 0.16f, 0.1f, 0.6f};
constexpr Color kBarFill{0.45f, 0.85f, 0.35f, 1};
constexpr Color kGain{0.3f, 1.0f, 0.35f, 1};
constexpr Color kLoss{1.0f, 0.25f, 0.2f, 1};
constexpr int kButtonFont = 56;
constexpr int kTitleFont = 110;
const Vector2 kMenuButtonSize{600, 130};
constexpr float kMenuButtonStep = 165;  // from one stacked button's centre to the next

// Where a UI object sits: anchors in its parent, the pivot's offset from them and its size, in reference pixels.
struct Place {
  Vector2 anchorMin, anchorMax, position, size;
};
Place At(Vector2 pAnchor, Vector2 pPosition, Vector2 pSize) { return {pAnchor, pAnchor, pPosition, pSize}; }
Place Stretch() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}}; }
// Anchor points.
const Vector2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kMiddle{0.5f, 0.5f}, kBottom{0.5f, 0};

GameObject& Ui(Scene& pScene, std::string pName, GameObject& pParent, const Place& pPlace) {
  GameObject& o = pScene.CreateObject(std::move(pName), &pParent);
  auto& rect = o.AddComponent<RectTransform>();
  rect.anchorMin = pPlace.anchorMin;
  rect.anchorMax = pPlace.anchorMax;
  rect.anchoredPosition = pPlace.position;
  rect.sizeDelta = pPlace.size;
  return o;
}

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

Image& Panel(Scene& pScene, std::string pName, GameObject& pParent, const Place& pPlace, Color pColor,
             bool pTakesTaps) {
  auto& image = Ui(pScene, std::move(pName), pParent, pPlace).AddComponent<Image>();
  image.color = pColor;
  image.raycastTarget = pTakesTaps;
  return image;
}

// A button is an image that takes the tap, with its label as a child.
ObjectButton& Button(Scene& pScene, std::string pName, GameObject& pParent, const Place& pPlace, std::string pLabel,
                     Color pColor = kButton, int pFontSize = kButtonFont) {
  Image& image = Panel(pScene, pName, pParent, pPlace, pColor, true);
  GameObject& o = image.gameObject();
  Label(pScene, pName + "Label", o, Stretch(), std::move(pLabel), pFontSize);
  return o.AddComponent<ObjectButton>();
}

// The i-th of a screen's stacked buttons, counted from the top of the stack at pTop above the middle.
Place Stacked(int pIndex, float pTop = 260) {
  return At(kMiddle, {0, pTop - kMenuButtonStep * static_cast<float>(pIndex)}, kMenuButtonSize);
}

// A full-screen container: a backdrop that swallows taps meant for what lies behind, and a title.
GameObject& Screen(Scene& pScene, std::string pName, GameObject& pCanvas, std::string pTitle,
                   Color pBackdrop = kBackdrop) {
  GameObject& screen = Ui(pScene, pName, pCanvas, Stretch());
  screen.AddComponent<Image>().color = pBackdrop;
  Text& title =
      Label(pScene, pName + "Title", screen, At(kMiddle, {0, 600}, {1000, 200}), std::move(pTitle), kTitleFont, kTitleInk);
  // Long titles shrink to one line rather than wrap over the HUD.
  title.bestFit = true;
  title.maxFontSize = kTitleFont;
  title.minFontSize = kTitleFont / 2;
  return screen;
}

ObjectButton& BackButton(Scene& pScene, std::string pName, GameObject& pScreen, CloverManager& pManager) {
  ObjectButton& back =
      Button(pScene, std::move(pName), pScreen, At(kBottom, {0, 220}, {420, 130}), "BACK", kButtonQuiet);
  pManager._BackButtons.push_back(&back);
  return back;
}

// ---- The in-game HUD: clock text, score, progress bar, bursts, count-in, GO and pause. Texts the game writes
// start empty, so the trace shows the game's first write of each.
void BuildHud(Scene& pScene, GameObject& pCanvas, CloverManager& pManager, CloverTimer& pTimer) {
  GameObject& hud = Ui(pScene, "Hud", pCanvas, Stretch());

  // Under the 3D watch in the top-left corner.
  pTimer._TimerText = &Label(pScene, "_TimerText", hud, At(kTopLeft, {152, -325}, {260, 90}), "", 64);

  pManager._ScoreDisplayNew = &Label(pScene, "_ScoreDisplayNew", hud, At(kTop, {0, -105}, {520, 150}), "", 52);
  pManager._ScoreAddBurstDisplay = &Label(pScene, "_ScoreAddBurstDisplay", hud, At(kTop, {0, -220}, {400, 70}), "", 44);
  pManager._PauseButton =
      &Button(pScene, "_PauseButton", hud, At(kTopRight, {-95, -95}, {130, 130}), "II", kButtonQuiet, 64);
  pManager._DayTimeDisplayNew =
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

  Text& streak = Label(pScene, "_StreakMultiplierDisplay", hud, At(kTop, {0, -430}, {700, 70}), "", 48, kGain);
  streak.gameObject().SetActive(false);
  pManager._StreakMultiplierDisplay = &streak;

  // Seconds won and lost; each label's parent plays its pop-up on the trigger "Brust".
  GameObject& rightPop = Ui(pScene, "RightBrustPop", hud, At(kTop, {0, -530}, {400, 130}));
  rightPop.AddComponent<Animator>();
  pManager.RightBrusttxt = &Label(pScene, "RightBrusttxt", rightPop, Stretch(), "", 96, kGain);
  pManager.RightBrusttxt->gameObject().SetActive(false);
  GameObject& wrongPop = Ui(pScene, "WrongBrustPop", hud, At(kTop, {0, -530}, {400, 130}));
  wrongPop.AddComponent<Animator>();
  pManager.WrongBrustTxt = &Label(pScene, "WrongBrustTxt", wrongPop, Stretch(), "", 96, kLoss);
  pManager.WrongBrustTxt->gameObject().SetActive(false);

  // "Ready", "Set", "Go" over the middle of the clover.
  pManager._DebugText = &Label(pScene, "_DebugText", hud, At(kMiddle, {0, 0}, {900, 300}), "", 180, kTitleInk);

  // Below the clover's nearest leaves.
  pManager._GoCollider = &Button(pScene, "_GoCollider", hud, At(kBottom, {0, 175}, {380, 190}), "GO", kGoButton, 110);
}

// ---- The screens, one container each.
void BuildScreens(Scene& pScene, GameObject& pCanvas, CloverManager& pManager) {
  GameObject& menu = Screen(pScene, "_MenuMainContainer", pCanvas, "PEBBLETON");
  pManager._MenuMainContainer = &menu;
  pManager._MenuMainStartButton = &Button(pScene, "_MenuMainStartButton", menu, Stacked(0), "START", kGoButton);
  pManager._MenuMainSettingsButton = &Button(pScene, "_MenuMainSettingsButton", menu, Stacked(1), "SETTINGS");
  pManager._MenuMainUpgradesButton = &Button(pScene, "_MenuMainUpgradesButton", menu, Stacked(2), "UPGRADES");
  pManager._MenuMainHighScoreButton = &Button(pScene, "_MenuMainHighScoreButton", menu, Stacked(3), "PROGRESS");
  pManager._MenuMainRateButton = &Button(pScene, "_MenuMainRateButton", menu, Stacked(4), "ABOUT");
  pManager._MenuMainQuitButton = &Button(pScene, "_MenuMainQuitButton", menu, Stacked(5), "QUIT", kButtonQuiet);

  GameObject& pause = Screen(pScene, "_PauseContainer", pCanvas, "PAUSED");
  pManager._PauseContainer = &pause;
  pManager._PauseContinueButton = &Button(pScene, "_PauseContinueButton", pause, Stacked(0), "CONTINUE", kGoButton);
  pManager._PauseSettingsButton = &Button(pScene, "_PauseSettingsButton", pause, Stacked(1), "SETTINGS");
  pManager._PauseQuitButton = &Button(pScene, "_PauseQuitButton", pause, Stacked(2), "QUIT", kButtonQuiet);

  // Shown over the pause screen by activating it directly; never the active container.
  GameObject& confirm = Screen(pScene, "_PauseQuitConfirmContainer", pCanvas, "QUIT THIS GAME?");
  pManager._PauseQuitConfirmContainer = &confirm;
  pManager._PauseQuitConfirmYes = &Button(pScene, "_PauseQuitConfirmYes", confirm, Stacked(0), "YES", kButtonQuiet);
  pManager._PauseQuitConfirmNo = &Button(pScene, "_PauseQuitConfirmNo", confirm, Stacked(1), "NO");

  GameObject& timeUp = Screen(pScene, "_PostGameContainer", pCanvas, "TIME UP");
  pManager._PostGameContainer = &timeUp;
  pManager._PostGameResultsNew =
      &Label(pScene, "_PostGameResultsNew", timeUp, At(kMiddle, {0, 380}, {1000, 120}), "", 64);
  pManager._PostGameRetryButton = &Button(pScene, "_PostGameRetryButton", timeUp, Stacked(0, 100), "RETRY", kGoButton);
  pManager._PostGameMenuButton = &Button(pScene, "_PostGameMenuButton", timeUp, Stacked(1, 100), "MENU");

  // Light, so the flower that has just bloomed shows through.
  GameObject& success = Screen(pScene, "_PostGameSuccessContainer", pCanvas, "CLOVER COMPLETE", kBackdropLight);
  pManager._PostGameSuccessContainer = &success;
  pManager._PostGameSuccesPlayAgainButton = &Button(pScene, "_PostGameSuccesPlayAgainButton", success,
                                                    At(kBottom, {0, 420}, kMenuButtonSize), "PLAY AGAIN", kGoButton);
  pManager._PostGameSuccesQuitButton =
      &Button(pScene, "_PostGameSuccesQuitButton", success, At(kBottom, {0, 255}, kMenuButtonSize), "QUIT");

  GameObject& settings = Screen(pScene, "_SettingsContainer", pCanvas, "SETTINGS");
  pManager._SettingsContainer = &settings;
  Label(pScene, "AmbienceVolumeLabel", settings, At(kMiddle, {-180, 300}, {400, 90}), "AMBIENCE", 56);
  pManager._SettingsVolumeDisplayNew =
      &Label(pScene, "_SettingsVolumeDisplayNew", settings, At(kMiddle, {220, 300}, {250, 90}), "", 56);
  Label(pScene, "MusicVolumeLabel", settings, At(kMiddle, {-180, 160}, {400, 90}), "MUSIC", 56);
  pManager._MusicSettingsVolumeDisplayNew =
      &Label(pScene, "_MusicSettingsVolumeDisplayNew", settings, At(kMiddle, {220, 160}, {250, 90}), "", 56);
  BackButton(pScene, "SettingsBackButton", settings, pManager);

  GameObject& upgrades = Screen(pScene, "_UpgradesContainer", pCanvas, "UPGRADES");
  pManager._UpgradesContainer = &upgrades;
  BackButton(pScene, "UpgradesBackButton", upgrades, pManager);

  GameObject& purchase = Screen(pScene, "_PurchaseContainer", pCanvas, "PACKAGE");
  pManager._PurchaseContainer = &purchase;
  BackButton(pScene, "PurchaseBackButton", purchase, pManager);

  GameObject& shop = Screen(pScene, "_PurchaseContainerSeperate", pCanvas, "SHOP");
  pManager._PurchaseContainerSeperate = &shop;
  BackButton(pScene, "PurchaseSeperateBackButton", shop, pManager);

  GameObject& progress = Screen(pScene, "_HighScoreContainer", pCanvas, "PROGRESS");
  pManager._HighScoreContainer = &progress;
  BackButton(pScene, "HighScoreBackButton", progress, pManager);

  GameObject& about = Screen(pScene, "_AboutContainer", pCanvas, "ABOUT");
  pManager._AboutContainer = &about;
  Label(pScene, "AboutText", about, At(kMiddle, {0, 150}, {900, 500}),
        "A game of matching pictures\non a growing clover.", 52);
  BackButton(pScene, "AboutBackButton", about, pManager);

  for (GameObject* screen :
       {&menu, &pause, &confirm, &timeUp, &success, &settings, &upgrades, &purchase, &shop, &progress, &about}) {
    screen->SetActive(false);
  }
}

// ---- The tutorial panel: at the top, so the leaves a hint talks about stay in view.
void BuildTutorial(Scene& pScene, GameObject& pCanvas, CloverManager& pManager) {
  GameObject& tutorial = Ui(pScene, "_TutorialParent", pCanvas, Stretch());
  pManager._TutorialParent = &tutorial;
  Image& panel = Panel(pScene, "TutorialPanel", tutorial, At(kTop, {0, -300}, {980, 460}), kPanel, true);
  Label(pScene, "_TutorialText", panel.gameObject(), At(kMiddle, {0, 70}, {900, 260}), "", 52);
  pManager._TutorialGotItButton = &Button(pScene, "_TutorialGotItButton", panel.gameObject(),
                                          At(kBottom, {0, 90}, {360, 120}), "GOT IT", kGoButton);
  tutorial.SetActive(false);
}

}  // namespace

void BuildSceneUi(Scene& pScene, CloverManager& pManager, CloverTimer& pTimer) {
  GameObject& canvasObject = pScene.CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<Canvas>();
  canvas.referenceResolution = {1080, 1920};
  canvas.matchWidthOrHeight = 0.5f;

  // Draw order is build order: the HUD, the screens over it, the tutorial over everything.
  BuildHud(pScene, canvasObject, pManager, pTimer);
  BuildScreens(pScene, canvasObject, pManager);
  BuildTutorial(pScene, canvasObject, pManager);
}

}  // namespace pebble
