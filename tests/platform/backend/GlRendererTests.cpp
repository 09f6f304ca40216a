#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "game/CloverDrop.h"
#include "platform/assets/Assets.h"
#include "platform/backend/gl/GlCover.h"
#include "platform/backend/gl/GlOffscreen.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/gl/GlResources.h"
#include "platform/backend/gl/GlShaders.h"
#include "platform/backend/gl/GlText.h"
#include "platform/canvas/Animator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLoader.h"
#include "platform/services/LocalGameService.h"
#include "platform/time/Time.h"
#include "scene/SceneMeshes.h"
#include "support/EngineFixture.h"
#include "support/GameFixture.h"
#include "support/MeshUv.h"
#include "ui/MyDynamicFont.h"
#include "ui/ObjectButton.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace pebble {
namespace {

// One offscreen context for the whole run, at the headless screen size so screen points agree; never freed, since
// the GL driver may be gone by the time static destructors run.
struct Gpu {
  GlOffscreen target;
  GlRenderer renderer;
  bool ok = false;
  std::string why;
};

Gpu& TheGpu() {
  static Gpu* gpu = [] {
    auto* g = new Gpu;
    g->ok = g->target.Create(1080, 1920, &g->why) && g->renderer.Init(&g->why);
    return g;
  }();
  if (gpu->ok) gpu->target.Bind();
  return *gpu;
}

struct Rgb {
  float r = 0, g = 0, b = 0;
  float DistanceTo(const Rgb& o) const {
    return std::sqrt((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b));
  }
};

// A drawn frame, addressed like the screen: origin at the bottom-left.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // top row first

  Rgb At(int pX, int pY) const {
    const size_t i = (static_cast<size_t>(height - 1 - pY) * static_cast<size_t>(width) + static_cast<size_t>(pX)) * 4;
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f};
  }
  Rgb Average(Vector2 pCentre, float pRadius) const {
    Rgb sum;
    int n = 0;
    for (int y = static_cast<int>(pCentre.y - pRadius); y <= static_cast<int>(pCentre.y + pRadius); ++y) {
      for (int x = static_cast<int>(pCentre.x - pRadius); x <= static_cast<int>(pCentre.x + pRadius); ++x) {
        if (x < 0 || y < 0 || x >= width || y >= height || glm::length(Vector2(x, y) - pCentre) > pRadius) continue;
        const Rgb c = At(x, y);
        sum.r += c.r, sum.g += c.g, sum.b += c.b;
        ++n;
      }
    }
    return n ? Rgb{sum.r / n, sum.g / n, sum.b / n} : Rgb{};
  }
};

Frame Draw(Gpu& pGpu, const Scene& pScene) {
  Frame f{pGpu.target.width(), pGpu.target.height(), {}};
  pGpu.renderer.Draw(pScene, f.width, f.height, pScene.engine().clock().timeSinceLevelLoad());
  f.pixels = pGpu.renderer.ReadPixels(f.width, f.height);
  return f;
}

#define REQUIRE_GPU(gpu) \
  Gpu& gpu = TheGpu();   \
  if (!(gpu).ok) GTEST_SKIP() << "no offscreen OpenGL ES 3 context: " << (gpu).why

// ---- The real scene at a fixed seed.

class GlRendererGameTest : public test::GameFixture {
 protected:
  // Into the first turn, once it can be answered and the leaves have faded in.
  void BootIntoTurn() {
    Boot();
    Tap(M().ui._MenuMainStartButton->gameObject());
    for (int guard = 0; guard < 60 * 10 && !M()._CanGiveAnswer; ++guard) Step();
    StepSeconds(0.3);
    ASSERT_TRUE(M()._CanGiveAnswer);
  }

  // The average colour of a disc of a drop's atlas cell around the cell point pUv, radius pRadius (in cell uv).
  static Rgb CellAverage(const Material& pMaterial, Vector2 pUv, float pRadius) {
    Texture& t = *pMaterial.mainTexture;
    RestoreTexturePixels(t);  // the renderer gave a loaded picture's pixels back once it had uploaded them
    Rgb sum;
    int n = 0;
    const float x0 = pMaterial.mainTextureOffset.x * t.width(), y0 = pMaterial.mainTextureOffset.y * t.height();
    const float w = pMaterial.mainTextureScale.x * t.width(), h = pMaterial.mainTextureScale.y * t.height();
    for (int y = static_cast<int>(y0); y < static_cast<int>(y0 + h); ++y) {
      for (int x = static_cast<int>(x0); x < static_cast<int>(x0 + w); ++x) {
        const Vector2 uv{(x + 0.5f - x0) / w, (y + 0.5f - y0) / h};
        if (glm::length(uv - pUv) > pRadius) continue;
        const Color c = ToColor(t.GetPixel(x, y));
        sum.r += c.r, sum.g += c.g, sum.b += c.b;
        ++n;
      }
    }
    const Color tint = pMaterial.color();
    return n ? Rgb{sum.r / n * tint.r, sum.g / n * tint.g, sum.b / n * tint.b} : Rgb{};
  }

  // Where a drop shows a point of its picture (in cell uv) on screen: a leaf found through its flat mesh's uvs, the
  // centre drop on its dome, whose uvs are its top view.
  static Vector2 ScreenOf(const CloverDrop& pDrop, Vector2 pCellUv) {
    const MeshRenderer& r = *pDrop.gameObject().GetComponent<MeshRenderer>();
    const Rect a = r.drawMaterial()->mainTextureArea;
    const Vector2 uv{a.x + pCellUv.x * a.width, a.y + pCellUv.y * a.height};
    Vector3 local;
    if (r.mesh == SceneMeshes::Drop()) {
      const Vector3 e = r.mesh->bounds().extents;  // the dome's radius and height
      const Vector2 top = (uv - Vector2(0.5f)) * 2.0f * e.x;
      local = {top.x, 2.0f * e.y * std::sqrt(std::max(0.0f, 1.0f - glm::dot(top, top) / (e.x * e.x))), top.y};
    } else {
      local = test::LocalAtUv(*r.mesh, uv);
    }
    return Vector2(Camera::main(pDrop.scene())->WorldToScreenPoint(pDrop.transform().TransformPoint(local)));
  }
  // Five small discs of a picture, in the middle and a quarter out each way: a signature of what it shows.
  static constexpr Vector2 kSpots[] = {{0.5f, 0.5f}, {0.3f, 0.5f}, {0.7f, 0.5f}, {0.5f, 0.3f}, {0.5f, 0.7f}};
  static constexpr float kSpotRadius = 0.08f;  // cell uv
  std::vector<Rgb> Seen(const Frame& pFrame, const CloverDrop& pDrop) {
    std::vector<Rgb> seen;
    for (Vector2 spot : kSpots) {
      const Vector2 c = ScreenOf(pDrop, spot);
      const float radius = glm::length(ScreenOf(pDrop, spot + Vector2(kSpotRadius, 0)) - c);
      EXPECT_GT(radius, 4.0f);
      seen.push_back(pFrame.Average(c, radius));
    }
    return seen;
  }
  static std::vector<Rgb> Cell(const Material& pMaterial) {
    std::vector<Rgb> cell;
    for (Vector2 spot : kSpots) cell.push_back(CellAverage(pMaterial, spot, kSpotRadius));
    return cell;
  }
  static float Distance(const std::vector<Rgb>& pA, const std::vector<Rgb>& pB) {
    float worst = 0;
    for (size_t i = 0; i < pA.size(); ++i) worst = std::max(worst, pA[i].DistanceTo(pB[i]));
    return worst;
  }
};

TEST_F(GlRendererGameTest, EachLeafAndTheCentreShowTheirOwnPicture) {
  REQUIRE_GPU(gpu);
  BootIntoTurn();
  const Frame frame = Draw(gpu, engine->scene());
  std::vector<CloverDrop*> drops = M()._Drops;
  drops.push_back(M()._CenterDrop);
  for (size_t i = 0; i < drops.size(); ++i) {
    SCOPED_TRACE("drop " + std::to_string(i) + (i + 1 == drops.size() ? " (centre)" : " (leaf)"));
    const Material& own = *drops[i]->gameObject().GetComponent<Renderer>()->drawMaterial();
    const std::vector<Rgb> seen = Seen(frame, *drops[i]);
    EXPECT_LT(Distance(seen, Cell(own)), 0.2f);
    // Closer to its own cell than to the picture of any other drop with a different picture.
    for (size_t k = 0; k < drops.size(); ++k) {
      const Material& other = *drops[k]->gameObject().GetComponent<Renderer>()->drawMaterial();
      if (k == i || other.mainTextureOffset == own.mainTextureOffset) continue;
      EXPECT_LT(Distance(seen, Cell(own)), Distance(seen, Cell(other))) << "looks like drop " << k;
    }
  }
}

