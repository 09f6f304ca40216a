#include "scene/SceneIntro.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/particles/ParticleSystem.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Scene.h"
#include "scene/SceneBuild.h"
#include "scene/SceneMeshes.h"
#include "ui/GUIAspectHelper.h"
#include "ui/MyDynamicFont.h"
#include "ui/UiState.h"
#include "ui/WobbleScaler.h"

namespace pebble {

namespace {

using SceneBuild::AddMesh;
using SceneBuild::NewMaterial;
using SceneBuild::Object;

// Depths in front of the camera: the studio's card in front of everything the scene shows (the watch sits at 3),
// the game's logo and title further back, over the clover.
constexpr float kStudioDepth = 2.4f;
constexpr float kLogoDepth = 5.0f;
// The title stands a little nearer than the logo, so the logo sinking past it at the end passes behind it; its
// place and size are scaled by the depths' ratio, so it looks where and as large as it would at the logo's depth.
constexpr float kTitleDepth = 4.5f;
constexpr float kTitleNearer = kTitleDepth / kLogoDepth;
const Color kBackTop{0.06f, 0.16f, 0.2f, 1}, kBackBottom{0.02f, 0.06f, 0.09f, 1};
const Color kEmblem{0.98f, 0.62f, 0.2f, 1}, kEmblemInk{1.0f, 0.97f, 0.9f, 1};
const Color kTitleFill{1.0f, 0.86f, 0.3f, 1}, kTitleOutline{0.25f, 0.12f, 0.02f, 1};
const Color kLeafGreen{0.3f, 0.72f, 0.28f, 1};

std::shared_ptr<Material> Textured(std::shared_ptr<Texture> pTexture) {
  auto material = std::make_shared<Material>(Shading::UNLIT);
  material->mainTexture = std::move(pTexture);
  material->transparent = true;
  return material;
}

// A vertical gradient, dark at the bottom, under the studio's card.
std::shared_ptr<Texture> BackdropTexture() {
  auto texture = std::make_shared<Texture>(4, 64, "IntroBackdrop");
  for (int y = 0; y < 64; ++y) {
    const float t = static_cast<float>(y) / 63.0f;
    const Color c{kBackBottom.r + (kBackTop.r - kBackBottom.r) * t, kBackBottom.g + (kBackTop.g - kBackBottom.g) * t,
                  kBackBottom.b + (kBackTop.b - kBackBottom.b) * t, 1};
    for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, ToColor32(c));
  }
  texture->wrap = TextureWrap::CLAMP;
  texture->mipmaps = false;  // always stretched
  return texture;
}

// The studio's emblem: an orange badge with a light ring and its tail, a "Q", and a spark in its eye.
std::shared_ptr<Texture> EmblemTexture() {
  constexpr int kSize = 256;
  auto texture = std::make_shared<Texture>(kSize, kSize, "StudioEmblem");
  const auto cover = [](float pDistance) { return std::clamp(0.5f - pDistance, 0.0f, 1.0f); };  // pixels, < 0 inside
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float px = static_cast<float>(x) + 0.5f - kSize * 0.5f, py = static_cast<float>(y) + 0.5f - kSize * 0.5f;
      const float r = std::sqrt(px * px + py * py);
      const float badge = cover(r - 122.0f);
      const float ring = cover(std::abs(r - 62.0f) - 15.0f);
      // The tail: a thick stroke from the ring's lower right outwards.
      const Vector2 a{38, -38}, b{88, -88};
      const Vector2 p{px, py};
      const float h = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
      const float tail = cover(glm::length(p - a - h * (b - a)) - 14.0f);
      // A four-pointed spark: the union of two long diamonds.
      const float spark =
          cover(std::min(std::abs(px) + 2.2f * std::abs(py), 2.2f * std::abs(px) + std::abs(py)) - 26.0f);
      const float ink = std::max({ring, tail, spark});
      const float alpha = std::max(badge, ink * cover(r - 126.0f));
      const float t = alpha > 0 ? std::min(1.0f, ink / std::max(alpha, 1e-4f)) : 0.0f;
      const Color c{kEmblem.r + (kEmblemInk.r - kEmblem.r) * t, kEmblem.g + (kEmblemInk.g - kEmblem.g) * t,
                    kEmblem.b + (kEmblemInk.b - kEmblem.b) * t, alpha};
      texture->SetPixel(x, y, ToColor32(c));
    }
  }
  texture->wrap = TextureWrap::CLAMP;
  texture->mipmaps = false;  // shown at about its own size
  DrawOnly(*texture, EmblemTexture);
  return texture;
}

