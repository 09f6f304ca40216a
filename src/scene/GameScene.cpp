#include "scene/GameScene.h"

#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "game/CloverCamera.h"
#include "game/CloverDrop.h"
#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "game/LeafLayout.h"
#include "platform/core/WorkerQueue.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "scene/SceneBuild.h"
#include "scene/SceneIntro.h"
#include "scene/SceneMeshes.h"
#include "scene/SceneRewards.h"
#include "scene/SceneTextures.h"
#include "scene/SceneUi.h"
#include "scene/SceneWeather.h"
#include "sound/CloverAudioHandler.h"
#include "ui/Billboard.h"
#include "ui/CameraScreenFit.h"
#include "ui/GUIRectAnchor.h"
#include "ui/MyDynamicFont.h"
#include "ui/TextSize.h"

namespace pebble {

namespace {

using SceneBuild::AddMesh;
using SceneBuild::NewMaterial;
using SceneBuild::Object;

// ---- The clover. The leaf layout puts the holders on a plane below the clover's root; the centre drop, the burst
// spots and the camera's target sit on it too.
constexpr float kLeafPlaneY = LeafLayout::kPlaneY;
constexpr Color kDropNormalColor{0.96f, 1.0f, 0.94f, 1};
// A green clover's body, with a pale disc behind each picture: dark and green pictures stand out on the disc,
// white and grey ones by the shade the renderer draws round a picture's own shape.
constexpr Color kLeafBodyColor{0.5f, 0.8f, 0.38f, 1};
constexpr Color kCenterBodyColor{0.6f, 0.86f, 0.48f, 1};
constexpr Color kPictureDiscColor{0.93f, 0.97f, 0.87f, 1};
constexpr float kAnswerMarkSize = 0.2f;  // a badge's radius: about 40 px across at 540 x 960
constexpr Color kWrongMarkColor{0.84f, 0.16f, 0.12f, 1};
constexpr Color kRightMarkColor{0.1f, 0.55f, 0.2f, 1};
constexpr Color kRightGlowColor{1.0f, 0.96f, 0.6f, 0};
constexpr float kRightGlowWidth = 0.28f;
constexpr float kPictureDiscRadius = 0.56f;  // in picture sides: the corners of a square cell reach 0.71

// ---- The camera: steeply above the clover and a little in front, so the clover spans the portrait screen's width
// with room above for the scores and below for the GO button, and the far leaves' pictures shrink little against the
// near ones' (none is under 90 px across at 540 x 960). The rig scales the offset as the clover grows.
const Vector3 kCameraOffset{0, 7.8f, -2.6f};
const Vector3 kCameraOrbitOffset{0, 6.0f, 0};  // y only: the orbit of a completed clover rewrites x and z
constexpr float kCameraPosSmooth = 2.0f;
// Quick enough that the camera's turn keeps up with the orbit round a completed clover, which keeps the bloomed flower
// in the middle of the screen (at 2 the turn lagged the orbit by 7 degrees).
constexpr float kCameraRotSmooth = 8.0f;
// The watch rides with the camera, top left, so it keeps its size on screen however far the camera backs away.
const Vector3 kWatchLocalPosition{-0.7f, 1.45f, 3.0f};
constexpr float kWatchSize = 0.22f;
// A flat piece modelled face +z, tip +y, turned so its face looks along its parent's +y and its tip along the
// parent's +z: the watch's dial and hands at rest (the hands' zero).
const Vector3 kLayFlat{270, 180, 0};

// ---- Sky, bursts and flower.
// The sky darkens as the clover grows. Both ends, at the top of the renderer's gradient where the HUD sits, keep
// white text at 4.5:1 or better; the night and the storms only darken them further.
constexpr Color kSkyColor1{0.3f, 0.58f, 0.86f, 1};
constexpr Color kSkyColor2{0.16f, 0.36f, 0.68f, 1};
const Vector2 kSkyMultiplierData{1.0f, 4.0f};
constexpr float kTimeBurstCharacterSize = 50;  // under the holder's 0.01 scale, an em of half a world unit
const std::vector<Color> kFlowerColors = {
    {0.95f, 0.3f, 0.35f, 1}, {1.0f, 0.8f, 0.2f, 1},  {0.65f, 0.4f, 0.95f, 1},
    {0.3f, 0.6f, 1.0f, 1},   {1.0f, 0.55f, 0.8f, 1}, {1.0f, 1.0f, 1.0f, 1},
};

// Every drop has a material of its own: the game fades, tints and clouds each drop separately.
std::shared_ptr<Material> DropMaterial(Color pBody) {
  auto material = NewMaterial(Shading::TINTED_PICTURE, kDropNormalColor, true);
  material->SetColor("_BodyColor", pBody);
  material->SetColor("_PlateColor", kPictureDiscColor);
  material->SetFloat("_PlateRadius", kPictureDiscRadius);
  material->SetFloat("_CloudSlider", 1.0f);
  material->mainTexture = SceneTextures::PictureAtlas();
  material->mainTextureScale = {0.1f, 0.1f};
  return material;
}

void BuildClover(Scene& pScene, CloverManager& pManager, GameObject& pRoot) {
  pManager._CloverParent = &pRoot;

  GameObject& center = Object(pScene, "_CenterDrop", &pRoot, {0, kLeafPlaneY + 0.02f, 0});
  auto centerMaterial = DropMaterial(kCenterBodyColor);
  centerMaterial->SetColor("_TintColor", kDropNormalColor);
  AddMesh(center, SceneMeshes::Drop(), centerMaterial);
  pManager._CenterDrop = &center.AddComponent<CloverDrop>();
  pManager._CenterDrop->_PictureArea = SceneMeshes::DropPictureArea();

  // The drop covers the leaves' points; a tap there is on the drop, which takes none. (The leaf's length runs
  // along the radius, so the cut is the drop's rim measured from the holder.)
  const std::vector<Vector2> tapOutline =
      SceneMeshes::LeafOutlineAbove(SceneMeshes::DropRadius() - LeafLayout::kRadius);
  // Holders placed as for the fullest clover, at unit scale; the start-up lays out as many as the player's clover
  // has, narrowing them as it goes. A leaf's tap area is its drawn outline, so neighbours never share a point.
  for (int c = 0; c < LeafLayout::kMaxLeaves; ++c) {
    GameObject& holder =
        Object(pScene, "LeafHolder" + std::to_string(c), &pRoot, LeafLayout::HolderPosition(c, LeafLayout::kMaxLeaves));
    holder.transform().SetLocalRotation(LeafLayout::HolderRotation(c, LeafLayout::kMaxLeaves));
    GameObject& leaf = Object(pScene, "Leaf" + std::to_string(c), &holder, {0, 0, 0});
    AddMesh(leaf, SceneMeshes::Leaf(), DropMaterial(kLeafBodyColor));
    auto& collider = leaf.AddComponent<PolygonCollider>();
    collider.points = tapOutline;
    pManager._Drops.push_back(&leaf.AddComponent<CloverDrop>());
    pManager._CloverColliders.push_back(&collider);
  }
  // Fitted once per run: a reload builds the same leaves. Each fit is a search of its own, so they run side by side.
  static const std::vector<Rect> pictureAreas = [] {
    std::vector<std::future<Rect>> fits;
    WorkerQueue& queue = *WorkerQueue::Shared();
    for (int n = LeafLayout::kMinLeaves; n <= LeafLayout::kMaxLeaves; ++n) {
      fits.push_back(queue.Run([n] { return SceneMeshes::LeafPictureArea(LeafLayout::WidthScale(n)); }));
    }
    std::vector<Rect> areas;
    areas.reserve(fits.size());
    for (std::future<Rect>& fit : fits) areas.push_back(fit.get());
    return areas;
  }();
  pManager._LeafPictureAreas = pictureAreas;

  // A wrong answer's badges face the camera from over the leaves; the glow moves to the right leaf's holder.
  for (const bool right : {false, true}) {
    GameObject& mark =
        Object(pScene, right ? "_RightMark" : "_WrongMark", &pRoot, {0, 0, 0}, {0, 0, 0}, Vector3(kAnswerMarkSize));
    mark.AddComponent<Billboard>();
    GameObject& badge = Object(pScene, "Badge", &mark, {0, 0, 0});
    auto mesh = right ? SceneMeshes::AnswerTick(kRightMarkColor) : SceneMeshes::AnswerCross(kWrongMarkColor);
    AddMesh(badge, std::move(mesh), NewMaterial(Shading::UNLIT, Color::White(), true)).sortingOrder = 40;
    mark.SetActive(false);
    (right ? pManager._RightMark : pManager._WrongMark) = &mark;
  }
  GameObject& glow = Object(pScene, "_RightGlow", &pRoot, {0, 0, 0});
  AddMesh(glow, SceneMeshes::LeafGlow(kRightGlowWidth), NewMaterial(Shading::UNLIT, kRightGlowColor, true));
  glow.SetActive(false);
  pManager._RightGlow = &glow;

  pManager._CenterTimeBurstPos = &Object(pScene, "_CenterTimeBurstPos", &pRoot, {0, kLeafPlaneY + 0.35f, 0});

  // The time burst's holder moves to the answered drop; its glyph label draws the number in the scene.
  GameObject& burst =
      Object(pScene, "_TimeBurstDisplay", &pRoot, {0, kLeafPlaneY + 0.3f, 0}, {30, 225, 0}, {0.01f, 0.01f, 0.01f});
  pManager._TimeBurstDisplay = &burst;
  GameObject& burstText = Object(pScene, "_TimeBurstDisplayText", &burst, {0, 0, 0});
  burstText.transform().SetLocalScale(Vector3(kTimeBurstCharacterSize));
  AddMesh(burstText, std::make_shared<Mesh>("TimeBurstGlyphs"), NewMaterial(Shading::GLYPH_MESH, Color::White(), true));
  burstText.AddComponent<Billboard>();
  MyDynamicFont& burstGlyphs = burstText.AddComponent<MyDynamicFont>();
  burstGlyphs._Text = "";
  burstGlyphs._Anchor = 4;
  burstGlyphs._Alignment = 1;
  burstGlyphs._Font = Font::Of(TextFace::DISPLAY);
  burstGlyphs._OutlineWidth = 0.06f;
  burstGlyphs._OutlineColor = {0.05f, 0.2f, 0.08f, 1};
  pManager._TimeBurstDisplayText = &burstGlyphs;

  // The flower that blooms out of a completed clover; hidden until then. Its holder sits on the leaves' plane, so the
  // bloom's rise to 0.75 lifts it that far above the leaves: from the clover's own origin it rose almost a third of
  // the way to the camera, and the orbiting camera saw it high on the screen, behind the success screen's cards.
  GameObject& flowerHolder = Object(pScene, "FlowerHolder", &pRoot, {0, kLeafPlaneY, 0});
  GameObject& flower = Object(pScene, "_FlowerObject", &flowerHolder, {0, 0, 0}, {0, 0, 0}, {0.01f, 0.01f, 0.01f});
  pManager._FlowerObject = &flower;
  // Sized so the bloom (the game scales the flower to 1.3) stands about as wide as the clover.
  constexpr float kBloom = 0.55f;
  GameObject& petals = Object(pScene, "FlowerPetals", &flower, {0, 0, 0}, {0, 0, 0}, {kBloom, kBloom, kBloom});
  AddMesh(petals, SceneMeshes::FlowerPetals(), NewMaterial(Shading::STANDARD, kFlowerColors[0]));
  GameObject& innerPetals =
      Object(pScene, "FlowerPetalsInner", &flower, {0, 0, 0}, {0, 0, 0}, {kBloom, kBloom, kBloom});
  AddMesh(innerPetals, SceneMeshes::FlowerPetalsInner(), NewMaterial(Shading::STANDARD, kFlowerColors[0]));
  GameObject& heart =
      Object(pScene, "FlowerHeart", &flower, {0, 0.02f, 0}, {0, 0, 0}, {0.45f * kBloom, 0.6f * kBloom, 0.45f * kBloom});
  AddMesh(heart, SceneMeshes::Drop(), NewMaterial(Shading::STANDARD, {1.0f, 0.85f, 0.25f, 1}));
  pManager._FlowerObjectsToColor = {&petals, &innerPetals};
  flower.SetActive(false);
}

// The watch of the clock, lying in front of the camera and facing it.
CloverTimer& BuildWatch(Scene& pScene, GameObject& pCamera) {
  GameObject& watch =
      Object(pScene, "_Timer", &pCamera, kWatchLocalPosition, {270, 0, 0}, {kWatchSize, kWatchSize, kWatchSize});
  auto& timer = watch.AddComponent<CloverTimer>();
  // The interface gives it its spot on the screen (the HUD's watch spot, top left).
  watch.AddComponent<GUIRectAnchor>()._Depth = kWatchLocalPosition.z;
  GameObject& face = Object(pScene, "WatchFace", &watch, {0, 0, 0}, kLayFlat);
  AddMesh(face, SceneMeshes::WatchFace(), NewMaterial(Shading::UNLIT, Color::White()));
  // The hands a little in front of the dial, the second hand in front of the minute hand.
  GameObject& minute = Object(pScene, "_MinuteWijzer", &watch, {0, 0.02f, 0}, kLayFlat);
  AddMesh(minute, SceneMeshes::WatchMinuteHand(), NewMaterial(Shading::UNLIT, {0.12f, 0.12f, 0.14f, 1}));
  GameObject& second = Object(pScene, "_SecondWijzer", &watch, {0, 0.04f, 0}, kLayFlat);
  AddMesh(second, SceneMeshes::WatchSecondHand(), NewMaterial(Shading::UNLIT, {0.85f, 0.15f, 0.12f, 1}));
  timer._MinuteWijzer = &minute;
  timer._SecondWijzer = &second;
  return timer;
}

CloverTimer& BuildCamera(Scene& pScene, CloverManager& pManager, GameObject& pLookAt) {
  GameObject& cameraObject = pScene.CreateObject("Main Camera");
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.fieldOfView = 60;
  camera.nearClip = 0.3f;
  camera.farClip = 200;
  camera.backgroundColor = kSkyColor1;
  camera.skyGradient = true;
  cameraObject.AddComponent<CameraScreenFit>()._BaseFieldOfView = camera.fieldOfView;
  auto& rig = cameraObject.AddComponent<CloverCamera>();
  rig._LookAt = &pLookAt.transform();
  rig._Offset = kCameraOffset;
  rig._EndLevelOffset = kCameraOffset;
  rig._LevelCompleteOffset = kCameraOrbitOffset;
  rig._PosSmooth = kCameraPosSmooth;
  rig._RotSmooth = kCameraRotSmooth;
  // Where the rig will hold it, so the first frame already shows the clover in place.
  const Vector3 target = pLookAt.transform().position();
  cameraObject.transform().SetPosition(target + kCameraOffset);
  cameraObject.transform().SetRotation(
      CloverCamera::LookRotation(target + kCameraOffset, target, cameraObject.transform().rotation()));
  pManager._Camera = &rig;
  return BuildWatch(pScene, cameraObject);
}

// The controller's own scene values: atlases, sky, bursts, flower colours, icons.
void SetSceneValues(CloverManager& pManager) {
  pManager._BigAnswerTexture = SceneTextures::PictureAtlas();
  pManager._BigAnswerTexture2 = SceneTextures::PictureAtlas2();
  pManager._NumAnswersX = 10;
  pManager._NumAnswersY = 10;
  pManager._NumAnswersX2 = 12;
  pManager._NumAnswersY2 = 11;
  pManager._SkyColor1 = kSkyColor1;
  pManager._SkyColor2 = kSkyColor2;
  pManager._SkyMultiplierData = kSkyMultiplierData;
  pManager._CoinburstCorrectColor = SceneBuild::kGain;  // the burst fades towards the HUD's gain colour
  pManager._TimeburstGradientTexture = SceneTextures::TimeBurstGradient();
  pManager._FlowerColors = kFlowerColors;
  pManager._CloverIconTextures = {SceneTextures::CloverIcon(4), SceneTextures::CloverIcon(5),
                                  SceneTextures::CloverIcon(6), SceneTextures::CloverIcon(7)};
}

}  // namespace

void BuildGameScene(Scene& pScene) {
  // First, so the controller updates before everything else.
  auto& manager = pScene.CreateObject("CloverManager").AddComponent<CloverManager>();
  SetSceneValues(manager);

  GameObject& clover = Object(pScene, "_CloverParent", nullptr, {0, 0, 0});
  BuildClover(pScene, manager, clover);
  // The camera looks at the middle of the leaves' plane; as a child of the clover it grows with it.
  GameObject& lookAt = Object(pScene, "CloverLookAt", &clover, {0, kLeafPlaneY, 0});
  CloverTimer& timer = BuildCamera(pScene, manager, lookAt);
  manager._Timer = &timer;
  BuildSceneUi(pScene, manager, timer);
  BuildIntro(pScene, manager.ui, timer.gameObject().parent() ? *timer.gameObject().parent() : lookAt);
  BuildSceneWeather(pScene, manager);
  BuildSceneRewards(pScene, manager);
  ApplyTextSize(pScene);
}

}  // namespace pebble