TEST_F(GlRendererGameTest, TheSkyIsTheCameraBackgroundShadedByHeightAndLight) {
  REQUIRE_GPU(gpu);
  BootIntoTurn();
  Camera& camera = *Camera::main(engine->scene());
  // Corners below the HUD and beside the GO button hold nothing but sky: the background, shaded the same way
  // whatever its colour, darker at the top (where the HUD's texts sit) than at the bottom.
  const std::vector<Vector2> corners = {Vector2(20, 20), Vector2(1060, 20), Vector2(20, 1900), Vector2(1060, 1900)};
  std::vector<std::vector<Rgb>> seen;
  const std::vector<Color> skies = {{0.3f, 0.58f, 0.86f, 1}, {0.15f, 0.29f, 0.43f, 1}};  // the second half as bright
  for (Color sky : skies) {
    camera.backgroundColor = sky;
    const Frame frame = Draw(gpu, engine->scene());
    seen.emplace_back();
    for (Vector2 p : corners) seen.back().push_back(frame.At(static_cast<int>(p.x), static_cast<int>(p.y)));
  }
  for (size_t c = 0; c < corners.size(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(seen[1][c].b * 2, seen[0][c].b, 3.0f / 255.0f);
    EXPECT_NEAR(seen[1][c].g * 2, seen[0][c].g, 3.0f / 255.0f);
  }
  EXPECT_GT(seen[0][0].b, seen[0][2].b);  // rows count from the bottom
  EXPECT_NEAR(seen[0][0].b, seen[0][1].b, 1.5f / 255.0f);

  // By night the light's deep blue darkens the sky and leaves it blue.
  camera.backgroundColor = skies[0];
  Light::main(engine->scene())->color = {0.22f, 0.28f, 0.55f, 1};
  const Rgb night = Draw(gpu, engine->scene()).At(20, 1900);
  EXPECT_LT(night.b, seen[0][2].b * 0.85f);
  EXPECT_GT(night.b, night.r * 2);

  // A storm's cover lies over the sky in the same pass, as a layer blended over it would; gone at alpha 0.
  Light::main(engine->scene())->color = {1, 1, 1, 1};
  const Rgb clear = Draw(gpu, engine->scene()).At(20, 1900);
  auto white = std::make_shared<Texture>(2, 2, "White");
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) white->SetPixel(x, y, {255, 255, 255, 255});
  }
  white->MarkDirty();
  camera.skyOverlay = white;
  camera.skyOverlayColor = {0.9f, 0.3f, 0.1f, 0.5f};
  const Rgb covered = Draw(gpu, engine->scene()).At(20, 1900);
  EXPECT_NEAR(covered.r, 0.45f + 0.5f * clear.r, 2.0f / 255.0f);
  EXPECT_NEAR(covered.g, 0.15f + 0.5f * clear.g, 2.0f / 255.0f);
  EXPECT_NEAR(covered.b, 0.05f + 0.5f * clear.b, 2.0f / 255.0f);
  camera.skyOverlayColor.a = 0;
  EXPECT_LT(Draw(gpu, engine->scene()).At(20, 1900).DistanceTo(clear), 1.0f / 255.0f);
}

TEST_F(GlRendererGameTest, AHiddenRendererLeavesNoTrace) {
  REQUIRE_GPU(gpu);
  BootIntoTurn();
  struct {
    Vector2 screen;
    float radius;
  } leaf{ScreenOf(*M()._Drops.front(), {0.5f, 0.5f}), 20.0f};
  // The sky shades only by height: at the screen's edge, at the leaf's height, it is what the leaf hides.
  const Vector2 edge{leaf.radius + 1, leaf.screen.y};
  const Frame first = Draw(gpu, engine->scene());
  const Rgb sky = first.Average(edge, leaf.radius);
  const Rgb shown = first.Average(leaf.screen, leaf.radius);
  EXPECT_GT(shown.DistanceTo(sky), 0.1f);

  Renderer& renderer = *M()._Drops.front()->gameObject().GetComponent<Renderer>();
  renderer.SetEnabled(false);
  const Frame hidden = Draw(gpu, engine->scene());
  EXPECT_LT(hidden.Average(leaf.screen, leaf.radius).DistanceTo(sky), 1.5f / 255.0f);
  renderer.SetEnabled(true);
  EXPECT_LT(Draw(gpu, engine->scene()).Average(leaf.screen, leaf.radius).DistanceTo(shown), 1.0f / 255.0f);
}

TEST_F(GlRendererGameTest, TexturesAndMeshesGoUpOnlyWhenTheyChange) {
  REQUIRE_GPU(gpu);
  BootIntoTurn();
  for (int i = 0; i < 30; ++i) Draw(gpu, engine->scene());  // past the warming of what the scene hides
  const GlRenderer::Stats first = gpu.renderer.stats();
  Step();
  Draw(gpu, engine->scene());
  EXPECT_EQ(gpu.renderer.stats().textureUploads, first.textureUploads);
  EXPECT_EQ(gpu.renderer.stats().meshUploads, first.meshUploads);
  M()._Drops.front()->gameObject().GetComponent<Renderer>()->drawMaterial()->mainTexture->MarkDirty();
  Draw(gpu, engine->scene());
  EXPECT_EQ(gpu.renderer.stats().textureUploads, first.textureUploads + 1);
  EXPECT_EQ(gpu.renderer.stats().meshUploads, first.meshUploads);
}

// Hidden objects and loaded pictures go up while the menu shows, so the first turn uploads no picture. What goes up
// does not depend on the frame's size: a small one, never read back, keeps the test quick.
TEST_F(GlRendererGameTest, WhatTheFirstTurnShowsIsUploadedBeforeIt) {
  REQUIRE_GPU(gpu);
  const auto draw = [&] { gpu.renderer.Draw(engine->scene(), 108, 192, engine->clock().timeSinceLevelLoad()); };
  Boot();
  for (int i = 0; i < 120; ++i) {
    Step();
    draw();
  }
  const GlRenderer::Stats menu = gpu.renderer.stats();
  Tap(M().ui._MenuMainStartButton->gameObject());
  for (int guard = 0; guard < 60 * 10 && !M()._CanGiveAnswer; ++guard) {
    Step();
    draw();
  }
  ASSERT_TRUE(M()._CanGiveAnswer);
  // The first atlas, on the leaves now, went up at the menu (the stand-in second atlas is made in code, out of the
  // loader's sight, and may go up with the turn that first picks from it; texts remake their meshes as they change).
  EXPECT_LE(gpu.renderer.stats().textureUploads, menu.textureUploads + 1);
}

// ---- Small scenes of their own.

class GlRendererTest : public test::EngineFixture {
 protected:
  Camera& MakeCamera(Color pSky = {0, 0, 1, 1}) {
    GameObject& o = Make("Main Camera");
    o.transform().SetPosition({0, 0, -5});
    auto& camera = o.AddComponent<Camera>();
    camera.backgroundColor = pSky;
    return camera;
  }
  // A unit quad facing the camera at pZ, coloured and (when pTransparent) blended.
  MeshRenderer& MakeQuad(const std::string& pName, Color pColor, float pZ, bool pTransparent, int pOrder = 0) {
    GameObject& o = Make(pName);
    o.transform().SetPosition({0, 0, pZ});
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = SceneMeshes::Quad();
    r.sharedMaterial = std::make_shared<Material>(Shading::UNLIT);
    r.sharedMaterial->SetColor(pColor);
    r.sharedMaterial->transparent = pTransparent;
    r.sortingOrder = pOrder;
    return r;
  }
  Rgb Centre(Gpu& pGpu) { return Draw(pGpu, scene()).At(540, 960); }
  // The scene drawn by a second renderer of the process, which finds the pictures the first gave back.
  Frame DrawWithAnotherRenderer() {
    GlRenderer other;
    std::string why;
    EXPECT_TRUE(other.Init(&why)) << why;
    other.Draw(scene(), 1080, 1920, engine->clock().timeSinceLevelLoad());
    return {1080, 1920, other.ReadPixels(1080, 1920)};
  }
};

TEST_F(GlRendererTest, OpaqueDepthAndTransparentSortingOrder) {
  REQUIRE_GPU(gpu);
  MakeCamera();
  MeshRenderer& red = MakeQuad("Red", {1, 0, 0, 1}, 0, false);
  MakeQuad("Green", {0, 1, 0, 1}, 1, false);  // behind the red one, drawn after it in scene order
  EXPECT_LT(Centre(gpu).DistanceTo({1, 0, 0}), 0.01f);
  red.SetEnabled(false);
  EXPECT_LT(Centre(gpu).DistanceTo({0, 1, 0}), 0.01f);
  red.SetEnabled(true);

  // Two half-transparent quads at one depth: the higher sorting order goes on top, whatever the scene order.
  MeshRenderer& yellow = MakeQuad("Yellow", {1, 1, 0, 0.5f}, -1, true, 1);
  MeshRenderer& cyan = MakeQuad("Cyan", {0, 1, 1, 0.5f}, -1, true, 0);
  EXPECT_LT(Centre(gpu).DistanceTo({0.75f, 0.75f, 0.25f}), 0.02f);  // yellow over (cyan over red)
  yellow.sortingOrder = 0;
  cyan.sortingOrder = 1;
  EXPECT_LT(Centre(gpu).DistanceTo({0.5f, 0.75f, 0.5f}), 0.02f);  // cyan over (yellow over red)
}

