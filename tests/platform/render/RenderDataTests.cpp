/*
 * Checks the data that rendering reads: materials, textures, meshes, renderer bounds and the main
 * light. Much of it is about sharing and change tracking. A renderer draws with its shared
 * material until material() gives it a copy of its own, and textures and meshes raise a version
 * number when their content changes. Nothing is drawn here; the tests set values and read them
 * back.
 */
#include <gtest/gtest.h>

#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

using RenderDataTest = test::EngineFixture;

TEST_F(RenderDataTest, RendererMaterialIsItsOwnCopy) {
  auto shared = std::make_shared<Material>(Shading::TINTED_PICTURE);
  shared->SetColor(Color(1, 0, 0, 1));
  shared->SetFloat("_CloudSlider", 1.0f);
  auto& a = Make("a").AddComponent<MeshRenderer>();
  auto& b = Make("b").AddComponent<MeshRenderer>();
  a.sharedMaterial = shared;
  b.sharedMaterial = shared;

  // The first call makes the copy and later ones return it, so the edits below must not reach the
  // shared material.
  Material& own = a.material();
  EXPECT_EQ(&own, &a.material());  // made once
  EXPECT_EQ(own.shading(), Shading::TINTED_PICTURE);
  EXPECT_EQ(own.GetFloat("_CloudSlider"), 1.0f);
  own.SetColor(Color(0, 0, 1, 1));
  own.SetFloat("_CloudSlider", 0.28f);
  own.mainTextureOffset = {0.5f, 0.25f};

  EXPECT_EQ(shared->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(shared->GetFloat("_CloudSlider"), 1.0f);
  EXPECT_EQ(shared->mainTextureOffset, Vector2(0, 0));
  // b has not asked for its own material yet, so it still draws with the shared one; asking for
  // drawMaterial makes no copy.
  EXPECT_EQ(b.drawMaterial(), shared.get());
  EXPECT_EQ(b.material().color(), Color(1, 0, 0, 1));
  EXPECT_EQ(a.drawMaterial(), &own);

  // A new shared material replaces the copy.
  a.sharedMaterial = std::make_shared<Material>(Shading::UNLIT);
  EXPECT_EQ(a.drawMaterial(), a.sharedMaterial.get());
  // material() copies again, this time from the new shared material.
  EXPECT_EQ(a.material().shading(), Shading::UNLIT);
}

TEST_F(RenderDataTest, MaterialPropertiesAndMainTexture) {
  Material m;
  EXPECT_EQ(m.color(), Color::White());
  EXPECT_FALSE(m.HasColor("_TintColor"));
  // Missing properties read as clear, 0 or null instead of failing; HasColor tells a missing
  // colour from one set to clear.
  EXPECT_EQ(m.GetColor("_TintColor"), Color::Clear());
  EXPECT_EQ(m.GetFloat("_CloudSlider"), 0.0f);
  m.SetColor("_TintColor", Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(m.HasColor("_TintColor"));

  auto atlas = std::make_shared<Texture>(4, 2, "atlas");
  m.SetTexture("_MainTex", atlas);
  EXPECT_EQ(m.mainTexture, atlas);
  auto gradient = std::make_shared<Texture>(8, 1, "gradient");
  m.SetTexture("_GradientTex", gradient);
  EXPECT_EQ(m.GetTexture("_GradientTex"), gradient);
  // The name _MainTex and the mainTexture field are one slot, and setting another name leaves it
  // alone.
  EXPECT_EQ(m.GetTexture("_MainTex"), atlas);
  EXPECT_EQ(m.GetTexture("_Missing"), nullptr);
}

TEST_F(RenderDataTest, TexturePixelsRowsFromTheBottomAndVersion) {
  Texture t(3, 2, "t");
  ASSERT_EQ(t.pixels().size(), 6u);
  const uint64_t v0 = t.version();
  t.SetPixel(2, 1, ToColor32(Color(1, 0.5f, 0, 1)));
  EXPECT_GT(t.version(), v0);
  // The index is y × width + x, so (2, 1) is the last of six pixels. Half of 255 is 127.5 and
  // rounds up to 128.
  EXPECT_EQ(t.pixels()[1 * 3 + 2], (Color32{255, 128, 0, 255}));
  // x = 5 is outside the width of 3 and reads as transparent black. Unchecked, it would give index
  // 5, the pixel just set.
  EXPECT_EQ(t.GetPixel(5, 0), (Color32{0, 0, 0, 0}));
  const uint64_t v1 = t.version();
  t.pixels()[0] = Color32{1, 2, 3, 4};
  // A write through pixels() goes around SetPixel, so the change has to be announced.
  t.MarkDirty();
  EXPECT_GT(t.version(), v1);
}

TEST_F(RenderDataTest, MeshNormalsFaceTheClockwiseSideAndBoundsFollowVertices) {
  Mesh mesh("quad");
  // A unit quad in the z = 2 plane, wound clockwise as seen from -z (from a camera at the origin).
  mesh.SetVertices({{0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}});
  const uint64_t v0 = mesh.version();
  ASSERT_TRUE(mesh.SetTriangles({0, 1, 2, 0, 2, 3}));
  EXPECT_GT(mesh.version(), v0);
  mesh.RecalculateNormals();
  ASSERT_EQ(mesh.normals().size(), 4u);
  // The first triangle's edges (0, 1, 0) and (1, 1, 0) have the cross product (0, 0, -1), pointing
  // back at the viewer.
  for (const Vector3& n : mesh.normals()) EXPECT_LT(glm::length(n - Vector3(0, 0, -1)), 1e-6f);
  EXPECT_EQ(mesh.bounds().center, Vector3(0.5f, 0.5f, 2));
  EXPECT_EQ(mesh.bounds().size(), Vector3(1, 1, 0));

  auto& log = CaptureLog();
  // Index 4 is one past the last of four vertices, and one UV can't cover all four. Each refused
  // call logs one line and the old triangles stay.
  EXPECT_FALSE(mesh.SetTriangles({0, 1, 4}));
  EXPECT_FALSE(mesh.SetUV({{0, 0}}));
  EXPECT_EQ(mesh.triangles().size(), 6u);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(RenderDataTest, MeshRendererWorldBoundsFollowTheTransform) {
  auto mesh = std::make_shared<Mesh>();
  // Two opposite corners are enough, since bounds come from the vertices and need no triangles.
  mesh->SetVertices({{-1, -0.5f, 0}, {1, 0.5f, 0}});
  GameObject& o = Make("o");
  o.transform().SetPosition({0, 0, 5});
  o.transform().SetEulerAngles({0, 0, 90});
  o.transform().SetLocalScale({2, 1, 1});
  auto& r = o.AddComponent<MeshRenderer>();
  r.mesh = mesh;
  const Bounds b = r.worldBounds();
  EXPECT_LT(glm::length(b.center - Vector3(0, 0, 5)), 1e-5f);
  // Stretched along x to (2, 0.5) half extents, then turned a quarter about z.
  EXPECT_LT(glm::length(b.extents - Vector3(0.5f, 2, 0)), 1e-5f);
}

TEST_F(RenderDataTest, MainLightIsTheFirstLiveOne) {
  EXPECT_EQ(Light::main(engine->scene()), nullptr);
  auto& off = Make("off").AddComponent<Light>();
  // The disabled light was made first, so picking by order alone would return it.
  off.SetEnabled(false);
  auto& sun = Make("sun").AddComponent<Light>();
  sun.color = Color(1, 0.9f, 0.8f, 1);
  EXPECT_EQ(Light::main(engine->scene()), &sun);
}

}  // namespace
}  // namespace pebble
