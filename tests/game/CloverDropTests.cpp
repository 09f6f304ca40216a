/*
 * Checks that CloverDrop::SetID stores the id and points the drop's renderer at one cell of an
 * atlas texture. Two drops start from one shared material, and the test then reads both their own
 * materials and the shared one to show that a change stays with its drop.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/CloverDrop.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

class CloverDropTest : public test::EngineFixture {};

TEST_F(CloverDropTest, SetIdShowsTheCellOnTheDropsOwnMaterial) {
  auto shared = std::make_shared<Material>();
  auto atlas = std::make_shared<Texture>(4, 4, "atlas");
  CloverDrop* drops[2];
  for (int i = 0; i < 2; ++i) {
    GameObject& o = Make("Drop");
    o.AddComponent<MeshRenderer>().sharedMaterial = shared;
    drops[i] = &o.AddComponent<CloverDrop>();
  }
  EXPECT_EQ(drops[0]->ID, 0);

  drops[0]->SetID(1017, atlas, {0.25f, 0.5f}, {1.0f / 12, 1.0f / 11});
  // Offset and scale both differ from the first drop's. If the two wrote to one material, this
  // later call would overwrite the 0.25, 0.5 offset expected in m0.
  drops[1]->SetID(3, atlas, {0.3f, 0.0f}, {0.1f, 0.1f});

  EXPECT_EQ(drops[0]->ID, 1017);
  EXPECT_EQ(drops[1]->ID, 3);
  const Material& m0 = drops[0]->gameObject().GetComponent<Renderer>()->material();
  const Material& m1 = drops[1]->gameObject().GetComponent<Renderer>()->material();
  EXPECT_EQ(m0.mainTexture, atlas);
  EXPECT_EQ(m0.mainTextureOffset, Vector2(0.25f, 0.5f));
  EXPECT_EQ(m0.mainTextureScale, Vector2(1.0f / 12, 1.0f / 11));
  EXPECT_EQ(m1.mainTextureOffset, Vector2(0.3f, 0.0f));
  EXPECT_EQ(m1.mainTextureScale, Vector2(0.1f, 0.1f));
  // Leaves that share a material must not repaint each other.
  EXPECT_EQ(shared->mainTexture, nullptr);
  EXPECT_EQ(shared->mainTextureOffset, Vector2(0.0f, 0.0f));
}

}  // namespace
}  // namespace pebble
