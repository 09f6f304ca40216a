#include "scene/SceneWeather.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/CloverCamera.h"
#include "game/CloverManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Resources.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "scene/SceneBuild.h"
#include "scene/SceneMeshes.h"
#include "sound/CloverAudioHandler.h"
#include "sound/SoundNames.h"
#include "weather/SkyEffects.h"

namespace pebble {

namespace {

using SceneBuild::AddMesh;
using SceneBuild::NewMaterial;
using SceneBuild::Object;

// ---- Light. Night is a deep blue, not black: with the renderer's ambient floor the pictures stay recognisable.
const Vector3 kLightEuler{50, -30, 0};
constexpr Color kLightDay{1.0f, 0.98f, 0.94f, 1};
constexpr Color kLightNight{0.22f, 0.28f, 0.55f, 1};

// ---- Precipitation: sheets above the clover emitting down; the storm variants denser, faster and wind-driven.
constexpr float kRainRate = 356;  // particles per second at full rain
// Wide enough for a landscape view with the storm's drift pushing the fall sideways; deep enough (z -8 to 8) to
// reach from behind the camera, where the bottom of a tall view looks, to beyond the view's top. The rates and
// counts are those of a 9-deep sheet times 16/9, so the fall is as dense as it was.
const Vector3 kSkyPosition{0, 4, 0};
const Vector3 kSheet{16, 16, 0.1f};
// The storm swings the sideways drift by +-20 times these.
constexpr float kWindDriftX = 0.6f;
constexpr float kStormDriftX = 0.3f;

// ---- Ambient scenes.
// The owl crosses from x -3 to 3 at this height and depth: beyond the clover, so the leaves hide it rather than it
// hiding a picture.
const Vector3 kOwlPosition{0, 1.2f, 6.5f};
constexpr float kOwlSize = 3.0f;
// Leaning back, so its face looks up at the camera, which looks down on the clover.
const Vector3 kOwlTilt{50, 0, 0};
constexpr float kWingBeatsPerSecond = 2.5f;
// The crop duster flies from +x to -x (its nose, +z, looks that way), low over the far leaves: close to the camera
// it would fill the screen and cover the HUD.
const Vector3 kAirPlanePosition{-6, -0.9f, 2.2f};
const Vector3 kAirPlaneEuler{0, -90, 0};
constexpr float kAirPlaneScale = 0.6f;
// The storm's cloud layer lies over the camera's sky, its texture tiled this many times over the view's height.
// Behind the clover and riding with the camera, the flash; its holder is scaled so that its local (x, 0, 1) lands
// far behind the clover and still fills the view.
constexpr float kCloudTiles = 0.92f;
constexpr float kFlashHolderDistance = 45;
constexpr float kFlashHolderScale = 45;
constexpr Color kStormCloud{0.32f, 0.35f, 0.42f, 0.72f};
constexpr float kCloudFadeSpeed = 0.5f;  // per second

Color32 Rgba(float pR, float pG, float pB, float pA) {
  const auto c = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {c(pR), c(pG), c(pB), c(pA)};
}

// A white haze over the whole sky with a jagged bolt down the middle, brightest at the bolt. Wide, so it still fills
// a landscape view when the game moves it sideways; the bolt is thin against that width.
std::shared_ptr<Texture> FlashTexture() {
  static const auto paint = [] {
    constexpr int kW = 512, kH = 256, kKinks = 14;
    auto t = std::make_shared<Texture>(kW, kH, "LightningFlash");
    // A fixed zigzag from the top to the bottom, in pixels; the game moves the whole plane sideways.
    float kinkX[kKinks + 1];
    uint32_t seed = 0x1234567u;
    float x = kW * 0.5f;
    for (int k = 0; k <= kKinks; ++k) {
      seed = seed * 1664525u + 1013904223u;
      kinkX[k] = x;
      x += (static_cast<float>(seed >> 8 & 0xFFFF) / 65535.0f - 0.5f) * 28.0f;
    }
    for (int py = 0; py < kH; ++py) {
      // Row py lies on the segment between two kinks, counted from the top.
      const float along = static_cast<float>(kH - 1 - py) / (kH - 1) * kKinks;
      const int k = std::min(static_cast<int>(along), kKinks - 1);
      const float boltX = kinkX[k] + (kinkX[k + 1] - kinkX[k]) * (along - static_cast<float>(k));
      const float v = (static_cast<float>(py) + 0.5f) / kH;
      for (int px = 0; px < kW; ++px) {
        const float d = std::abs(static_cast<float>(px) - boltX);
        const float core = std::exp(-d * d / (2 * 1.6f * 1.6f));
        const float glow = std::exp(-d * d / (2 * 14.0f * 14.0f));
        const float haze = 0.4f + 0.25f * v;  // strongest up high, where the sky is
        const float a = std::min(1.0f, haze + 0.4f * glow + core);
        t->SetPixel(px, py, Rgba(0.9f + 0.1f * core, 0.94f + 0.06f * core, 1.0f, a));
      }
    }
    t->wrap = TextureWrap::CLAMP;
    t->mipmaps = false;  // spread over the whole view, never shown smaller than it is
    t->MarkDirty();
    return t;
  };
  static const std::shared_ptr<Texture> texture = [] {
    auto t = paint();
    DrawOnly(*t, paint);
    return t;
  }();
  return texture;
}

// Soft, lumpy cloud cover for the storm sky: value noise on a few octaves, darker underneath.
std::shared_ptr<Texture> CloudTexture() {
  static const auto paint = [] {
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture>(kSize, kSize, "StormClouds");
    const auto hash = [](int pX, int pY) {
      uint32_t h = static_cast<uint32_t>(pX) * 374761393u + static_cast<uint32_t>(pY) * 668265263u;
      h = (h ^ (h >> 13)) * 1274126177u;
      return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    const auto noise = [&](float pX, float pY, int pPeriod) {
      const int x0 = static_cast<int>(std::floor(pX)), y0 = static_cast<int>(std::floor(pY));
      const float fx = pX - x0, fy = pY - y0;
      const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
      const auto at = [&](int pI, int pJ) {
        return hash((pI % pPeriod + pPeriod) % pPeriod, (pJ % pPeriod + pPeriod) % pPeriod);
      };
      const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
      const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
      return a + (b - a) * sy;
    };
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        float n = 0, amp = 0.5f;
        for (int o = 0, period = 4; o < 4; ++o, period *= 2, amp *= 0.5f) {
          n += amp * noise(static_cast<float>(x) * period / kSize, static_cast<float>(y) * period / kSize, period);
        }
        const float shade = 0.75f + 0.35f * n;
        t->SetPixel(x, y, Rgba(shade, shade, shade * 1.05f, 0.75f + 0.25f * n));
      }
    }
    // Only ever shown far larger than it is: smaller copies would only cost the sky's sampler a level pick.
    t->mipmaps = false;
    t->MarkDirty();
    return t;
  };
  static const std::shared_ptr<Texture> texture = [] {
    auto t = paint();
    DrawOnly(*t, paint);
    return t;
  }();
  return texture;
}

// A sun or a moon on clear ground, for the day and night indicator.
std::shared_ptr<Texture> IndicatorTexture(bool pNight) {
  constexpr int kSize = 64;
  auto t = std::make_shared<Texture>(kSize, kSize, pNight ? "NightIndicator" : "DayIndicator");
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2 - 1, v = (y + 0.5f) / kSize * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      float a = 0;
      Color c{1, 1, 1, 1};
      if (pNight) {
        // A crescent: the disc minus a disc shifted up and right; a dark rim keeps it clear on a light sky.
        const float cut = std::sqrt((u - 0.35f) * (u - 0.35f) + (v - 0.25f) * (v - 0.25f));
        const float disc = std::clamp((0.78f - r) * kSize * 0.5f, 0.0f, 1.0f);
        const float hole = std::clamp((0.62f - cut) * kSize * 0.5f, 0.0f, 1.0f);
        a = disc * (1 - hole);
        c = {0.98f, 0.94f, 0.7f, 1};
        if (r > 0.66f || cut < 0.72f) c = {0.25f, 0.25f, 0.4f, 1};
      } else {
        const float angle = std::atan2(v, u);
        const float ray = 0.72f + 0.2f * std::max(0.0f, std::cos(angle * 8));
        a = std::clamp((0.48f - r) * kSize * 0.5f, 0.0f, 1.0f);
        if (a < 1) a = std::max(a, std::clamp((ray - r) * kSize * 0.5f, 0.0f, 1.0f));
        c = r < 0.4f ? Color{1.0f, 0.84f, 0.2f, 1} : Color{1.0f, 0.62f, 0.1f, 1};
      }
      t->SetPixel(x, y, Rgba(c.r, c.g, c.b, a));
    }
  }
  t->wrap = TextureWrap::CLAMP;
  t->MarkDirty();
  DrawOnly(*t, [pNight] { return IndicatorTexture(pNight); });
  return t;
}