// Small warm sparks that drift out from a point and fade.
ParticleSystem& Sparkles(Scene& pScene, const std::string& pName, GameObject& pParent, Vector3 pPosition, float pRate,
                         float pRadius, Color pColor) {
  GameObject& o = Object(pScene, pName, &pParent, pPosition);
  auto& p = o.AddComponent<ParticleSystem>();
  p.main.duration = 2;
  p.main.looping = true;
  p.main.startLifetime = {0.6f, 1.3f};
  p.main.startSpeed = {0.2f, 0.9f};
  p.main.startSize = {0.05f, 0.14f};
  p.main.startColor = ParticleColorRange(pColor, Color{1, 1, 1, 1});
  p.main.playOnAwake = false;
  p.main.simulationSpace = ParticleSimulationSpace::LOCAL;
  p.emission.rateOverTime = pRate;
  p.shape.shapeType = ParticleShapeType::SPHERE;
  p.shape.radius = pRadius;
  p.colorOverLifetime.enabled = true;
  p.colorOverLifetime.start = Color::White();
  p.colorOverLifetime.end = Color{1, 1, 1, 0};
  p.sizeOverLifetime.enabled = true;
  p.sizeOverLifetime.start = 1.0f;
  p.sizeOverLifetime.end = 0.2f;
  p.material = std::make_shared<Material>(Shading::PARTICLE);
  p.material->transparent = true;
  p.material->SetColor("_TintColor", {0.6f, 0.55f, 0.45f, 0.6f});
  p.sortingOrder = 40;
  return p;
}

MyDynamicFont& GlyphLabel(Scene& pScene, const std::string& pName, GameObject& pParent, Vector3 pPosition, float pEm,
                          std::string pText) {
  GameObject& o = Object(pScene, pName, &pParent, pPosition, {0, 0, 0}, Vector3(pEm));
  auto& holder = o.AddComponent<MeshRenderer>();
  holder.mesh = std::make_shared<Mesh>(pName + " glyphs");
  auto material = std::make_shared<Material>(Shading::GLYPH_MESH);
  material->transparent = true;
  holder.sharedMaterial = material;
  auto& text = o.AddComponent<MyDynamicFont>();
  text._Text = std::move(pText);
  text._Anchor = 4;
  text._Alignment = 1;
  text._Font = Font::Of(TextFace::DISPLAY);
  return text;
}

}  // namespace