// A quad over the whole view hides what lies behind it: left out, so the first frames compile nothing for it. What
// shows must not change: what stands in front, a cover that is not wholly opaque, and what is drawn over it.
TEST_F(GlRendererTest, ACoverOverTheWholeViewLeavesOutOnlyWhatItHides) {
  REQUIRE_GPU(gpu);
  const Rgb card{0.2f, 0.4f, 0.6f};
  MakeCamera({1, 1, 1, 1}).skyGradient = true;
  MeshRenderer& world = MakeQuad("World", {0, 1, 0, 1}, 0, false);
  world.transform().SetLocalScale({3, 3, 1});
  MeshRenderer& mist = MakeQuad("Mist", {1, 1, 0, 0.5f}, -1, true, 0);
  MeshRenderer& cover = MakeQuad("Card", {card.r, card.g, card.b, 1}, -3, true, 10);
  cover.transform().SetLocalScale({12, 12, 1});
  const auto frame = [&] {
    Frame f = Draw(gpu, scene());
    return std::pair{f, gpu.renderer.stats().itemsCovered};
  };
  {
    auto [f, covered] = frame();
    EXPECT_EQ(covered, 2);  // the world and the mist
    EXPECT_LT(f.At(540, 960).DistanceTo(card), 0.01f);
    EXPECT_LT(f.At(5, 5).DistanceTo(card), 0.01f);  // to its corners, with no sky drawn under it
  }
  // Alone in the view and textured (the intro's card): still a cover hiding the sky, not a backdrop laid into the
  // sky's pass.
  auto plain = std::make_shared<Texture>(2, 2, "Plain");
  plain->Fill({255, 255, 255, 255});
  cover.sharedMaterial->mainTexture = plain;
  mist.SetEnabled(false);
  world.SetEnabled(false);
  EXPECT_LT(frame().first.At(5, 5).DistanceTo(card), 0.01f);
  EXPECT_EQ(gpu.renderer.stats().skyBackdrops, 0);
  cover.sharedMaterial->mainTexture = nullptr;
  mist.SetEnabled(true);
  world.SetEnabled(true);
  // Half transparent, or with a clear texel: the world shows through, so all of it is drawn.
  cover.sharedMaterial->SetColor({card.r, card.g, card.b, 0.5f});
  EXPECT_EQ(frame().second, 0);
  cover.sharedMaterial->SetColor({card.r, card.g, card.b, 1});
  auto holed = std::make_shared<Texture>(2, 2, "Holed");
  holed->Fill({255, 255, 255, 255});
  holed->SetPixel(1, 1, {255, 255, 255, 0});
  cover.sharedMaterial->mainTexture = holed;
  EXPECT_EQ(frame().second, 0);
  cover.sharedMaterial->mainTexture = nullptr;
  // Smaller than the view: nothing is hidden.
  cover.transform().SetLocalScale({1, 1, 1});
  EXPECT_EQ(frame().second, 0);
  cover.transform().SetLocalScale({12, 12, 1});

  // An opaque piece in front of the card stays, and so does what is drawn after the card even behind its plane; the
  // world then stays too, since it would hide part of that later piece.
  MakeQuad("Front", {1, 0, 0, 1}, -4, false).transform().SetLocalScale({0.2f, 0.2f, 1});
  MeshRenderer& later = MakeQuad("Later", {0, 0, 1, 1}, 1, true, 20);
  later.transform().SetLocalPosition({1, 0, 1});  // right of the centre, behind the world
  {
    auto [f, covered] = frame();
    EXPECT_EQ(covered, 1);  // the mist
    EXPECT_LT(f.At(540, 960).DistanceTo({1, 0, 0}), 0.01f);
    EXPECT_LT(f.At(817, 960).DistanceTo(card), 0.01f);  // the world's depth still stops the later quad
    EXPECT_LT(f.At(5, 5).DistanceTo(card), 0.01f);
  }
  later.gameObject().SetActive(false);
  // An opaque card writes depth, so it hides everything behind it wherever it comes in the order.
  cover.sharedMaterial->transparent = false;
  {
    auto [f, covered] = frame();
    EXPECT_EQ(covered, 2);
    EXPECT_LT(f.At(540, 960).DistanceTo({1, 0, 0}), 0.01f);
    EXPECT_LT(f.At(5, 5).DistanceTo(card), 0.01f);
  }
}

// Every character of the game's texts has a glyph of its own in both faces (a face's stand-in for a missing one
// would show as a box or a question mark): the texts of the built scene, and those a bot's games write, through the
// wheels.
TEST_F(GlRendererGameTest, TheAtlasHoldsEveryCharacterOfTheGamesTextsInBothFaces) {
  REQUIRE_GPU(gpu);
  SettingsStore::Current().SetString("TUTORIAL_DATA", "0000000000");
  SetCompletedClovers(3);
  AutoplayBot bot(1.0f, 5);
  bot.SetUseItems(true);
  Boot([&](Engine& pEngine) { bot.OnInput(pEngine); });
  std::vector<std::string> texts;
  engine->scene().ForEachComponent(
      [&](Component& pComponent) {
        if (auto* text = dynamic_cast<Text*>(&pComponent)) texts.push_back(text->text());
        if (auto* glyphs = dynamic_cast<MyDynamicFont*>(&pComponent)) texts.push_back(glyphs->_Text);
      },
      true);
  ASSERT_TRUE(RunUntil([&] { return Count("wheel", "\"wheel\":\"bonus\"") == 1; }, 400 * 60));
  for (const std::string& line : trace) {
    const size_t at = line.find("\"text\":\"");
    if (at != std::string::npos) texts.push_back(line.substr(at + 8));  // JSON escapes are ASCII
  }
  std::vector<uint32_t> codes;
  std::string missing;
  for (const std::string& t : texts) {
    gl::DecodeUtf8(t, codes);
    for (uint32_t code : codes) {
      if (code < 32) continue;  // line breaks
      for (const TextFace face : {TextFace::BODY, TextFace::DISPLAY}) {
        CharacterInfo c;
        if (!Font::Of(face)->GetCharacterInfo(code, c)) missing += std::to_string(code) + " in \"" + t + "\"\n";
      }
    }
  }
  EXPECT_GT(texts.size(), 100u);
  EXPECT_EQ(missing, "");
  LocalGameService::Shutdown();
}

// A picture sent in bands over several calls (warming frames) is the picture sent whole, every smaller copy
// included, and a draw that needs it before it is all up finishes it.
TEST_F(GlRendererTest, APictureSentInBandsIsThePictureSentWhole) {
  REQUIRE_GPU(gpu);
  // Odd sides, several bands and an odd last one; straight alpha, so premultiplying shows.
  auto picture = std::make_shared<Texture>(301, 517, "Bands");
  for (int y = 0; y < picture->height(); ++y) {
    for (int x = 0; x < picture->width(); ++x) {
      picture->SetPixel(x, y,
                        {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 3), static_cast<uint8_t>(x ^ y),
                         static_cast<uint8_t>(x + 2 * y > 300 ? 255 : (x * y) % 256)});
    }
  }
  const auto levels = [&](GLuint pTexture) {
    std::vector<std::vector<uint8_t>> out;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    for (int n = 0, w = picture->width(), h = picture->height();; ++n, w = std::max(1, w / 2), h = std::max(1, h / 2)) {
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pTexture, n);
      std::vector<uint8_t> texels(static_cast<size_t>(w) * h * 4);
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
      out.push_back(std::move(texels));
      if (w == 1 && h == 1) break;
    }
    glDeleteFramebuffers(1, &framebuffer);
    gpu.target.Bind();
    return out;
  };
  gl::TextureCache whole, bands, finished;
  const std::vector<std::vector<uint8_t>> expected = levels(whole.Get(picture));
  ASSERT_EQ(expected.size(), 10u);
  const auto past = gl::TextureCache::Clock::now() - std::chrono::seconds(1);  // one band a call
  int calls = 1;
  while (!bands.UploadPart(picture, past)) ++calls;
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(levels(bands.Get(picture)) == expected);
  EXPECT_EQ(bands.Opaque(picture), whole.Opaque(picture));
  EXPECT_FALSE(finished.UploadPart(picture, past));
  EXPECT_TRUE(levels(finished.Get(picture)) == expected) << "a draw finishes what warming began";
  EXPECT_TRUE(finished.UploadPart(picture, past));
}

// The font baked ahead on a worker is the font baked in place, and a bake ahead of another file is not taken.
TEST_F(GlRendererTest, TheFontBakedAheadIsTheFontBakedInPlace) {
  REQUIRE_GPU(gpu);
  const auto metrics = [](std::string& pWhy) {
    GlRenderer renderer;
    std::vector<float> out;
    if (!renderer.Init(&pWhy)) return out;
    for (uint32_t code : {uint32_t{'A'}, uint32_t{'g'}, uint32_t{'W'}, uint32_t{'?'}, 0xE9u, 0x2026u}) {
      CharacterInfo c;
      EXPECT_TRUE(Font::Default()->GetCharacterInfo(code, c)) << code;
      out.insert(out.end(), {c.ux, c.uy, c.uw, c.uh, c.gx, c.gw, c.top, c.gh, c.advance});
    }
    return out;
  };
  std::string why;
  const std::vector<float> inPlace = metrics(why);
  ASSERT_FALSE(inPlace.empty()) << why;
  GlRenderer::PrepareAhead();
  EXPECT_EQ(metrics(why), inPlace) << why;
  gl::FontAtlas::BakeAhead({"/nonexistent/font.ttf", "/nonexistent/font.ttf"}, {});
  EXPECT_EQ(metrics(why), inPlace) << why;
  EXPECT_EQ(metrics(why), inPlace) << why;  // and one without any bake ahead
}