struct Look {
  ParticleRange lifetime, speed, size;
  Color color;
  float rate;
  float gravity;
  float driftX;
  int maxParticles;
};

ParticleSystem& Precipitation(Scene& pScene, GameObject& pHolder, const char* pName, const Look& pLook,
                              Vector3 pSheet = kSheet) {
  GameObject& o = Object(pScene, pName, &pHolder, kSkyPosition, {90, 0, 0});
  auto& p = o.AddComponent<ParticleSystem>();
  p.main.duration = 5;
  p.main.looping = true;
  p.main.startLifetime = pLook.lifetime;
  p.main.startSpeed = pLook.speed;
  p.main.startSize = pLook.size;
  p.main.startColor = pLook.color;
  p.main.gravityModifier = pLook.gravity;
  p.main.maxParticles = pLook.maxParticles;
  p.main.playOnAwake = false;
  p.emission.rateOverTime = pLook.rate;
  p.shape.shapeType = ParticleShapeType::BOX;
  p.shape.size = pSheet;
  p.velocityOverLifetime.enabled = true;
  p.velocityOverLifetime.x = pLook.driftX;
  // Fade in and out over each particle's life, so nothing pops.
  p.colorOverLifetime.enabled = true;
  p.colorOverLifetime.start = Color(1, 1, 1, 0.6f);
  p.colorOverLifetime.end = Color(1, 1, 1, 0.2f);
  p.colorOverLifetime.fadeIn = 0.08f;  // born near the camera at the bottom of the view: no flake pops in
  p.material = NewMaterial(Shading::PARTICLE, Color::White(), true);
  p.material->SetColor("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f});
  p.budgeted = true;
  return p;
}

void BuildParticles(Scene& pScene, CloverManager& pManager) {
  GameObject& holder = Object(pScene, "WeatherHolder", nullptr, {0, 0, 0});
  holder.AddComponent<GrowWithClover>().clover = pManager._CloverParent;
  // Rain: thin slanted streaks (the renderer streaks fast particles along their motion).
  pManager.weather._RainParticle =
      &Precipitation(pScene, holder, "_RainParticle",
                     {{1.0f, 1.4f}, {6, 8}, {0.025f, 0.04f}, {0.8f, 0.88f, 1.0f, 0.75f}, kRainRate, 0.3f, 1, 1067});
  pManager.weather._RainParticleStorm = &Precipitation(
      pScene, holder, "_RainParticleStorm",
      {{0.7f, 1.0f}, {11, 14}, {0.03f, 0.045f}, {0.82f, 0.88f, 1.0f, 0.85f}, 1244, 0.5f, kStormDriftX, 2489});
  // Snow: soft round flakes drifting slowly.
  pManager.weather._SnowParticle =
      &Precipitation(pScene, holder, "_SnowParticle",
                     {{4.0f, 5.0f}, {0.9f, 1.3f}, {0.06f, 0.11f}, {1, 1, 1, 0.95f}, 133, 0.0f, 0.15f, 889});
  pManager.weather._SnowParticleStorm =
      &Precipitation(pScene, holder, "_SnowParticleStorm",
                     {{2.2f, 3.0f}, {2.2f, 3.2f}, {0.07f, 0.13f}, {1, 1, 1, 1}, 640, 0.05f, kStormDriftX, 2133});
  // Mist: large, slow, faint blobs low over the clover; few of them, as each one covers much of the screen and every
  // pixel of it is a blended one. From under the camera (z -5) to the top of the view at their height.
  const Vector3 mistSheet{16, 9.5f, 3};
  pManager.weather._MistParticle = &Precipitation(
      pScene, holder, "_MistParticle",
      {{6, 8}, {0.05f, 0.15f}, {3.0f, 4.25f}, {0.92f, 0.94f, 0.97f, 0.45f}, 1.83f, 0, 0.1f, 22}, mistSheet);
  pManager.weather._MistParticleStorm = &Precipitation(
      pScene, holder, "_MistParticleStorm",
      {{4, 6}, {0.1f, 0.3f}, {3.4f, 5.1f}, {0.85f, 0.88f, 0.93f, 0.55f}, 3.66f, 0, kStormDriftX, 33}, mistSheet);
  for (ParticleSystem* mist : {pManager.weather._MistParticle, pManager.weather._MistParticleStorm}) {
    mist->transform().SetLocalPosition({0, 1.5f, -0.25f});
    // Each blob fades in, holds and fades out as it spreads: nothing pops, and few of its pixels are spent while it
    // is nearly clear.
    mist->colorOverLifetime.start = Color(1, 1, 1, 0.8f);
    mist->colorOverLifetime.end = Color(1, 1, 1, 0.8f);
    mist->colorOverLifetime.fadeIn = 0.2f;
    mist->colorOverLifetime.fadeOut = 0.4f;
    mist->sizeOverLifetime.enabled = true;
    mist->sizeOverLifetime.start = 0.8f;
    mist->sizeOverLifetime.end = 1.1f;
  }
  // Wind: short pale streaks across the whole view. They barely move on their own; the storm's swing of the
  // sideways drift is what blows them, left and right in turn.
  GameObject& wind = Object(pScene, "_WindParticle", &holder, {0, 0.5f, 1.25f});
  auto& w = wind.AddComponent<ParticleSystem>();
  w.main.startLifetime = {0.6f, 1.0f};
  w.main.startSpeed = {0.2f, 0.5f};
  w.main.startSize = {0.03f, 0.05f};
  w.main.startColor = Color(1, 1, 1, 0.55f);
  w.main.maxParticles = 860;
  w.main.playOnAwake = false;
  w.emission.rateOverTime = 460;
  w.shape.shapeType = ParticleShapeType::BOX;
  w.shape.size = {18, 6, 11.5f};  // z -4.5 to 7: the whole view at their heights
  w.velocityOverLifetime.enabled = true;
  w.velocityOverLifetime.x = kWindDriftX;
  w.colorOverLifetime.enabled = true;
  w.colorOverLifetime.start = Color(1, 1, 1, 0.9f);
  w.colorOverLifetime.end = Color(1, 1, 1, 0);
  w.material = NewMaterial(Shading::PARTICLE, Color::White(), true);
  w.material->SetColor("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f});
  w.budgeted = true;
  pManager.weather._WindParticle = &w;
}

}  // namespace

void PaintWeatherTextures() {
  FlashTexture();
  CloudTexture();
}

namespace {

void BuildSkyLayers(Scene& pScene, CloverManager& pManager) {
  GameObject& camera = pManager._Camera->gameObject();
  if (auto* view = camera.GetComponent<Camera>()) {
    view->skyOverlay = CloudTexture();
    view->skyOverlayTiles = kCloudTiles;
  }
  auto& shade = camera.AddComponent<StormClouds>();
  shade.cloudColor = kStormCloud;
  shade.fadeSpeed = kCloudFadeSpeed;
  shade.storms = {pManager.weather._RainParticleStorm, pManager.weather._SnowParticleStorm,
                  pManager.weather._MistParticleStorm};

  GameObject& holder = Object(pScene, "LightningHolder", &camera, {0, 0, kFlashHolderDistance}, {0, 0, 0},
                              {kFlashHolderScale, kFlashHolderScale, kFlashHolderScale});
  GameObject& flash = Object(pScene, "_LightningPlane", &holder, {0, 0, 1}, {0, 0, 0}, {6, 3, 1});
  auto flashMaterial = NewMaterial(Shading::UNLIT, Color::White(), true);
  flashMaterial->mainTexture = FlashTexture();
  AddMesh(flash, SceneMeshes::Quad(), flashMaterial).SetEnabled(false);
  flash.AddComponent<LightningFlicker>();
  pManager.weather._LightningPlane = &flash;
}

void BuildOwlAndPlane(Scene& pScene, CloverManager& pManager) {
  GameObject& owl = Object(pScene, "_OwlParent", nullptr, kOwlPosition, kOwlTilt, {kOwlSize, kOwlSize, kOwlSize});
  // Made of domes turned to face the camera: a brown body, a pale face, big round eyes that shine in the dark,
  // a beak, ear tufts, and wings that beat while it flies. Each piece a little nearer than the one it lies on.
  const Vector3 facing{-90, 0, 0};
  const auto part = [&](const char* pName, Vector3 pAt, Vector3 pEuler, Vector3 pScale, Shading pShading,
                        Color pColor) -> GameObject& {
    GameObject& o = Object(pScene, pName, &owl, pAt, pEuler, pScale);
    AddMesh(o, SceneMeshes::Drop(), NewMaterial(pShading, pColor));
    return o;
  };
  part("OwlBody", {0, 0, 0}, facing, {0.5f, 0.8f, 0.65f}, Shading::STANDARD, {0.62f, 0.44f, 0.26f, 1});
  part("OwlFace", {0, 0.1f, -0.18f}, facing, {0.36f, 0.3f, 0.3f}, Shading::STANDARD, {0.95f, 0.87f, 0.7f, 1});
  part("OwlBeak", {0, 0.03f, -0.27f}, facing, {0.05f, 0.3f, 0.08f}, Shading::STANDARD, {0.95f, 0.6f, 0.15f, 1});
  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0;
    part(left ? "OwlEyeLeft" : "OwlEyeRight", {side * 0.1f, 0.13f, -0.25f}, facing, {0.14f, 0.3f, 0.14f},
         Shading::UNLIT, {1.0f, 0.92f, 0.5f, 1});
    part(left ? "OwlPupilLeft" : "OwlPupilRight", {side * 0.1f, 0.13f, -0.3f}, facing, {0.07f, 0.3f, 0.07f},
         Shading::UNLIT, {0.08f, 0.06f, 0.05f, 1});
    part(left ? "OwlTuftLeft" : "OwlTuftRight", {side * 0.2f, 0.45f, -0.02f}, {-90, 0, -side * 25}, {0.1f, 0.5f, 0.16f},
         Shading::STANDARD, {0.5f, 0.34f, 0.2f, 1});
    GameObject& wing = part(left ? "OwlWingLeft" : "OwlWingRight", {side * 0.42f, 0, 0.02f}, {-90, 0, side * 35},
                            {0.22f, 0.6f, 0.5f}, Shading::STANDARD, {0.47f, 0.32f, 0.19f, 1});
    auto& beat = wing.AddComponent<WingBeat>();
    beat.side = side;
    beat.beatsPerSecond = kWingBeatsPerSecond;
  }
  owl.SetActive(false);
  pManager.weather._OwlParent = &owl;

  GameObject& plane = Object(pScene, "_AirPlane", nullptr, kAirPlanePosition, kAirPlaneEuler,
                             {kAirPlaneScale, kAirPlaneScale, kAirPlaneScale});
  GameObject& fuselage = Object(pScene, "AirPlaneBody", &plane, {0, 0, 0}, {0, 0, 0}, {0.35f, 0.7f, 1.6f});
  AddMesh(fuselage, SceneMeshes::Drop(), NewMaterial(Shading::STANDARD, {0.2f, 0.55f, 0.9f, 1}));  // its button's
  GameObject& wings = Object(pScene, "AirPlaneWings", &plane, {0, 0.1f, 0.1f}, {270, 0, 0}, {2.4f, 0.45f, 1});
  AddMesh(wings, SceneMeshes::Quad(), NewMaterial(Shading::STANDARD, {0.95f, 0.75f, 0.15f, 1}));
  plane.SetActive(false);
  pManager.progress._AirPlane = &plane;
}

void BuildIndicator(Scene& pScene, CloverManager& pManager) {
  pManager.weather._DayNight_DayTexture = IndicatorTexture(false);
  pManager.weather._DayNight_NightTexture = IndicatorTexture(true);
  if (!pManager.weather._DayTimeDisplayNew) return;
  const auto& clock = *pManager.weather._DayTimeDisplayNew->gameObject().GetComponent<RectTransform>();
  GameObject* hud = pManager.weather._DayTimeDisplayNew->gameObject().transform().parent()
                        ? &pManager.weather._DayTimeDisplayNew->gameObject().transform().parent()->gameObject()
                        : nullptr;
  if (!hud) return;
  // Just left of the clock text, on its line.
  GameObject& indicator = pScene.CreateObject("_DayNightIndicator", hud);
  auto& rect = indicator.AddComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = clock.anchorMin;
  rect.anchoredPosition = clock.anchoredPosition - Vector2(0.5f * clock.sizeDelta.x + 34, 0);
  rect.sizeDelta = {60, 60};
  auto& image = indicator.AddComponent<RawImage>();
  image.texture = pManager.weather._DayNight_DayTexture;
  image.raycastTarget = false;
  pManager.weather._DayNightIndicator = &indicator;
}

}  // namespace

void BuildSceneWeather(Scene& pScene, CloverManager& pManager) {
  GameObject& light = Object(pScene, "_DirectionalLight", nullptr, {0, 8, 0}, kLightEuler);
  light.AddComponent<Light>().color = kLightDay;
  pManager.weather._DirectionalLight = &light;
  pManager.weather._LightDayColor = kLightDay;
  pManager.weather._LightNightColor = kLightNight;

  pManager.sound._WeatherAudioHandler = &pScene.CreateObject("_WeatherAudioHandler").AddComponent<CloverAudioHandler>();
  auto& rain = pScene.CreateObject("_RainAudioSource").AddComponent<AudioSource>();
  rain.clip = Resources::LoadAudioClip(SoundPath(SoundName::kRain));
  rain.routing = {AudioBus::AMBIENCE};
  rain.loop = true;
  rain.volume = 0.0f;
  pManager.sound._RainAudioSource = &rain;

  BuildParticles(pScene, pManager);
  BuildSkyLayers(pScene, pManager);
  BuildOwlAndPlane(pScene, pManager);
  BuildIndicator(pScene, pManager);
}

}  // namespace pebble