void BuildIntro(Scene& pScene, UiState& pUi, GameObject& pCamera) {
  GameObject& root = Object(pScene, "IntroLogo", &pCamera, {0, 0, 0});

  // The studio's card: a backdrop over the whole view, the emblem, the line under it.
  GameObject& back = Object(pScene, "LogoBack", &root, {0, 0, kStudioDepth + 0.05f}, {0, 0, 0}, {12, 12, 1});
  AddMesh(back, SceneMeshes::Quad(), Textured(BackdropTexture()));
  back.SetActive(false);  // only the intro shows it
  pUi.LogoBack = &back;

  GameObject& emblem =
      Object(pScene, "_LogoAnimationQuenwick", &root, {0, 0.25f, kStudioDepth}, {0, 0, 0}, {0.9f, 0.9f, 1});
  AddMesh(emblem, SceneMeshes::Quad(), Textured(EmblemTexture()));
  // Pinned a little above the screen's middle in either orientation.
  // The pin places it as deep along the view as it starts in world z from the camera, which looks down at the clover.
  emblem.transform().SetPosition(pCamera.transform().position() + Vector3(0, 0, kStudioDepth));
  auto& emblemPin = emblem.AddComponent<GUIAspectHelper>();
  emblemPin.screenposPortrait = emblemPin.screenposLandscape = {0.5f, 0.58f};
  emblem.SetActive(false);
  pUi._LogoAnimationQuenwick = &emblem;

  MyDynamicFont& presents = GlyphLabel(pScene, "_LogoAnimationQuenwickPresents", root, {0, -0.52f, kStudioDepth}, 0.16f,
                                       "QUENWICK\\npresents");
  presents._LineSpacing = 1.25f;
  presents._TextColor = {0.96f, 0.93f, 0.86f, 1};
  presents._OutlineDetail = 0;
  presents._DropShadowDetail = 3;
  presents._DropShadowOffset = {0.03f, -0.05f, 0.02f};
  presents._DropShadowColor = {0, 0, 0, 0.5f};
  presents.gameObject().GetComponent<MeshRenderer>()->material().SetColor(Color{1, 1, 1, 0});
  presents.gameObject().GetComponent<MeshRenderer>()->sortingOrder = 51;  // over the card
  pUi._LogoAnimationQuenwickPresents = &presents;

  // The game's logo: a four-leaf clover, and the title under it, both rising from below the view.
  GameObject& logo = Object(pScene, "_LogoAnimationLogo", &root, {0, 0.75f, kLogoDepth});
  const std::shared_ptr<Material> leafMaterial = NewMaterial(Shading::STANDARD, kLeafGreen);
  for (int k = 0; k < 4; ++k) {
    const float angle = 45.0f + 90.0f * static_cast<float>(k);
    const float rad = angle * kDeg2Rad;
    GameObject& leaf = Object(pScene, "LogoLeaf" + std::to_string(k), &logo,
                              {-std::sin(rad) * 0.36f, std::cos(rad) * 0.36f, 0}, {0, 0, angle}, {0.4f, 0.4f, 0.4f});
    AddMesh(leaf, SceneMeshes::Leaf(), leafMaterial);
  }
  logo.SetActive(false);
  pUi._LogoAnimationLogo = &logo;

  MyDynamicFont& title = GlyphLabel(pScene, "_LogoAnimationText", root, {0, -0.75f * kTitleNearer, kTitleDepth},
                                    0.44f * kTitleNearer, "PEBBLETON");
  title._TextColor = kTitleFill;
  title._OutlineColor = kTitleOutline;
  title._OutlineWidth = 0.045f;
  title._OutlineDetail = 4;     // with the heavier effect edge, four copies close the stroke at this width
  title._DropShadowDetail = 0;  // the outline carries it over the sky; every copy is a pass over its pixels
  title._DropShadowOffset = {0.05f, -0.08f, 0.05f};
  title._DropShadowColor = {0, 0, 0, 0.45f};
  // The title breathes gently while it stands.
  auto& breath = title.gameObject().AddComponent<WobbleScaler>();
  breath._Range = 0.03f;
  breath._Speed = 2.4f;
  title.gameObject().SetActive(false);
  pUi._LogoAnimationText = &title.gameObject();

  pUi._LogoAnimationParticle =
      &Sparkles(pScene, "_LogoAnimationParticle", logo, {0, 0, -0.2f}, 40, 0.7f, {1.0f, 0.9f, 0.4f, 1});
  pUi._LogoAnimationKristalParticles = {
      &Sparkles(pScene, "LogoKristalLeft", root, {-1.3f, -0.75f, kLogoDepth - 0.3f}, 14, 0.25f, {0.7f, 1.0f, 0.6f, 1}),
      &Sparkles(pScene, "LogoKristalRight", root, {1.3f, -0.75f, kLogoDepth - 0.3f}, 14, 0.25f, {0.7f, 1.0f, 0.6f, 1}),
  };
  for (ParticleSystem* p : pUi._LogoAnimationKristalParticles) p->gameObject().SetActive(false);
  pUi._LogoAnimationParticle->gameObject().SetActive(false);
}

}  // namespace pebble