// The renderer takes the pack's text atlas when it was baked from the fonts it opens, in place and ahead, and bakes
// its own when the pack's is for other fonts.
TEST_F(GlRendererTest, ThePacksTextAtlasIsTakenOnlyForItsFonts) {
  REQUIRE_GPU(gpu);
  const gl::FontFiles fonts{PEBBLE_BODY_FONT, PEBBLE_DISPLAY_FONT};
  std::string why;
  gl::FontKey key;
  gl::BakedFont font;
  ASSERT_TRUE(gl::KeyOf(fonts, key, &why) && gl::BakeFont(fonts, font, &why)) << why;
  const float baked = font.faces[0].glyphs.at('A').advance;
  font.faces[0].glyphs.at('A').advance = 0.125f;  // a mark only the file has
  std::string pattern = (std::filesystem::temp_directory_path() / "pebble-pack-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path pack = pattern, previous = Assets::packFolder();
  std::filesystem::create_directories(pack / "Fonts");
  Assets::SetPackFolder(pack);
  const auto advance = [&](bool pAhead) {
    if (pAhead) GlRenderer::PrepareAhead();
    GlRenderer renderer;
    EXPECT_TRUE(renderer.Init(&why)) << why;
    CharacterInfo c;
    EXPECT_TRUE(Font::Default()->GetCharacterInfo('A', c));
    return c.advance;
  };
  ASSERT_TRUE(gl::WriteBakedFont(pack / "Fonts" / "text.atlas", key, font, &why)) << why;
  EXPECT_EQ(advance(false), 0.125f);
  EXPECT_EQ(advance(true), 0.125f);
  ++key.version;
  ASSERT_TRUE(gl::WriteBakedFont(pack / "Fonts" / "text.atlas", key, font, &why)) << why;
  EXPECT_EQ(advance(false), baked);
  EXPECT_EQ(advance(true), baked);
  Assets::SetPackFolder(previous);
  std::filesystem::remove_all(pack);
}

// A text marked for the display face draws with it: the same word in the condensed display face is clearly
// narrower than in the body face, and the glyph meshes' display font is that face's, not the body's.
TEST_F(GlRendererTest, ATextMarkedDisplayDrawsWithTheDisplayFace) {
  REQUIRE_GPU(gpu);
  MakeCamera({0, 0, 0, 1});
  GameObject& canvas = Make("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& label = Make("Label", &canvas);
  label.AddComponent<RectTransform>().sizeDelta = {1000, 300};
  Text& text = label.AddComponent<Text>();
  text.SetText("SETTINGS");
  text.fontSize = 150;
  text.alignment = TextAnchor::MIDDLE_CENTER;
  text.outlineColor = Color::Clear();
  const auto inkWidth = [&] {
    const Frame frame = Draw(gpu, scene());
    int lo = frame.width, hi = -1;
    for (int y = 810; y < 1110; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        if (frame.At(x, y).r > 0.5f) lo = std::min(lo, x), hi = std::max(hi, x);
      }
    }
    return hi - lo;
  };
  const int body = inkWidth();
  text.face = TextFace::DISPLAY;
  const int display = inkWidth();
  EXPECT_GT(body, 400);
  EXPECT_LT(display, body * 0.9f) << "body " << body << ", display " << display;

  CharacterInfo bodyM, displayM;
  ASSERT_TRUE(Font::Of(TextFace::BODY)->GetCharacterInfo('M', bodyM));
  ASSERT_TRUE(Font::Of(TextFace::DISPLAY)->GetCharacterInfo('M', displayM));
  EXPECT_NE(bodyM.ux, displayM.ux);
  EXPECT_LT(displayM.advance, bodyM.advance);
}

// The player's larger text: a canvas's text scale sets every text on it that many times its size, a best-fit text's
// bounds too (so it grows where its box has room, and stays inside the box where it has none).
TEST_F(GlRendererTest, ACanvassTextScaleSetsItsTextsLargerBestFitToo) {
  REQUIRE_GPU(gpu);
  MakeCamera({0, 0, 0, 1});
  GameObject& canvasObject = Make("Canvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  GameObject& label = Make("Label", &canvasObject);
  auto& rect = label.AddComponent<RectTransform>();
  Text& text = label.AddComponent<Text>();
  text.SetText("SETTINGS");
  text.alignment = TextAnchor::MIDDLE_CENTER;
  text.outlineColor = Color::Clear();
  const auto inkWidth = [&] {
    const Frame frame = Draw(gpu, scene());
    int lo = frame.width, hi = -1;
    for (int y = 660; y < 1260; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        if (frame.At(x, y).r > 0.5f) lo = std::min(lo, x), hi = std::max(hi, x);
      }
    }
    return static_cast<float>(hi - lo);
  };
  struct Case {
    const char* what;
    bool bestFit;
    float boxWidth;
    float grows;
  } cases[] = {{"set size", false, 1000, 1.25f},
               {"best fit with room", true, 1000, 1.25f},
               {"best fit in a box it fills", true, 0, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    text.fontSize = text.maxFontSize = 100;
    text.minFontSize = 40;
    text.bestFit = c.bestFit;
    canvas.textScale = 1.0f;
    rect.sizeDelta = {1000, 400};
    // A box of no width given: about as wide as the text at its own size.
    rect.sizeDelta.x = c.boxWidth > 0 ? c.boxWidth : inkWidth() + 20;
    const float before = inkWidth();
    canvas.textScale = 1.25f;
    const float after = inkWidth();
    EXPECT_GT(before, 300);
    EXPECT_NEAR(after / before, c.grows, 0.04f) << before << " -> " << after;
  }
}

// A blended piece too faint to move any 8-bit pixel is left out (the intro's line in the first frame of its fade
// would cost a program's compile), and a faint one that shows is drawn.
TEST_F(GlRendererTest, ABlendedPieceTooFaintToShowIsLeftOut) {
  REQUIRE_GPU(gpu);
  MakeCamera({0.5f, 0.5f, 0.5f, 1});
  const Frame without = Draw(gpu, scene());
  MeshRenderer& faint = MakeQuad("Faint", {1, 1, 1, 0.0009f}, 0, true);
  faint.transform().SetLocalScale({3, 3, 1});
  const auto drawn = [&] {
    Draw(gpu, scene());  // the first draw of a new piece warms it too
    const Frame frame = Draw(gpu, scene());
    return std::pair{frame, gpu.renderer.stats().meshesDrawn};
  };
  {
    auto [frame, meshes] = drawn();
    EXPECT_EQ(meshes, 0);
    EXPECT_EQ(frame.pixels, without.pixels);
  }
  faint.sharedMaterial->SetColor({1, 1, 1, 0.01f});  // a step brighter
  {
    auto [frame, meshes] = drawn();
    EXPECT_EQ(meshes, 1);
    EXPECT_NE(frame.pixels, without.pixels);
  }
  // A particle tint doubles the alpha it is drawn with: the same faint colour is then drawn.
  faint.sharedMaterial = std::make_shared<Material>(Shading::PARTICLE);
  faint.sharedMaterial->transparent = true;
  faint.sharedMaterial->SetColor({1, 1, 1, 0.0009f});
  faint.sharedMaterial->SetColor("_TintColor", {0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(drawn().second, 1);
}

// A texture without smaller copies still draws when shown smaller than it is (a texture left without them while its
// filter asks for them would draw black).
TEST_F(GlRendererTest, ATextureWithoutMipmapsDrawsMinifiedToo) {
  REQUIRE_GPU(gpu);
  MakeCamera();
  MeshRenderer& quad = MakeQuad("Picture", {1, 1, 1, 1}, 0, false);
  auto picture = std::make_shared<Texture>(1024, 1024, "Big");  // about 330 pixels on screen
  picture->Fill({0, 255, 0, 255});
  picture->mipmaps = false;
  quad.sharedMaterial->mainTexture = picture;
  EXPECT_LT(Centre(gpu).DistanceTo({0, 1, 0}), 0.01f);
}

// Its smaller copies average what they shrink, at odd sizes too: texel-wide stripes shown at a third of their size
// read as an even grey (a texture whose filter asks for copies it lacks draws black).
TEST_F(GlRendererTest, AMipmappedTextureShrinksToTheMeanOfItsTexels) {
  REQUIRE_GPU(gpu);
  MakeCamera();
  MeshRenderer& quad = MakeQuad("Picture", {1, 1, 1, 1}, 0, false);
  auto stripes = std::make_shared<Texture>(999, 601, "Stripes");
  for (int y = 0; y < stripes->height(); ++y) {
    for (int x = 0; x < stripes->width(); ++x) {
      stripes->SetPixel(x, y, x % 2 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255});
    }
  }
  quad.sharedMaterial->mainTexture = stripes;
  const Frame frame = Draw(gpu, scene());
  for (int x = 500; x < 580; ++x) EXPECT_LT(frame.At(x, 960).DistanceTo({0.5f, 0.5f, 0.5f}), 0.03f) << x;
}

// A loaded picture lives on the GPU alone once drawn; a second renderer in the process reads its file again and
// draws it the same.
TEST_F(GlRendererTest, LoadedPicturesKeepNoCopyOnceUploaded) {
  REQUIRE_GPU(gpu);
  const std::filesystem::path pack = std::filesystem::temp_directory_path() / ("pebble-gl-" + std::to_string(getpid()));
  std::filesystem::create_directories(pack / "Pictures");
  const uint8_t green[4 * 4] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
  ASSERT_TRUE(stbi_write_png((pack / "Pictures/green.png").c_str(), 2, 2, 4, green, 8));
  Assets::SetPackFolder(pack);
  ClearTextureCache();
  MakeCamera();
  MeshRenderer& quad = MakeQuad("Picture", {1, 1, 1, 1}, 0, false);
  quad.sharedMaterial->mainTexture = LoadTexture("Pictures/green");
  ASSERT_NE(quad.sharedMaterial->mainTexture, nullptr);
  EXPECT_LT(Centre(gpu).DistanceTo({0, 1, 0}), 0.01f);
  EXPECT_FALSE(quad.sharedMaterial->mainTexture->HasPixels());
  EXPECT_EQ(quad.sharedMaterial->mainTexture->width(), 2);

  EXPECT_LT(DrawWithAnotherRenderer().At(540, 960).DistanceTo({0, 1, 0}), 0.01f);
  EXPECT_FALSE(quad.sharedMaterial->mainTexture->HasPixels());
  ClearTextureCache();
  Assets::SetPackFolder({});
  std::filesystem::remove_all(pack);
}

// A picture made in code and marked DrawOnly is held once as well, and a later renderer paints it again.
TEST_F(GlRendererTest, PicturesMadeInCodeKeepNoCopyOnceUploaded) {
  REQUIRE_GPU(gpu);
  int painted = 0;
  const std::function<std::shared_ptr<Texture>()> make = [&] {
    ++painted;
    auto texture = std::make_shared<Texture>(4, 4, "Blue");
    texture->Fill({0, 0, 255, 255});
    return texture;
  };
  MakeCamera();
  MeshRenderer& quad = MakeQuad("Picture", {1, 1, 1, 1}, 0, false);
  std::shared_ptr<Texture> texture = make();
  DrawOnly(*texture, make);
  quad.sharedMaterial->mainTexture = texture;
  EXPECT_LT(Centre(gpu).DistanceTo({0, 0, 1}), 0.01f);
  EXPECT_FALSE(texture->HasPixels());
  EXPECT_EQ(painted, 1);

  EXPECT_LT(DrawWithAnotherRenderer().At(540, 960).DistanceTo({0, 0, 1}), 0.01f);
  EXPECT_EQ(painted, 2);
  EXPECT_FALSE(texture->HasPixels());
}

TEST_F(GlRendererTest, TheViewportRectangleIsHonoured) {
  REQUIRE_GPU(gpu);
  Camera& camera = MakeCamera({0, 0, 1, 1});
  camera.rect = {0.5f, 0, 0.5f, 1};
  const Frame frame = Draw(gpu, scene());
  EXPECT_LT(frame.At(100, 960).DistanceTo({0, 0, 0}), 0.01f);  // no camera there
  EXPECT_LT(frame.At(980, 960).DistanceTo({0, 0, 1}), 0.01f);
}

// Below scale 1 the world is drawn into a target that much smaller and stretched over the screen, while the
// interface is drawn at the screen's size: a panel with a text over the world, and a quad that hangs from the camera
// (as the HUD's watch does), come out byte for byte the same at every scale, a red quad's edge in the world still
// stands where it should, and back at 1 the frame is the one drawn before.
TEST_F(GlRendererTest, TheWorldIsDrawnAtItsScaleAndTheInterfaceAtTheScreens) {
  REQUIRE_GPU(gpu);
  struct Restore {
    GlRenderer& r;
    ~Restore() { r.SetWorldScale(1.0f); }
  } restore{gpu.renderer};
  Camera& camera = MakeCamera({0.3f, 0.5f, 0.8f, 1});
  camera.skyGradient = true;
  MakeQuad("Red", {1, 0, 0, 1}, 0, false).transform().SetLocalScale({1.5f, 1.5f, 1});
  MeshRenderer& badge = MakeQuad("Badge", {0, 0.8f, 0.2f, 1}, 0, false);
  badge.gameObject().SetParent(&camera.gameObject());
  badge.transform().SetLocalPosition({-0.7f, 1.4f, 3.0f});
  badge.transform().SetLocalRotation(Quaternion(Vector3(0, 0, 0.3f)));
  badge.transform().SetLocalScale({0.3f, 0.3f, 1});
  GameObject& canvas = Make("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& panel = Make("Panel", &canvas);
  auto& rect = panel.AddComponent<RectTransform>();
  rect.sizeDelta = {700, 260};
  rect.anchoredPosition = {0, -600};
  panel.AddComponent<Image>().color = {1, 1, 1, 1};
  GameObject& label = Make("Label", &panel);
  label.AddComponent<RectTransform>().sizeDelta = {700, 260};
  Text& text = label.AddComponent<Text>();
  text.SetText("Sharp 123");
  text.fontSize = 90;
  text.alignment = TextAnchor::MIDDLE_CENTER;
  text.color = {0.1f, 0.2f, 0.1f, 1};

  const Frame sharp = Draw(gpu, scene());
  EXPECT_EQ(gpu.renderer.stats().worldWidth, 1080);
  // The panel's inside, clear of its rounded corners: from (540 - 310, 360 - 90) to (540 + 310, 360 + 90).
  const auto panelOf = [](const Frame& pFrame) {
    std::vector<uint8_t> inside;
    for (int y = 360 - 90; y < 360 + 90; ++y) {
      for (int x = 540 - 310; x < 540 + 310; ++x) {
        const size_t i = (static_cast<size_t>(1919 - y) * 1080 + static_cast<size_t>(x)) * 4;
        inside.insert(inside.end(), pFrame.pixels.begin() + static_cast<long>(i),
                      pFrame.pixels.begin() + static_cast<long>(i) + 4);
      }
    }
    return inside;
  };
  // Where the quad's left edge lies on screen: the first red pixel along the middle row.
  const auto redFrom = [](const Frame& pFrame) {
    for (int x = 0; x < 1080; ++x) {
      if (pFrame.At(x, 960).r > 0.5f && pFrame.At(x, 960).b < 0.5f) return x;
    }
    return -1;
  };
  const int sharpEdge = redFrom(sharp);
  ASSERT_GT(sharpEdge, 100);
  const std::vector<uint8_t> sharpPanel = panelOf(sharp);
  // The badge, turned so its edges cross pixels at a slant, and round it.
  const Vector2 badgeAt = Vector2(camera.WorldToScreenPoint(badge.transform().position(), {1080, 1920}));
  const auto badgeOf = [&](const Frame& pFrame) {
    std::vector<bool> block;
    for (int y = static_cast<int>(badgeAt.y) - 110; y < static_cast<int>(badgeAt.y) + 110; ++y) {
      for (int x = static_cast<int>(badgeAt.x) - 110; x < static_cast<int>(badgeAt.x) + 110; ++x) {
        const size_t i = (static_cast<size_t>(1919 - y) * 1080 + static_cast<size_t>(x)) * 4;
        // Its outline, not the filtered sky round it.
        block.push_back(pFrame.pixels[i + 1] > 170 && pFrame.pixels[i] < 30);
      }
    }
    return block;
  };
  ASSERT_LT(sharp.At(static_cast<int>(badgeAt.x), static_cast<int>(badgeAt.y)).DistanceTo({0, 0.8f, 0.2f}), 0.01f);
  const std::vector<bool> sharpBadge = badgeOf(sharp);
  for (const float scale : {0.875f, 0.75f, 0.625f, 0.5f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    gpu.renderer.SetWorldScale(scale);
    const Frame frame = Draw(gpu, scene());
    EXPECT_EQ(gpu.renderer.stats().worldWidth, std::lround(1080 * scale));
    EXPECT_EQ(gpu.renderer.stats().worldHeight, std::lround(1920 * scale));
    EXPECT_TRUE(panelOf(frame) == sharpPanel) << "the interface is drawn at the screen's own size";
    EXPECT_TRUE(badgeOf(frame) == sharpBadge) << "what hangs from the camera is drawn at the screen's size";
    EXPECT_NEAR(redFrom(frame), sharpEdge, 1.5f / scale);
    EXPECT_LT(frame.At(540, 960).DistanceTo({1, 0, 0}), 0.01f);
    EXPECT_LT(frame.At(20, 1500).DistanceTo(sharp.At(20, 1500)), 0.02f) << "the sky's gradient";
    // The target still holds the larger scale's world past the part in use, the red quad among it: none bleeds in.
    EXPECT_LT(frame.At(1079, 960).DistanceTo(sharp.At(1079, 960)), 0.02f) << "the right edge";
    EXPECT_LT(frame.At(540, 1919).DistanceTo(sharp.At(540, 1919)), 0.02f) << "the top edge";
  }
  // Unfiltered, each texel of the world at 0.5 covers a whole two by two block, the interface still the same.
  gpu.renderer.SetEffects(1.0f, false);
  const Frame blocky = Draw(gpu, scene());
  gpu.renderer.SetEffects(1.0f, true);
  EXPECT_TRUE(panelOf(blocky) == sharpPanel);
  int edges = 0;
  for (int y = 900; y < 1020; y += 2) {
    for (int x = (sharpEdge - 40) / 2 * 2; x < sharpEdge + 40; x += 2) {
      const Rgb c = blocky.At(x, y);
      edges += c.DistanceTo(blocky.At(x - 1, y)) > 0.1f;
      for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
        ASSERT_LT(c.DistanceTo(blocky.At(x + dx, y + dy)), 1e-6f) << x << ", " << y;
      }
    }
  }
  EXPECT_GT(edges, 0) << "the quad's edge lies in the rows looked at";
  gpu.renderer.SetWorldScale(1.0f);
  const Frame again = Draw(gpu, scene());
  EXPECT_EQ(gpu.renderer.stats().worldWidth, 1080);
  EXPECT_TRUE(again.pixels == sharp.pixels) << "at 1 the world is drawn straight, as before";
}

// Meshes out of view are left out, and only those: a quad just over the view's left edge (turned or not) still
// shows in the first column, one just beyond it or behind the eye is not drawn. The view's half width at the quads'
// distance is 5 tan 30 degrees times 1080 / 1920, 1.624.
TEST_F(GlRendererTest, OnlyMeshesWhollyOutOfViewAreLeftOut) {
  REQUIRE_GPU(gpu);
  MakeCamera({0, 0, 1, 1});
  MeshRenderer& quad = MakeQuad("Quad", {1, 0, 0, 1}, 0, false);
  struct Case {
    Vector3 at;
    float turn;  // degrees about z
    bool shows;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, true},   {{-2.05f, 0, 0}, 0, true}, {{-2.2f, 0, 0}, 45, true}, {{-2.2f, 0, 0}, 0, false},
      {{0, 0, -6}, 0, false}, {{0, 0, 2000}, 0, false},  {{0, -3.2f, 0}, 0, true},  {{0, -3.4f, 0}, 0, false},
  };
  for (const Case& c : cases) {
    quad.transform().SetPosition(c.at);
    quad.transform().SetEulerAngles({0, 0, c.turn});
    const Frame frame = Draw(gpu, scene());
    SCOPED_TRACE(testing::Message() << "at " << c.at.x << ", " << c.at.y << ", " << c.at.z << " turned " << c.turn);
    EXPECT_EQ(gpu.renderer.stats().meshesCulled, c.shows ? 0 : 1);
    if (!c.shows) continue;
    const Rgb seen = c.at.x < 0 ? frame.At(0, 960) : c.at.y < 0 ? frame.At(540, 0) : frame.At(540, 960);
    EXPECT_LT(seen.DistanceTo({1, 0, 0}), 0.01f);
  }
}

// A blended picture over the whole view behind everything (the lightning's flash) is laid over the sky in the
// sky's own pass, and looks as the blended layer did: the same pixels as when an opaque quad behind it keeps it a
// layer of its own (which then goes over that quad), its left half red and right half green as its uvs say, and the
// opaque quad in front of it drawn over it.
TEST_F(GlRendererTest, ABackdropDrawnWithTheSkyLooksAsItsOwnLayer) {
  REQUIRE_GPU(gpu);
  Camera& camera = MakeCamera({0.3f, 0.5f, 0.8f, 1});
  camera.skyGradient = true;
  MakeQuad("Front", {1, 1, 0, 1}, 0, false);
  MeshRenderer& flash = MakeQuad("Flash", {1, 1, 1, 0.8f}, 20, true);
  flash.transform().SetLocalScale({40, 40, 1});
  auto picture = std::make_shared<Texture>(2, 1, "Halves");
  picture->SetPixel(0, 0, {255, 0, 0, 128});
  picture->SetPixel(1, 0, {0, 255, 0, 128});
  picture->filter = TextureFilter::POINT;
  picture->wrap = TextureWrap::CLAMP;
  flash.sharedMaterial->mainTexture = picture;
  Draw(gpu, scene());
  const Frame folded = Draw(gpu, scene());
  EXPECT_EQ(gpu.renderer.stats().skyBackdrops, 1);

  MeshRenderer& behind = MakeQuad("Behind", {0, 0, 1, 1}, 40, false);
  behind.transform().SetPosition({10, 20, 40});
  behind.transform().SetLocalScale({4, 4, 1});
  const Frame layered = Draw(gpu, scene());
  EXPECT_EQ(gpu.renderer.stats().skyBackdrops, 0);

  const Vector2 behindAt{909, 1699};
  int differing = 0;
  for (int y = 0; y < 1920; y += 7) {
    for (int x = 0; x < 1080; x += 7) {
      if (glm::length(Vector2(x, y) - behindAt) < 140) continue;
      differing += folded.At(x, y).DistanceTo(layered.At(x, y)) > 2.5f / 255;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_LT(folded.At(540, 960).DistanceTo({1, 1, 0}), 0.01f);
  const Rgb left = folded.At(100, 300), right = folded.At(980, 300);
  EXPECT_GT(left.r, left.g + 0.2f);
  EXPECT_GT(right.g, right.r + 0.2f);
  // The layer over the quad behind it: blue under half-clear green.
  const Rgb over = layered.At(909, 1699);
  EXPECT_LT(over.DistanceTo({0, 0.4f, 0.6f}), 0.03f);
}

// A plain colour over the whole screen that the canvases draw first (a screen's dimming backdrop) is laid over the
// world in the world's own fragments once the veiled programs are made, and looks as the layer did: the sky, an
// opaque quad brighter than white (the framebuffer keeps 1), a half-clear one over it, and the interface drawn
// after the backdrop left as it is. Over a letterboxed view the backdrop stays a layer.
TEST_F(GlRendererTest, ADimmingBackdropLaidOverTheWorldLooksAsItsOwnLayer) {
  REQUIRE_GPU(gpu);
  Camera& camera = MakeCamera({0.3f, 0.5f, 0.8f, 1});
  camera.skyGradient = true;
  MakeQuad("Bright", {2, 1.5f, 0.2f, 1}, 0, false).transform().SetLocalScale({2, 2, 1});
  MakeQuad("Glass", {0, 1, 0, 0.5f}, -1, true).transform().SetPosition({1, 1, -1});
  GameObject& canvas = Make("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& dim = Make("Dim", &canvas);
  dim.AddComponent<RectTransform>().sizeDelta = {1080, 1920};
  dim.AddComponent<Image>().color = {0.08f, 0.16f, 0.4f, 0.45f};
  GameObject& panel = Make("Panel", &canvas);
  panel.AddComponent<RectTransform>().sizeDelta = {400, 300};
  panel.AddComponent<Image>().color = {1, 1, 1, 0.5f};

  GlRenderer fresh;  // its veiled programs are not made in its first frame
  std::string why;
  ASSERT_TRUE(fresh.Init(&why)) << why;
  fresh.Draw(scene(), 1080, 1920, engine->clock().timeSinceLevelLoad());
  const Frame layered{1080, 1920, fresh.ReadPixels(1080, 1920)};
  EXPECT_EQ(fresh.stats().veils, 0);
  gpu.target.Bind();
  Frame veiled;
  for (int i = 0; i < 300 && gpu.renderer.stats().veils == 0; ++i) veiled = Draw(gpu, scene());
  ASSERT_EQ(gpu.renderer.stats().veils, 1);
  EXPECT_EQ(gpu.renderer.stats().drawCalls, fresh.stats().drawCalls - 1);
  int differing = 0;
  for (int y = 0; y < 1920; y += 5) {
    for (int x = 0; x < 1080; x += 5) differing += veiled.At(x, y).DistanceTo(layered.At(x, y)) > 2.5f / 255;
  }
  EXPECT_EQ(differing, 0);
  // Bright orange kept at (1, 1, 0.2) under the dim, the panel over both.
  EXPECT_LT(veiled.At(700, 700).DistanceTo({0.55f + 0.036f, 0.55f + 0.072f, 0.11f + 0.18f}), 0.01f);
  EXPECT_LT(veiled.At(540, 960).DistanceTo({0.5f * 0.586f + 0.5f, 0.5f * 0.622f + 0.5f, 0.5f * 0.29f + 0.5f}), 0.02f);

  camera.rect = {0, 0.1f, 1, 0.8f};
  Draw(gpu, scene());
  EXPECT_EQ(gpu.renderer.stats().veils, 0);
}

// Each particle is drawn at its place and size, whichever shape carries it: a small dot (a triangle round its disc),
// a fast one streaked along its motion across the view, a big one (an octagon round its disc), a textured one as its
// whole square, and one in the local space of a moved and turned emitter.
TEST_F(GlRendererTest, ParticlesDrawAtTheirPlaceAndSizeAndStreakAlongTheirMotion) {
  REQUIRE_GPU(gpu);
  Camera& camera = MakeCamera({0, 0, 0, 1});
  auto white = std::make_shared<Texture>(2, 2, "White");
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) white->SetPixel(x, y, {255, 255, 255, 255});
  }
  const auto emit = [&](const char* pName, Vector3 pAt, float pSize, Vector3 pDrift,
                        bool pTextured) -> ParticleSystem& {
    GameObject& o = Make(pName);
    o.transform().SetPosition(pAt);
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.main.playOnAwake = false;
    ps.main.startLifetime = 100;
    ps.main.startSpeed = 0;
    ps.main.startSize = pSize;
    ps.shape.enabled = false;
    ps.velocityOverLifetime = {true, pDrift.x, pDrift.y, pDrift.z, 1, 1, 1};
    ps.material = std::make_shared<Material>(Shading::PARTICLE);
    ps.material->transparent = true;
    if (pTextured) ps.material->mainTexture = white;
    ps.Emit(1);
    return ps;
  };
  ParticleSystem& dot = emit("Dot", {-1, 1, 0}, 0.4f, {0, 0, 0}, false);
  ParticleSystem& streak = emit("Streak", {1, 1, 0}, 0.1f, {0, 10, 0}, false);  // 0.35 on its way in the streak time
  ParticleSystem& big = emit("Big", {-0.8f, -1.2f, 0}, 1.6f, {0, 0, 0}, false);
  ParticleSystem& square = emit("Square", {1, -1, 0}, 0.4f, {0, 0, 0}, true);
  ParticleSystem& turned = emit("Turned", {0, -2.5f, 0}, 0.4f, {1, 0, 0}, false);
  turned.transform().SetEulerAngles({0, 0, 90});
  turned.Simulate(0.5f);  // half a unit along its own x, which is the world's y
  // Beyond the view's left edge: a disc and a streak that reach into it are drawn, one wholly beyond is left out.
  const Vector3 left = camera.ScreenToWorldPoint({0, 960, 5});
  emit("Edge", {left.x - 0.3f, 1.5f, 0}, 1.0f, {0, 0, 0}, false);
  emit("Incoming", {left.x - 0.5f, -1.5f, 0}, 0.1f, {40, 0, 0}, false);  // 1.4 on its way in the streak time
  emit("Beyond", {left.x - 1.0f, 0, 0}, 0.4f, {0, 0, 0}, false);
  const Frame frame = Draw(gpu, scene());
  for (const float y : {1.5f, -1.5f}) {
    const Vector3 edge = camera.WorldToScreenPoint({left.x + 0.05f, y, 0});
    EXPECT_GT(frame.At(static_cast<int>(edge.x), static_cast<int>(edge.y)).r, 0.3f) << y;
  }

  // The brightness at a point given in the particle's half sizes, across (x) and along (y) the view's up axis.
  const auto seen = [&](const ParticleSystem& pSystem, float pAcross, float pAlong, float pHalfAlong = 0) {
    const Vector3 centre = pSystem.WorldPosition(pSystem.particle(0));
    const float half = 0.5f * pSystem.particle(0).size;
    const Vector3 at = centre + Vector3(pAcross * half, pAlong * (pHalfAlong > 0 ? pHalfAlong : half), 0);
    const Vector3 screen = camera.WorldToScreenPoint(at);
    return frame.At(static_cast<int>(screen.x), static_cast<int>(screen.y)).r;
  };
  EXPECT_NEAR(seen(turned, 0, 0), 1, 0.02f) << "a local particle is drawn where its emitter puts it";
  for (const ParticleSystem* s : {&dot, &big, &square}) {
    SCOPED_TRACE(s->gameObject().name());
    EXPECT_NEAR(seen(*s, 0, 0), 1, 0.02f);
    EXPECT_NEAR(seen(*s, 0.3f, -0.3f), 1, 0.02f);
    EXPECT_LT(seen(*s, 1.15f, 0), 0.02f) << "nothing beyond its size";
    EXPECT_LT(seen(*s, 0, -1.15f), 0.02f);
  }
  // The disc fades out towards its rim; a textured particle fills its square to the corners.
  for (const ParticleSystem* s : {&dot, &big}) {
    EXPECT_GT(seen(*s, 0.75f, 0), 0.15f);
    EXPECT_LT(seen(*s, 0.75f, 0), 0.6f);
    EXPECT_LT(seen(*s, 0.8f, 0.8f), 0.02f);
  }
  EXPECT_NEAR(seen(square, 0.85f, 0.85f), 1, 0.02f);
  // A streak is its size across and its size plus the way it goes in the streak time along its motion.
  const float halfAlong = 0.5f * (0.1f + 0.35f);
  EXPECT_NEAR(seen(streak, 0, 0.3f, halfAlong), 1, 0.02f);
  EXPECT_LT(seen(streak, 0, 1.2f, halfAlong), 0.02f);
  EXPECT_LT(seen(streak, 1.5f, 0), 0.02f);
  EXPECT_EQ(gpu.renderer.stats().particlesDrawn, 7);
}

// The effects' budget draws a share of a budgeted system's particles, picked by their own seeds: as some die and
// others take their places in the arrays, those drawn stay drawn and those left out stay out. Other systems and a
// share of 1 draw everything.
TEST_F(GlRendererTest, ThinnedWeatherLeavesOutTheSameParticlesFrameAfterFrame) {
  REQUIRE_GPU(gpu);
  struct Restore {
    GlRenderer& r;
    ~Restore() { r.SetEffects(1.0f, true); }
  } restore{gpu.renderer};
  MakeCamera({0, 0, 0, 1});
  const auto system = [&](const char* pName, bool pBudgeted, int pCount) -> ParticleSystem& {
    auto& ps = Make(pName).AddComponent<ParticleSystem>();
    ps.main.playOnAwake = false;
    ps.main.startLifetime = {0.2f, 20};  // a tenth of them gone after a second
    ps.main.startSpeed = 0;
    ps.main.startSize = 0.06f;
    ps.shape.shapeType = ParticleShapeType::BOX;
    ps.shape.size = {3, 5, 0};  // inside the view
    ps.material = std::make_shared<Material>(Shading::PARTICLE);
    ps.material->transparent = true;
    ps.budgeted = pBudgeted;
    ps.Emit(pCount);
    return ps;
  };
  ParticleSystem& snow = system("Snow", true, 400);
  system("Sparks", false, 50);
  // Warmed first: the warming's own draws are counted too.
  int guard = 0;
  do {
    Draw(gpu, scene());
  } while (gpu.renderer.stats().firstDraws > 0 && ++guard < 30);
  EXPECT_EQ(gpu.renderer.stats().particlesDrawn, 450);
  EXPECT_EQ(gpu.renderer.stats().particlesThinned, 0);

  gpu.renderer.SetEffects(0.4f, true);
  const Frame thinned = Draw(gpu, scene());
  const GlRenderer::Stats before = gpu.renderer.stats();
  EXPECT_EQ(before.particlesDrawn + before.particlesThinned, 450);
  EXPECT_NEAR(before.particlesDrawn - 50, 160, 40) << "about 0.4 of the snow, all the sparks";
  snow.Simulate(1.0f);
  ASSERT_LT(snow.particleCount(), 390);
  const Frame later = Draw(gpu, scene());
  int appeared = 0, lit = 0;
  for (size_t i = 0; i < later.pixels.size(); i += 4) {
    lit += later.pixels[i] > 60;
    appeared += later.pixels[i] > thinned.pixels[i] + 2;
  }
  EXPECT_GT(lit, 1000);
  EXPECT_EQ(appeared, 0) << "a particle left out came into sight as others died";
  EXPECT_LT(gpu.renderer.stats().particlesDrawn, before.particlesDrawn);

  gpu.renderer.SetEffects(1.0f, true);
  Draw(gpu, scene());
  EXPECT_EQ(gpu.renderer.stats().particlesThinned, 0);
  EXPECT_EQ(gpu.renderer.stats().particlesDrawn, snow.particleCount() + 50);
}

TEST_F(GlRendererTest, ImagesFillAndTextsDrawInsideTheirRectangle) {
  REQUIRE_GPU(gpu);
  MakeCamera({0, 0, 0, 1});
  GameObject& canvas = Make("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& bar = Make("Bar", &canvas);
  auto& rect = bar.AddComponent<RectTransform>();
  rect.sizeDelta = {800, 200};
  auto& image = bar.AddComponent<Image>();
  image.color = {1, 0, 0, 1};
  image.raycastTarget = false;
  image.SetFillAmount(0.5f);
  Frame frame = Draw(gpu, scene());
  EXPECT_LT(frame.At(540 - 200, 960).DistanceTo({1, 0, 0}), 0.05f);
  EXPECT_LT(frame.At(540 + 200, 960).DistanceTo({0, 0, 0}), 0.01f);

  image.SetEnabled(false);
  GameObject& label = Make("Label", &bar);
  label.AddComponent<RectTransform>().sizeDelta = {800, 200};
  Text& text = label.AddComponent<Text>();
  text.SetText("HELLO");
  text.fontSize = 120;
  text.alignment = TextAnchor::MIDDLE_CENTER;
  frame = Draw(gpu, scene());
  int inside = 0, outside = 0;
  for (int y = 700; y < 1220; y += 2) {
    for (int x = 0; x < 1080; x += 2) {
      if (frame.At(x, y).r < 0.5f) continue;
      (std::abs(x - 540) < 400 && std::abs(y - 960) < 100 ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(outside, 0);
}

// A button's shadow is left out only where an opaque button covers it: through a half-clear button it still darkens
// the white behind, and the rounded corners still show the white (a little shaded) rather than the button.
TEST_F(GlRendererTest, AButtonsShadowShowsThroughItUnlessItIsOpaque) {
  REQUIRE_GPU(gpu);
  MakeCamera({0, 0, 0, 1});
  GameObject& canvas = Make("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& back = Make("White", &canvas);
  back.AddComponent<RectTransform>().sizeDelta = {1080, 1920};
  back.AddComponent<Image>().color = Color::White();
  GameObject& button = Make("Button", &canvas);
  button.AddComponent<RectTransform>().sizeDelta = {600, 300};
  Image& face = button.AddComponent<Image>();
  struct Tappable : Clickable {
    void OnPointerClick() override {}
  };
  button.AddComponent<Tappable>();
  face.color = {1, 0, 0, 0.5f};
  Frame frame = Draw(gpu, scene());
  // Red at half over white darkened by the shadow's 0.3 times the button's 0.5 (the shade of 1.1 at the middle).
  EXPECT_LT(frame.At(540, 960).DistanceTo({0.5f + 0.5f * 0.85f, 0.425f, 0.425f}), 0.02f);
  face.color = {1, 0, 0, 1};
  frame = Draw(gpu, scene());
  EXPECT_LT(frame.At(540, 960).DistanceTo({1, 0, 0}), 0.01f);
  EXPECT_LT(frame.At(540, 1105).DistanceTo({1, 0, 0}), 0.01f);  // near the top edge, inside
  const Rgb corner = frame.At(540 - 299, 960 + 149);
  EXPECT_GT(corner.g, 0.7f);
  EXPECT_GT(corner.b, 0.7f);
}

TEST_F(GlRendererTest, BrustPopsTheLabelThenItFades) {
  REQUIRE_GPU(gpu);
  MakeCamera({0, 0, 0, 1});
  GameObject& canvas = Make("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& pop = Make("Pop", &canvas);
  pop.AddComponent<RectTransform>().sizeDelta = {600, 300};
  auto& animator = pop.AddComponent<Animator>();
  GameObject& label = Make("Label", &pop);
  label.AddComponent<RectTransform>().sizeDelta = {600, 300};
  Text& text = label.AddComponent<Text>();
  text.SetText("+3s");
  text.fontSize = 160;
  text.alignment = TextAnchor::MIDDLE_CENTER;
  const auto litWidth = [&] {
    const Frame frame = Draw(gpu, scene());
    int lo = 1080, hi = -1;
    for (int x = 0; x < 1080; ++x) {
      if (frame.At(x, 960).r > 0.25f || frame.At(x, 940).r > 0.25f || frame.At(x, 990).r > 0.25f) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
    return hi - lo;
  };
  const int rest = litWidth();
  ASSERT_GT(rest, 100);
  animator.SetTrigger("Brust");
  Step(3);  // 0.05 s in: still small
  EXPECT_LT(litWidth(), rest * 0.8);
  Step(30);  // 0.55 s: full size
  EXPECT_NEAR(litWidth(), rest, rest * 0.05);
  Step(120);  // 2.55 s: gone
  EXPECT_LT(litWidth(), 0);
}

// Pixels of a frame near pColor and dark pixels (a third of white or less), inside a box round the screen's centre.
std::pair<int, int> CountLitAndDark(const Frame& pFrame, Rgb pColor, int pHalfWidth, int pHalfHeight) {
  int lit = 0, dark = 0;
  for (int y = 960 - pHalfHeight; y < 960 + pHalfHeight; ++y) {
    for (int x = 540 - pHalfWidth; x < 540 + pHalfWidth; ++x) {
      const Rgb c = pFrame.At(x, y);
      if (c.DistanceTo(pColor) < 0.1f) ++lit;
      if (c.r + c.g + c.b < 1.0f) ++dark;
    }
  }
  return {lit, dark};
}

TEST_F(GlRendererTest, GlyphMeshDrawsItsGlyphsOverTheirOutlineCopies) {
  REQUIRE_GPU(gpu);
  MakeCamera({0.5f, 0.7f, 1.0f, 1});
  GameObject& o = Make("label");
  o.transform().SetPosition({0, 0, 0});
  auto& holder = o.AddComponent<MeshRenderer>();
  holder.sharedMaterial = std::make_shared<Material>(Shading::GLYPH_MESH);
  holder.sharedMaterial->transparent = true;
  auto& text = o.AddComponent<MyDynamicFont>();
  text._Text = "HI";
  text._Anchor = 4;
  text._Alignment = 1;
  text._OutlineWidth = 0.06f;
  Step();
  const auto [lit, dark] = CountLitAndDark(Draw(gpu, scene()), {1, 1, 1}, 400, 400);
  EXPECT_GT(lit, 2000);
  EXPECT_GT(dark, 500);  // the black outline copies round the white glyphs
  text._OutlineDetail = 0;
  text.UpdateMesh();
  const auto [litAlone, darkAlone] = CountLitAndDark(Draw(gpu, scene()), {1, 1, 1}, 400, 400);
  EXPECT_GT(litAlone, 2000);
  EXPECT_EQ(darkAlone, 0);
}

TEST_F(GlRendererTest, InterfaceTextsDrawAnOutlineRingThatCanBeTurnedOff) {
  REQUIRE_GPU(gpu);
  MakeCamera({1, 1, 1, 1});
  GameObject& canvas = Make("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& label = Make("Label", &canvas);
  label.AddComponent<RectTransform>().sizeDelta = {800, 200};
  Text& text = label.AddComponent<Text>();
  text.SetText("HELLO");
  text.fontSize = 120;
  text.alignment = TextAnchor::MIDDLE_CENTER;
  text.color = {1, 0.9f, 0.2f, 1};
  const auto [lit, dark] = CountLitAndDark(Draw(gpu, scene()), {1, 0.9f, 0.2f}, 420, 110);
  EXPECT_GT(lit, 5000);
  EXPECT_GT(dark, 2000);  // a white sky, and yet dark pixels: the ring
  text.outlineColor = Color::Clear();
  const auto [litAlone, darkAlone] = CountLitAndDark(Draw(gpu, scene()), {1, 0.9f, 0.2f}, 420, 110);
  EXPECT_GT(litAlone, 5000);
  EXPECT_LT(darkAlone, dark / 10);  // only the soft shadow is left
}

// The camera at the origin looking along +z, 90 degrees of view each way, near 1, far 100.
TEST(GlCover, AQuadCoversTheViewOnlyWhenAllOfTheViewLiesInsideIt) {
  const Matrix4 viewProj = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
  const std::vector<uint32_t> quad{0, 1, 2, 0, 2, 3};
  const auto square = [](float pHalf, float pZ) {
    return std::vector<Vector3>{{-pHalf, -pHalf, pZ}, {pHalf, -pHalf, pZ}, {pHalf, pHalf, pZ}, {-pHalf, pHalf, pZ}};
  };
  // Turned about its own centre, 5 ahead.
  const auto turned = [](float pDegrees) {
    return glm::rotate(glm::translate(Matrix4(1.0f), {0, 0, 5}), glm::radians(pDegrees), {0, 1, 0});
  };
  struct Case {
    const char* what;
    std::vector<Vector3> vertices;
    std::vector<uint32_t> triangles;
    Matrix4 model;
    bool covers;
  } cases[] = {
      {"wider than the view", square(6, 5), quad, Matrix4(1.0f), true},
      {"the view's own size", square(5, 5), quad, Matrix4(1.0f), true},
      {"smaller than the view", square(4.9f, 5), quad, Matrix4(1.0f), false},
      {"the other winding", square(6, 5), {0, 2, 1, 0, 3, 2}, Matrix4(1.0f), true},
      {"turned, still over the view", square(10, 0), quad, turned(20), true},
      {"turned too far for its size", square(10, 0), quad, turned(40), false},
      {"turned edge on", square(10, 0), quad, turned(90), false},
      {"behind the eye", square(6, -5), quad, Matrix4(1.0f), false},
      {"through the near plane", square(6, 0.5f), quad, Matrix4(1.0f), false},
      {"past the far plane", square(600, 150), quad, Matrix4(1.0f), false},
      {"folded", {{-6, -6, 5}, {6, -6, 5}, {6, 6, 9}, {-6, 6, 5}}, quad, Matrix4(1.0f), false},
      {"a dart, not convex",
       {{-9, -9, 5}, {0, -1, 5}, {9, -9, 5}, {0, 9, 5}},
       {0, 1, 3, 1, 2, 3},
       Matrix4(1.0f),
       false},
      {"two triangles apart", square(6, 5), {0, 1, 2, 0, 1, 3}, Matrix4(1.0f), false},
      {"one triangle", square(6, 5), {0, 1, 2}, Matrix4(1.0f), false},
      {"an index past the end", square(6, 5), {0, 1, 2, 0, 2, 7}, Matrix4(1.0f), false},
  };
  for (const Case& c : cases) {
    gl::CoverPlane plane;
    EXPECT_EQ(gl::QuadCoversView(viewProj, c.model, Vector3(0), c.vertices, c.triangles, &plane), c.covers) << c.what;
  }
  // The plane faces the eye: the origin is in front of it, a point farther along the view behind it.
  gl::CoverPlane plane;
  ASSERT_TRUE(gl::QuadCoversView(viewProj, Matrix4(1.0f), Vector3(0), square(6, 5), quad, &plane));
  EXPECT_TRUE(plane.InFront(Vector3(0, 0, 4.9f)));
  EXPECT_TRUE(plane.Behind(Vector3(3, -2, 5.1f)));
  EXPECT_FALSE(plane.Behind(Vector3(0, 0, 5)) || plane.InFront(Vector3(0, 0, 5)));
}

TEST(GlShaders, AShaderThatFailsToCompileReportsItsLog) {
  REQUIRE_GPU(gpu);
  gl::Program program;
  std::string error;
  const char* vertex = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
  const char* broken = "#version 300 es\nprecision highp float;\nout vec4 o;\nvoid main() { o = undefinedThing; }\n";
  EXPECT_FALSE(gl::CompileProgram("Broken", vertex, broken, program, &error));
  EXPECT_EQ(program.id, 0u);
  EXPECT_NE(error.find("\"Broken\""), std::string::npos) << error;
  EXPECT_NE(error.find("undefinedThing"), std::string::npos) << error;
}

}  // namespace
}  // namespace pebble
