#include "scene/SceneRewards.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/CloverCamera.h"
#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Resources.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "progress/InventoryButton.h"
#include "scene/SceneBuild.h"
#include "scene/SceneMeshes.h"
#include "scene/SceneRewardTextures.h"
#include "scene/SceneServiceScreens.h"
#include "scene/SceneTextures.h"
#include "sound/SoundNames.h"
#include "tween/EaseType.h"
#include "ui/CameraScreenFit.h"
#include "ui/GrowWithText.h"
#include "ui/HudColumn.h"
#include "ui/ObjectButton.h"
#include "ui/PopIn.h"
#include "ui/ShopPage.h"
#include "ui/SparkleOnItsClover.h"
#include "ui/TutorialPanelPlacer.h"
#include "ui/WheelCaption.h"

namespace pebble {

namespace {

using namespace SceneBuild;
using SceneRewardTextures::Icon;
using SceneRewardTextures::IconTexture;

// ---- Look (the colours all screens share are in SceneBuild.h).
constexpr Color kItemButton{0.97f, 0.95f, 0.86f, 0.95f};
constexpr Color kBadge{0.12f, 0.2f, 0.14f, 0.92f};
constexpr Color kCard{0.16f, 0.32f, 0.2f, 1};
constexpr Color kDimmer{0, 0, 0, 0.55f};
constexpr Color kNotWon{0.4f, 0.4f, 0.4f, 1};
constexpr Color kCardLight{0.97f, 0.95f, 0.86f, 1};
constexpr Color kCardInk{0.1f, 0.3f, 0.15f, 1};
constexpr Color kCardSeeThrough{0.97f, 0.95f, 0.86f, 0.4f};

// ---- The in-game boosters: two columns of two in the HUD's bottom-right corner, beside GO. Between the HUD's top
// rows and GO a clover of five to seven leaves, swaying, spans the whole width of a portrait screen, and a button
// at the side covered a leaf; under the clover no leaf reaches, on every screen shape (the HUD keeps the clover's
// size in its own pixels). The thumb reaches the corner, and the crop duster's view keeps the other one.
constexpr float kItemButtonSize = 154;                  // 48 px on the smallest screens, 360 x 800 and 800 x 600
constexpr float kItemOuterX = -93, kItemInnerX = -259;  // from the right edge: a margin of 16, a gap of 12
constexpr float kItemLowerY = 117, kItemUpperY = 283;   // from the bottom: the upper row ends 42 under the leaves

// ---- The wheels: a panel with the title at its top and the disc under it, over the dimmed game (the HUD included:
// nothing of it takes input during a spin); then the prize on a card of its own, each amount beside its picture.
const Vector2 kWheelPanelAt{0, -180}, kWheelPanelSize{960, 1040};
const Vector2 kWheelTitleAt{0, 240};
const Vector2 kWheelAt{0, -270};
constexpr float kWheelSize = 600;
constexpr Color kWheelDim{0.03f, 0.07f, 0.2f, 0.55f};  // slow motion reads through a cool shade
constexpr Color kWheelRim{0.98f, 0.75f, 0.25f, 1};

// ---- The crop duster.
constexpr float kDustRate = 140;

Text& Label(Scene& pScene, std::string pName, GameObject& pParent, const Place& pPlace, std::string pText, int pSize,
            Color pColor = kInk) {
  Text& text = FittedText(Ui(pScene, std::move(pName), pParent, pPlace), pSize, pColor);
  text.SetText(std::move(pText));
  return text;
}

Image& Picture(Scene& pScene, std::string pName, GameObject& pParent, const Place& pPlace,
               std::shared_ptr<Texture> pSprite, Color pColor = kInk) {
  auto& image = Ui(pScene, std::move(pName), pParent, pPlace).AddComponent<Image>();
  image.sprite = std::move(pSprite);
  image.preserveAspect = true;
  image.color = pColor;
  image.raycastTarget = false;
  return image;
}

ObjectButton& TextButton(Scene& pScene, std::string pName, GameObject& pParent, const Place& pPlace, std::string pLabel,
                         Color pColor = kButton, int pFontSize = 52) {
  Image& image = Panel(pScene, pName, pParent, pPlace, pColor, true);
  Label(pScene, pName + "Label", image.gameObject(), Stretch(), std::move(pLabel), pFontSize).face = TextFace::DISPLAY;
  return image.gameObject().AddComponent<ObjectButton>();
}

// An item button: a light rounded tile with the item's picture and its count on a small badge in the corner, inside
// the tile (over a dark panel a badge hanging out of it would vanish and leave its count floating), clear of the
// picture's middle.
InventoryButton& ItemButton(Scene& pScene, std::string pName, GameObject& pParent, const Place& pPlace, Icon pIcon,
                            INVENTORYTYPE pType, int pAmount, bool pBadge = true) {
  Image& tile = Panel(pScene, pName, pParent, pPlace, kItemButton, true);
  GameObject& o = tile.gameObject();
  const float s = pPlace.size.y;
  Picture(pScene, pName + "Icon", o, At(kMiddle, {0, 0}, {s * 0.78f, s * 0.78f}), IconTexture(pIcon));
  auto& button = o.AddComponent<InventoryButton>();
  if (pBadge) {
    GameObject& badge =
        Panel(pScene, pName + "Badge", o, At({1, 0}, {-s * 0.25f, s * 0.16f}, {s * 0.44f, s * 0.28f}), kBadge)
            .gameObject();
    button._AmountDisplayNew = &Label(pScene, pName + "Count", badge, Stretch(), "", static_cast<int>(s * 0.23f));
    button._AmountDisplayNew->face = TextFace::DISPLAY;
  }
  button.SetInventoryState(pType, pAmount);
  return button;
}

// ---- HUD: the boosters' corner; the time-up screen's time clock.
void BuildItemButtons(Scene& pScene, CloverManager& pManager) {
  GameObject* hud = pManager._PauseButton ? pManager._PauseButton->gameObject().parent() : nullptr;
  if (!hud) return;
  const Vector2 size{kItemButtonSize, kItemButtonSize};
  const auto corner = [&](float pX, float pY) { return At({1, 0}, {pX, pY}, size); };
  // The two always shown in the lower row; the good weather, shown only in bad weather, in the outer upper place.
  pManager.progress._I_Clock =
      &ItemButton(pScene, "_I_Clock", *hud, corner(kItemInnerX, kItemLowerY), Icon::CLOCK, INVENTORYTYPE::CLOCK, 0);
  pManager.progress._I_Fertilizer = &ItemButton(pScene, "_I_Fertilizer", *hud, corner(kItemOuterX, kItemLowerY),
                                                Icon::CROP_DUSTER, INVENTORYTYPE::FERTILIZER, 0);
  pManager.progress._I_Storm = &ItemButton(pScene, "_I_Storm", *hud, corner(kItemOuterX, kItemUpperY),
                                           Icon::GOOD_WEATHER, INVENTORYTYPE::STORM, 0);
  // The vitamin's kind and count are the scene's: it has no count in play.
  pManager.progress._I_Vitamin = &ItemButton(pScene, "_I_Vitamin", *hud, corner(kItemInnerX, kItemUpperY),
                                             Icon::VITAMIN, INVENTORYTYPE::VITAMIN, 0);

  if (GameObject* timeUp = pManager.ui._PostGameContainer) {
    GameObject& offer = Ui(pScene, "PostGameClockOffer", *timeUp, At(kMiddle, {0, 250}, {900, 190}));
    Label(pScene, "PostGameClockOfferLabel", offer, At(kMiddle, {-110, 0}, {620, 120}), "+60 SECONDS:\nKEEP PLAYING",
          50)
        .face = TextFace::DISPLAY;
    pManager.progress._PostGameInventoryButton =
        &ItemButton(pScene, "_PostGameInventoryButton", offer, At(kMiddle, {300, 0}, {180, 180}), Icon::CLOCK,
                    INVENTORYTYPE::CLOCK, 0);
  }
}

// ---- The wheels, on a canvas of their own over the game's.
struct Wheel {
  GameObject* panel;
  GameObject* disc;
  Text* title;
};

// A panel with a warm rim, so a wheel's and a prize's cards read as the reward they are.
GameObject& RimmedPanel(Scene& pScene, const std::string& pName, GameObject& pParent, const Place& pPlace) {
  Image& rim = Panel(pScene, pName + "Rim", pParent, pPlace, kWheelRim);
  return Panel(pScene, pName, rim.gameObject(), {{0, 0}, {1, 1}, {0, 0}, {-16, -16}}, {kPanel.r, kPanel.g, kPanel.b, 1})
      .gameObject();
}

Text& WheelTitle(Scene& pScene, const std::string& pName, GameObject& pParent, const Place& pPlace) {
  Text& title = Label(pScene, pName, pParent, pPlace, "", 110, kTitleInk);
  title.minFontSize = 60;
  title.face = TextFace::DISPLAY;
  title.gameObject().AddComponent<GrowWithText>();
  return title;
}

Wheel BuildWheel(Scene& pScene, GameObject& pCanvas, const std::string& pName, const CloverManager& pManager) {
  GameObject& parent = Ui(pScene, pName + "Parent", pCanvas, Stretch());
  parent.AddComponent<Image>().color = kWheelDim;
  // Panel, disc and pointer pop in together, around the screen's middle.
  GameObject& group = Ui(pScene, pName + "Group", parent, Stretch());
  group.AddComponent<PopIn>();
  GameObject& panel = RimmedPanel(pScene, pName + "Panel", group, At(kMiddle, kWheelPanelAt, kWheelPanelSize));
  Text& title = WheelTitle(pScene, pName + "Title", panel, At(kMiddle, kWheelTitleAt - kWheelPanelAt, {880, 160}));
  // Growing mostly downwards, towards the pointer, keeps a large title off the panel's rim.
  auto* titleRect = title.gameObject().GetComponent<RectTransform>();
  titleRect->pivot.y = 0.75f;
  titleRect->anchoredPosition.y += 0.25f * titleRect->sizeDelta.y;
  GameObject& disc = Ui(pScene, pName, group, At(kMiddle, kWheelAt, {kWheelSize, kWheelSize}));
  auto& raw = disc.AddComponent<RawImage>();
  raw.texture = SceneRewardTextures::WheelDisc(pManager.progress._WheelPrizeIndexes);
  raw.raycastTarget = false;
  Picture(pScene, pName + "Pointer", group, At(kMiddle, {kWheelAt.x, kWheelAt.y + kWheelSize * 0.5f + 5}, {110, 110}),
          SceneRewardTextures::WheelPointer());
  parent.SetActive(false);
  return {&parent, &disc, &title};
}

// The prize's pictures, each with its amount beside it (pAmountX from the picture's middle; its side by its sign).
std::vector<GameObject*> PrizeIcons(Scene& pScene, GameObject& pParent, const std::string& pName,
                                    const std::vector<Vector2>& pAt, float pSize, float pAmountX,
                                    std::vector<Text*>& pAmounts) {
  std::vector<GameObject*> icons;
  const Icon kinds[3] = {Icon::CLOCK, Icon::CROP_DUSTER, Icon::GOOD_WEATHER};
  for (int i = 0; i < 3; ++i) {
    // A light coin behind the picture, so it reads over any sky and leaf.
    GameObject& icon = Panel(pScene, pName + std::to_string(i), pParent,
                             At(kMiddle, pAt[static_cast<size_t>(i)], {pSize, pSize}), kItemButton)
                           .gameObject();
    Picture(pScene, pName + std::to_string(i) + "Picture", icon, At(kMiddle, {0, 0}, {pSize * 0.8f, pSize * 0.8f}),
            IconTexture(kinds[i]));
    Text& amount = Label(pScene, pName + std::to_string(i) + "Amount", icon, At(kMiddle, {pAmountX, 0}, {120, 100}), "",
                         80, kTitleInk);
    amount.alignment = pAmountX < 0 ? TextAnchor::MIDDLE_RIGHT : TextAnchor::MIDDLE_LEFT;
    amount.face = TextFace::DISPLAY;
    amount.gameObject().AddComponent<GrowWithText>();  // not wider: the next picture stands close
    pAmounts.push_back(&amount);
    icon.AddComponent<PopIn>();
    icon.SetActive(false);  // the wheels switch them on with the prize
    icons.push_back(&icon);
  }
  return icons;
}

// The prize's stage: the dimming, and the card the pictures stand on, with the caption's title at its top.
GameObject& PrizeStage(Scene& pScene, GameObject& pParent, const std::string& pName, const Place& pCard,
                       Text*& pTitle) {
  GameObject& stage = Ui(pScene, pName + "Stage", pParent, Stretch());
  stage.AddComponent<Image>().color = kWheelDim;
  GameObject& card = RimmedPanel(pScene, pName + "Card", stage, pCard);
  pTitle = &WheelTitle(pScene, pName + "Title", card, At(kTop, {0, -100}, {880, 150}));
  card.parent()->AddComponent<PopIn>();  // the rim, and the card with it
  stage.SetActive(false);
  return stage;
}

// The HUD's passing bursts, hidden while a wheel is up: slowed fifty times, they would stand over it.
std::vector<Graphic*> HudBursts(const CloverManager& pManager) {
  std::vector<Graphic*> bursts;
  for (Text* t : {pManager.RightBrusttxt, pManager.WrongBrustTxt, pManager._ScoreAddBurstDisplay,
                  pManager._StreakMultiplierDisplay}) {
    if (t) bursts.push_back(t);
  }
  return bursts;
}

void BuildWheels(Scene& pScene, CloverManager& pManager) {
  GameObject& canvasObject = pScene.CreateObject("RewardsCanvas");
  auto& canvas = canvasObject.AddComponent<Canvas>();
  canvas.referenceResolution = {1080, 1920};
  canvas.expand = true;
  canvas.sortingOrder = 1;  // over the HUD, under the notices and the service's screens

  const Wheel streak = BuildWheel(pScene, canvasObject, "_StreakWheel", pManager);
  pManager.progress._StreakWheelParent = streak.panel;
  pManager.progress._StreakWheel = streak.disc;
  // The prize shows on its card in a row (those won, centred): clock, crop duster, good weather, each amount to its
  // right.
  GameObject& streakPrize = Ui(pScene, "StreakPrize", canvasObject, Stretch());
  auto& streakCaption = canvasObject.AddComponent<WheelCaption>();
  streakCaption._Prize =
      &PrizeStage(pScene, streakPrize, "StreakPrize", At(kMiddle, {0, -120}, {1000, 520}), streakCaption._PrizeTitle);
  pManager.progress._StreakImages = PrizeIcons(
      pScene, streakPrize, "_StreakImages", {{-355, -220}, {-35, -220}, {285, -220}}, 170, 150, streakCaption._Amounts);
  streakCaption._Source = pManager._DebugText;
  streakCaption._Wheel = streak.panel;
  streakCaption._Icons = pManager.progress._StreakImages;
  streakCaption._WheelTitle = streak.title;
  streakCaption._HiddenMeanwhile = HudBursts(pManager);
  // Each picture with its amount to its right: the pair's middle is 55 right of the picture's.
  streakCaption._RowStep = 320;
  streakCaption._RowShift = -55;

  const Wheel bonus = BuildWheel(pScene, canvasObject, "_SuperRewardWheel", pManager);
  pManager.progress._SuperRewardParent = bonus.panel;
  pManager.progress._SuperRewardWheel = bonus.disc;
  // The game stacks the icons from y -240, 160 apart under their holder; each amount stands left of its icon, the
  // card round them (drawn first, so under them).
  auto& bonusCaption = canvasObject.AddComponent<WheelCaption>();
  bonusCaption._Prize =
      &PrizeStage(pScene, canvasObject, "SuperRewardPrize", At(kMiddle, {0, 0}, {1000, 720}), bonusCaption._PrizeTitle);
  GameObject& blinkDim = Ui(pScene, "SuperRewardBlinkDim", canvasObject, Stretch());
  blinkDim.AddComponent<Image>().color = kWheelDim;
  blinkDim.SetActive(false);
  bonusCaption._Dim = &blinkDim;
  GameObject& bonusPrize = Ui(pScene, "SuperRewardPrize", canvasObject, At(kMiddle, {60, 320}, {0, 0}));
  // Before the spin the caption blinks on its own over the dimmed game; the amounts then take its place.
  Text& caption = Label(pScene, "_SuperRewardText", bonusPrize, At(kTop, {-60, -250}, {1000, 180}), "", 110, kTitleInk);
  caption.face = TextFace::DISPLAY;
  caption.gameObject().AddComponent<GrowWithText>();
  pManager.progress._SuperRewardText = &caption;
  pManager.progress._SuperRewardImages =
      PrizeIcons(pScene, bonusPrize, "_SuperRewardImages", {{100, -240}, {100, -400}, {100, -560}}, 145, -150,
                 bonusCaption._Amounts);
  bonusCaption._Source = &caption;
  bonusCaption._Wheel = bonus.panel;
  bonusCaption._Icons = pManager.progress._SuperRewardImages;
  bonusCaption._WheelTitle = bonus.title;
  bonusCaption._Fallback = "4 CLOVERS BONUS";
  bonusCaption._HiddenMeanwhile = HudBursts(pManager);

  // The HUD gives way to a wheel's panel, all but the caption the panel carries: nothing of it shows through the
  // panel or takes a tap meant for it, whichever canvas draws first.
  if (GameObject* hud = pManager._PauseButton ? pManager._PauseButton->gameObject().parent() : nullptr) {
    auto& off = hud->AddComponent<HudOffPanels>();
    off._Hud = hud;
    off._PanelHolders = {streak.panel, bonus.panel};
    if (pManager._DebugText) off._BelongOnPanel = {&pManager._DebugText->gameObject()};
  }
}

// ---- The crop duster: nose along its flight (towards -x), propeller, tail, dust, engine sound and its camera.
void BuildCropDuster(Scene& pScene, CloverManager& pManager) {
  // Its body and its place are built with the owl, the other ambient scene; here the parts the booster needs, in its
  // button's colours: a blue body, yellow wings and tail, a pale cockpit, a dark propeller.
  GameObject* plane = pManager.progress._AirPlane;
  if (!plane) return;
  const Color wing{0.95f, 0.75f, 0.15f, 1};
  GameObject& tailplane = Object(pScene, "AirPlaneTailplane", plane, {0, 0.12f, -0.68f}, {270, 0, 0}, {1.05f, 0.3f, 1});
  AddMesh(tailplane, SceneMeshes::Quad(), NewMaterial(Shading::STANDARD, wing));
  GameObject& fin = Object(pScene, "AirPlaneTail", plane, {0, 0.25f, -0.7f}, {0, 0, 0}, {0.08f, 0.45f, 0.3f});
  AddMesh(fin, SceneMeshes::Drop(), NewMaterial(Shading::STANDARD, wing));
  GameObject& cockpit = Object(pScene, "AirPlaneCockpit", plane, {0, 0.16f, 0.25f}, {0, 0, 0}, {0.2f, 0.5f, 0.26f});
  AddMesh(cockpit, SceneMeshes::Drop(), NewMaterial(Shading::STANDARD, {0.75f, 0.9f, 1.0f, 1}));
  GameObject& prop = Object(pScene, "AirPlanePropeller", plane, {0, 0, 0.82f}, {0, 0, 0}, {0.75f, 0.06f, 0.05f});
  AddMesh(prop, SceneMeshes::Drop(), NewMaterial(Shading::STANDARD, {0.12f, 0.14f, 0.16f, 1}));

  auto& engine = plane->AddComponent<AudioSource>();
  engine.clip = Resources::LoadAudioClip(SoundPath(SoundName::kCropDusterEngine));
  engine.loop = true;
  engine.volume = 0.34f;

  // Dust falls behind and below the plane while it is near the middle; world space, so it stays where it fell.
  GameObject& dustObject = Object(pScene, "AirPlaneDust", plane, {0, -0.2f, -0.6f}, {90, 0, 0}, {1, 1, 1});
  auto& dust = dustObject.AddComponent<ParticleSystem>();
  dust.main.looping = true;
  dust.main.playOnAwake = false;
  dust.main.startLifetime = {1.2f, 2.0f};
  dust.main.startSpeed = {0.6f, 1.4f};
  dust.main.startSize = {0.12f, 0.28f};
  dust.main.startColor = Color{0.9f, 0.82f, 0.6f, 0.75f};  // the sandy dust of its button
  dust.main.gravityModifier = 0.3f;                        // it settles on the leaves below the plane
  dust.main.simulationSpace = ParticleSimulationSpace::WORLD;
  dust.emission.rateOverTime = kDustRate;
  dust.shape.shapeType = ParticleShapeType::CONE;
  dust.shape.angle = 35;
  dust.shape.radius = 0.3f;
  dust.colorOverLifetime.enabled = true;
  dust.colorOverLifetime.end = Color{1, 1, 1, 0};
  dust.sizeOverLifetime.enabled = true;
  dust.sizeOverLifetime.end = 2.2f;
  dust.material = std::make_shared<Material>(Shading::PARTICLE);
  dust.material->transparent = true;
  dust.material->SetColor("_TintColor", {1, 0.95f, 0.8f, 0.6f});
  pManager.progress._AirPlaneParticles = {&dust};

  // The flight's own camera, on the main camera's place and lens: it draws only the plane and its dust, over the whole
  // view once the world is drawn, so the plane crosses over the clover and its dust falls on the leaves.
  GameObject* eye = pManager._Camera ? &pManager._Camera->gameObject() : nullptr;
  GameObject& cameraObject = Object(pScene, "_AirPlaneCamera", eye, {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
  auto& camera = cameraObject.AddComponent<Camera>();
  const Camera* main = eye ? eye->GetComponent<Camera>() : nullptr;
  camera.fieldOfView = main ? main->fieldOfView : 60;
  camera.nearClip = main ? main->nearClip : 0.3f;
  camera.farClip = main ? main->farClip : 200;
  camera.depth = 1;
  camera.clearColor = false;
  camera.drawOnly = plane;
  cameraObject.AddComponent<CameraScreenFit>()._BaseFieldOfView = camera.fieldOfView;
  camera.SetEnabled(false);
  pManager.progress._AirPlaneCamera = &camera;
}

GameObject* PanelOf(GameObject* pScreen) { return pScreen ? pScreen->FindChild(pScreen->name() + "Panel") : nullptr; }

// The pictures of one or more boosters in a square: one fills it, three stand as a cluster (one above, two below).
void Pictures(Scene& pScene, const std::string& pName, GameObject& pParent, const Place& pPlace,
              const std::vector<Icon>& pIcons) {
  if (pIcons.size() == 1) {
    Picture(pScene, pName, pParent, pPlace, IconTexture(pIcons[0]));
    return;
  }
  GameObject& group = Ui(pScene, pName, pParent, pPlace);
  const float s = pPlace.size.y * 0.6f;
  const Vector2 at[3] = {{0, s * 0.33f}, {-s * 0.38f, -s * 0.3f}, {s * 0.38f, -s * 0.3f}};
  for (size_t i = 0; i < pIcons.size() && i < 3; ++i) {
    Picture(pScene, pName + std::to_string(i), group, At(kMiddle, at[i], {s, s}), IconTexture(pIcons[i]));
  }
}

// A button with a picture above its label.
ObjectButton& PictureButton(Scene& pScene, std::string pName, GameObject& pParent, const Place& pPlace,
                            const std::vector<Icon>& pIcons, std::string pLabel, Color pColor = kButton) {
  Image& tile = Panel(pScene, pName, pParent, pPlace, pColor, true);
  const Vector2 size = pPlace.size;
  Pictures(pScene, pName + "Icon", tile.gameObject(), At(kTop, {0, -size.y * 0.38f}, {size.y * 0.5f, size.y * 0.5f}),
           pIcons);
  // One size that every label of a row fits at, so the tiles side by side read alike (at 46 "GOOD WEATHERS" alone
  // was shrunk to fit).
  Label(pScene, pName + "Label", tile.gameObject(), At(kBottom, {0, size.y * 0.18f}, {size.x - 30, size.y * 0.26f}),
        std::move(pLabel), 38)
      .face = TextFace::DISPLAY;
  auto& button = tile.gameObject().AddComponent<ObjectButton>();
  button._GrowsWithText = {0, 0};  // a tile of a grid or a pair: its label grows inside it
  return button;
}

// ---- The progress screen: the set of four being played, the level, and the service's two screens.
const char* const kSlotLabels[4] = {"4 LEAVES", "5 LEAVES", "6 LEAVES", "7 LEAVES"};

// Each slot is a light card: the clover (grey until it is won) with its flower, and its label under it.
void BuildCloverRow(Scene& pScene, GameObject& pParent, const std::string& pName, float pY, float pSize, float pStep,
                    std::vector<GameObject*>& pClovers, std::vector<GameObject*>& pFlowers, std::vector<Text*>& pLabels,
                    Color pCard = kCardLight) {
  for (int i = 0; i < 4; ++i) {
    const float x = pStep * (static_cast<float>(i) - 1.5f);
    const std::string slot = pName + std::to_string(i);
    GameObject& card =
        Panel(pScene, slot + "Card", pParent, At(kMiddle, {x, pY}, {pStep - 14, pSize + 90}), pCard).gameObject();
    Image& clover = Picture(pScene, slot + "Clover", card, At(kTop, {0, -pSize * 0.5f - 8}, {pSize, pSize}),
                            SceneTextures::CloverIcon(4 + i), kNotWon);
    // The flower sits in the clover's middle, where its leaves meet.
    Image& flower = Picture(pScene, slot + "Flower", clover.gameObject(),
                            At(kMiddle, {0, pSize * 0.04f}, {pSize * 0.5f, pSize * 0.5f}), SceneTextures::FlowerIcon());
    flower.gameObject().SetActive(false);
    Text& label =
        Label(pScene, slot + "Label", card, At(kBottom, {0, 42}, {pStep - 30, 56}), kSlotLabels[i], 38, kCardInk);
    // Dark ink on the light card reads by itself; the dark outline every text gets would close the letters up.
    label.outlineWidth = 0;
    label.face = TextFace::DISPLAY;
    pClovers.push_back(&clover.gameObject());
    pFlowers.push_back(&flower.gameObject());
    pLabels.push_back(&label);
  }
}

void BuildProgressScreen(Scene& pScene, CloverManager& pManager) {
  GameObject* panel = PanelOf(pManager.ui._HighScoreContainer);
  if (!panel) return;
  pManager.progress._HighScoreInfoNew =
      &Label(pScene, "_HighScoreInfoNew", *panel, At(kTop, {0, -270}, {700, 120}), "LEVEL 0", 96, kTitleInk);
  pManager.progress._HighScoreInfoNew->face = TextFace::DISPLAY;
  Label(pScene, "HighScoreSetLabel", *panel, At(kTop, {0, -380}, {800, 70}), "THIS SET OF FOUR", 44).face =
      TextFace::DISPLAY;
  BuildCloverRow(pScene, *panel, "_HighScore", 170, 190, 230, pManager.progress._HighScoreClovers,
                 pManager.progress._HighScoreCloverFlowers, pManager.progress._HighScoreCloverTextsNew);
  pManager.progress._HighScoreTrophysButton = &PictureButton(
      pScene, "_HighScoreTrophysButton", *panel, At(kMiddle, {-205, -250}, {380, 300}), {Icon::TROPHY}, "ACHIEVEMENTS");
  pManager.progress._HighScoreLeaderboardsButton =
      &PictureButton(pScene, "_HighScoreLeaderboardsButton", *panel, At(kMiddle, {205, -250}, {380, 300}),
                     {Icon::LEADERBOARD}, "LEADERBOARD");
}

// ---- The success screen: the set of four with the one just won lit, its sparkle and the set notice.
void BuildSuccessScreen(Scene& pScene, CloverManager& pManager) {
  GameObject* success = pManager.ui._PostGameSuccessContainer;
  if (!success) return;
  // No panel behind the clovers and see-through cards: the sparkle is drawn in the world, under every screen.
  GameObject& strip = Ui(pScene, "PostGameCloverStrip", *success, At(kTop, {0, -575}, {1000, 300}));
  BuildCloverRow(pScene, strip, "_PostGame", 30, 150, 220, pManager.progress._PostGameClovers,
                 pManager.progress._PostGameCloverFlowers, pManager.progress._PostGameCloverTextsNew, kCardSeeThrough);
  // The set notice carries its own backing, so both show when the game enables it.
  Image& notice = Panel(pScene, "_PostGameLevelUpTextNew", strip, At(kMiddle, {0, -200}, {900, 110}), kPanel);
  Text& noticeText = FittedText(notice.gameObject(), 52, kTitleInk);
  noticeText.face = TextFace::DISPLAY;
  noticeText.SetText("SET COMPLETE! A NEW SET BEGINS");
  notice.gameObject().AddComponent<PopIn>();
  notice.gameObject().SetActive(false);
  pManager.progress._PostGameLevelUpTextNew = &noticeText;

  GameObject& sparkleObject = pScene.CreateObject("_PostGameCloverParticle");
  auto& sparkle = sparkleObject.AddComponent<ParticleSystem>();
  sparkle.main.looping = true;
  sparkle.main.playOnAwake = false;
  sparkle.main.startLifetime = {0.5f, 0.9f};
  sparkle.main.startSpeed = {0.25f, 0.5f};
  sparkle.main.startSize = {0.05f, 0.09f};
  sparkle.main.startColor = Color{1.0f, 0.92f, 0.45f, 1};
  sparkle.main.simulationSpace = ParticleSimulationSpace::WORLD;
  sparkle.emission.rateOverTime = 45;
  sparkle.shape.shapeType = ParticleShapeType::SPHERE;
  sparkle.shape.radius = 0.2f;
  sparkle.colorOverLifetime.enabled = true;
  sparkle.colorOverLifetime.end = Color{1, 1, 1, 0};
  sparkle.material = std::make_shared<Material>(Shading::PARTICLE);
  sparkle.material->transparent = true;
  sparkle.material->SetColor("_TintColor", {1, 0.95f, 0.6f, 1});
  pManager.progress._PostGameCloverParticle = &sparkle;
  sparkleObject.AddComponent<SparkleOnItsClover>();
}

// ---- The shop: four packages to look at; the purchase screens show what a package would hold and how its boosters
// are won in play. Nothing is for sale yet, so the buy buttons are drawn as not yet working.
const char* const kEarnedInPlay =
    "Win boosters on the reward wheels: one for every 50 in a row, three for every set of four clovers.";
constexpr Color kSoon{0.3f, 0.38f, 0.33f, 0.6f};
constexpr Color kSoonInk{0.85f, 0.9f, 0.85f, 0.75f};

ObjectButton& ComingSoon(Scene& pScene, const std::string& pName, GameObject& pParent, const Place& pPlace) {
  ObjectButton& button = TextButton(pScene, pName, pParent, pPlace, "COMING SOON", kSoon, 36);
  Text* label = button.gameObject().children().front()->GetComponent<Text>();
  label->color = kSoonInk;
  label->outlineWidth = 0;  // a quiet label: the outline would make it read as a live button
  return button;
}

// A tile with a booster's picture, its amount written beside it rather than over the picture.
InventoryButton& PackTile(Scene& pScene, const std::string& pName, GameObject& pParent, Vector2 pAt, float pSize,
                          Icon pIcon, int pAmount, Vector2 pAmountAt) {
  InventoryButton& tile = ItemButton(pScene, pName, pParent, At(kMiddle, pAt, {pSize, pSize}), pIcon,
                                     INVENTORYTYPE::PURCHASE, pAmount, false);
  tile._AmountDisplayNew =
      &Label(pScene, pName + "Amount", pParent, At(kMiddle, pAt + pAmountAt, {140, 80}), "", 60, kTitleInk);
  tile._AmountDisplayNew->face = TextFace::DISPLAY;
  tile.SetInventoryState(INVENTORYTYPE::PURCHASE, pAmount);
  return tile;
}

void BuildShop(Scene& pScene, CloverManager& pManager) {
  if (GameObject* panel = PanelOf(pManager.ui._UpgradesContainer)) {
    const struct {
      std::vector<Icon> icons;
      const char* label;
      Vector2 at;
    } packages[4] = {{{Icon::CLOCK}, "TIME CLOCKS", {-205, 330}},
                     {{Icon::CROP_DUSTER}, "CROP DUSTERS", {205, 330}},
                     {{Icon::GOOD_WEATHER}, "GOOD WEATHERS", {-205, -40}},
                     {{Icon::GOOD_WEATHER, Icon::CLOCK, Icon::CROP_DUSTER}, "COMBI PACKAGE", {205, -40}}};
    for (int i = 0; i < 4; ++i) {
      pManager.progress._UpgradesPackageButtons.push_back(
          &PictureButton(pScene, "UpgradesPackage" + std::to_string(i + 1), *panel,
                         At(kMiddle, packages[i].at, {380, 340}), packages[i].icons, packages[i].label, kCard));
    }
    Label(pScene, "UpgradesEarned", *panel, At(kMiddle, {0, -380}, {860, 150}), kEarnedInPlay, 40, kCardLight);
  }
  if (GameObject* panel = PanelOf(pManager.ui._PurchaseContainer)) {
    if (Text* title = panel->FindChild("_PurchaseContainerTitle")->GetComponent<Text>())
      title->SetText("COMBI PACKAGE");
    const Icon icons[3] = {Icon::CLOCK, Icon::CROP_DUSTER, Icon::GOOD_WEATHER};
    InventoryButton** slots[3] = {&pManager.progress._PurchaseInventory1, &pManager.progress._PurchaseInventory2,
                                  &pManager.progress._PurchaseInventory4};
    for (int i = 0; i < 3; ++i) {
      *slots[i] = &PackTile(pScene, "_PurchaseInventory" + std::to_string(i + 1), *panel,
                            {-290 + 290 * static_cast<float>(i), 380}, 210, icons[i], 5, {0, -150});
    }
    pManager.progress._PurchaseBuyInfoNew = &Label(pScene, "_PurchaseBuyInfoNew", *panel,
                                                   At(kMiddle, {0, 80}, {860, 90}), "Five of each booster", 50, kInk);
    Label(pScene, "PurchaseEarned", *panel, At(kMiddle, {0, -60}, {860, 150}), kEarnedInPlay, 40, kCardLight);
    pManager.progress._PurchaseBuyButton =
        &ComingSoon(pScene, "_PurchaseBuyButton", *panel, At(kMiddle, {0, -260}, {420, 130}));
  }
  if (GameObject* panel = PanelOf(pManager.ui._PurchaseContainerSeperate)) {
    auto& page = panel->AddComponent<ShopPage>();
    page._Title = panel->FindChild("_PurchaseContainerSeperateTitle")->GetComponent<Text>();
    page._Items = {{INVENTORYTYPE::CLOCK, IconTexture(Icon::CLOCK), "TIME CLOCKS",
                    "Adds 60 seconds to the clock. On the time-up screen it keeps your game going."},
                   {INVENTORYTYPE::FERTILIZER, IconTexture(Icon::CROP_DUSTER), "CROP DUSTERS",
                    "A plane dusts your clover: 20 right answers count for you, one after another."},
                   {INVENTORYTYPE::STORM, IconTexture(Icon::GOOD_WEATHER), "GOOD WEATHERS",
                    "Clears bad weather at once and keeps the sky fair for the next 1000 points."}};
    Image& tile = Panel(pScene, "PurchaseSeperatePicture", *panel, At(kMiddle, {-290, 440}, {250, 250}), kItemButton);
    page._Pictures.push_back(&Picture(pScene, "PurchaseSeperatePictureIcon", tile.gameObject(),
                                      At(kMiddle, {0, 0}, {200, 200}), IconTexture(Icon::CLOCK)));
    page._Does = &Label(pScene, "PurchaseSeperateDoes", *panel, At(kMiddle, {130, 470}, {540, 190}), "", 42, kInk);
    page._Does->alignment = TextAnchor::MIDDLE_LEFT;
    page._Owned =
        &Label(pScene, "PurchaseSeperateOwned", *panel, At(kMiddle, {130, 340}, {540, 60}), "", 44, kTitleInk);
    page._Owned->alignment = TextAnchor::MIDDLE_LEFT;
    Label(pScene, "PurchaseSeperateEarned", *panel, At(kMiddle, {0, 220}, {860, 120}), kEarnedInPlay, 38, kCardLight);

    const int amounts[3] = {3, 10, 25};
    const char* const packs[3] = {"SMALL PACK", "BIG PACK", "GIANT PACK"};
    InventoryButton** items[3] = {&pManager.progress._PurchaseSeperateInventory1,
                                  &pManager.progress._PurchaseSeperateInventory2,
                                  &pManager.progress._PurchaseSeperateInventory3};
    ObjectButton** buys[3] = {&pManager.progress._PurchaseSeperateBuyButton1,
                              &pManager.progress._PurchaseSeperateBuyButton2,
                              &pManager.progress._PurchaseSeperateBuyButton3};
    Text** infos[3] = {&pManager.progress._PurchaseSeperateBuyInfo1New, &pManager.progress._PurchaseSeperateBuyInfo2New,
                       &pManager.progress._PurchaseSeperateBuyInfo3New};
    for (int i = 0; i < 3; ++i) {
      const float y = 30 - 200 * static_cast<float>(i);
      const std::string n = std::to_string(i + 1);
      GameObject& card =
          Panel(pScene, "PurchaseSeperatePack" + n, *panel, At(kMiddle, {0, y}, {880, 180}), kCard).gameObject();
      *items[i] =
          &PackTile(pScene, "_PurchaseSeperateInventory" + n, card, {-345, 0}, 150, Icon::CLOCK, amounts[i], {145, 0});
      page._Pictures.push_back(card.FindChild("_PurchaseSeperateInventory" + n)
                                   ->FindChild("_PurchaseSeperateInventory" + n + "Icon")
                                   ->GetComponent<Image>());
      *infos[i] = &Label(pScene, "_PurchaseSeperateBuyInfo" + n + "New", card, At(kMiddle, {25, 0}, {250, 90}),
                         packs[i], 38, kInk);
      (*infos[i])->bestFit = true;  // large text fills the gap before the button and goes no further
      (*infos[i])->minFontSize = 30;
      *buys[i] = &ComingSoon(pScene, "_PurchaseSeperateBuyButton" + n, card, At(kMiddle, {290, 0}, {260, 120}));
      (*buys[i])->_GrowsWithText = {0, 1};  // the card's width is taken
    }
    // The page shows the booster it was opened for: a package button, or an empty booster's button at time-up.
    const INVENTORYTYPE kinds[3] = {INVENTORYTYPE::CLOCK, INVENTORYTYPE::FERTILIZER, INVENTORYTYPE::STORM};
    for (size_t i = 0; i < 3 && i < pManager.progress._UpgradesPackageButtons.size(); ++i) {
      pManager.progress._UpgradesPackageButtons[i]->OnClicked.Subscribe(
          [&page, kind = kinds[i]] { page.Select(kind); });
    }
    for (InventoryButton* b : {pManager.progress._I_Clock, pManager.progress._I_Fertilizer, pManager.progress._I_Storm,
                               pManager.progress._PostGameInventoryButton}) {
      if (b)
        b->Subscribe([&page](INVENTORYTYPE pType, int32_t pAmount) {
          if (pAmount <= 0) page.Select(pType);
        });
    }
  }
}

// ---- The tutorial: a dimmer behind the panel, the arrow, and the placing of both (ui/TutorialPanelPlacer.h).
void BuildTutorialParts(Scene& pScene, CloverManager& pManager) {
  GameObject* tutorial = pManager.ui._TutorialParent;
  GameObject* panel = tutorial ? tutorial->FindChild("TutorialPanel") : nullptr;
  if (!panel) return;
  auto& dimmer = tutorial->AddComponent<Image>();
  dimmer.color = kDimmer;
  dimmer.raycastTarget = false;  // a tap on a booster closes the hint and uses the booster
  dimmer.SetEnabled(false);
  pManager.ui._TutorialBGFade = tutorial;
  GameObject& arrow = Ui(pScene, "_TutorialArrow", *panel, At(kMiddle, {0, 0}, {130, 130}));
  GameObject& picture = Ui(pScene, "TutorialArrowPicture", arrow, Stretch());
  auto& raw = picture.AddComponent<RawImage>();
  raw.texture = SceneRewardTextures::TutorialArrow();
  raw.raycastTarget = false;
  raw.SetEnabled(false);
  pManager.ui._TutorialArrow = &arrow;
  panel->AddComponent<PopIn>();
  auto& placer = tutorial->AddComponent<TutorialPanelPlacer>();
  placer.panel = panel;
  placer.arrow = &arrow;
  placer.arrowPicture = &picture;
  placer.timeText = pManager._Timer ? pManager._Timer->_TimerText : nullptr;
  placer.streakText = pManager._ScoreDisplayNew;
  if (pManager._PauseButton && pManager._PauseButton->gameObject().parent()) {
    placer.hud = pManager._PauseButton->gameObject().parent()->GetComponent<RectTransform>();
  }
  if (pManager._GoCollider) placer.go = pManager._GoCollider->gameObject().GetComponent<RectTransform>();
  placer.manager = &pManager;
  if (pManager.ui._TutorialText) placer.text = pManager.ui._TutorialText->gameObject().GetComponent<RectTransform>();
  if (pManager.ui._TutorialGotItButton) {
    placer.gotIt = pManager.ui._TutorialGotItButton->gameObject().GetComponent<RectTransform>();
  }
}

// ---- The settings screen's two tutorial toggles, in the gap the screen leaves between the volumes and sign-in.
void BuildTutorialToggles(Scene& pScene, CloverManager& pManager) {
  GameObject* panel = PanelOf(pManager.ui._SettingsContainer);
  if (!panel) return;
  ObjectButton& tutorial =
      TextButton(pScene, "_TutorialOnOffButton", *panel, At(kMiddle, {0, 370}, {640, 120}), "TUTORIAL ON");
  ObjectButton& wrong =
      TextButton(pScene, "_WrongPauseOnOffButton", *panel, At(kMiddle, {0, 215}, {640, 120}), "WRONG PAUSE ON");
  pManager.ui._TutorialOnOffButton = &tutorial;
  pManager.ui._WrongPauseOnOffButton = &wrong;
  pManager.ui._TutorialOnOffTextNew = tutorial.gameObject().children().front()->GetComponent<Text>();
  pManager.ui._WrongPauseOnOffTextNew = wrong.gameObject().children().front()->GetComponent<Text>();
}

}  // namespace

void BuildSceneRewards(Scene& pScene, CloverManager& pManager) {
  BuildItemButtons(pScene, pManager);
  BuildWheels(pScene, pManager);
  BuildCropDuster(pScene, pManager);
  BuildProgressScreen(pScene, pManager);
  BuildSuccessScreen(pScene, pManager);
  BuildShop(pScene, pManager);
  BuildTutorialParts(pScene, pManager);
  BuildTutorialToggles(pScene, pManager);
  BuildServiceScreens(pScene, pManager);
}

}  // namespace pebble
