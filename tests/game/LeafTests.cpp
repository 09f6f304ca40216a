// The leaves as a player meets them: where a tap lands and where the pictures are drawn, in every layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/CloverCamera.h"
#include "game/CloverDrop.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "support/GameFixture.h"
#include "support/MeshUv.h"

namespace pebble {
namespace {

using test::GameFixture;
using test::LocalAtUv;
using test::UvDrawn;

struct LayoutCase {
  int leaves;
  float growth;  // the clover's growth factor, which the camera follows
};

std::string Name(const ::testing::TestParamInfo<LayoutCase>& pInfo) {
  return std::to_string(pInfo.param.leaves) + "Leaves" + (pInfo.param.growth > 1.0f ? "Grown" : "");
}

class LeafLayoutTest : public GameFixture, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  void SetUp() override {
    SetCompletedClovers(GetParam().leaves - 4);
    CloverManager::StartLevel = true;
    Boot();
    StepSeconds(4.0);  // the first turn is up
    CloverManager& m = M();
    ASSERT_EQ(static_cast<int>(m._Drops.size()), GetParam().leaves);
    m._CloverParent->transform().SetLocalScale(m._CloverScale * GetParam().growth);
    m._Camera->SetMultiplier(GetParam().growth);
    StepSeconds(6.0);  // the camera has followed
  }
  // How wide a picture stands at 540 x 960, from its corners on the screen (pCorner of 0..1 in the picture's cell):
  // the side of a square of the same area, the camera's tilt included.
  template <typename CornerFn>
  float Across(const CornerFn& pCorner) {
    const Vector2 a = pCorner(0.0f, 0.0f), b = pCorner(1.0f, 0.0f), c = pCorner(1.0f, 1.0f), e = pCorner(0.0f, 1.0f);
    const float area = 0.5f * std::abs((a.x - c.x) * (b.y - e.y) - (b.x - e.x) * (a.y - c.y));
    const float across = std::sqrt(area) * 540.0f / headless->ScreenSize().x;
    return across;
  }
  // The leaves a ray through a screen point hits.
  std::vector<CloverDrop*> LeavesAt(Vector2 pScreen) {
    std::vector<CloverDrop*> leaves;
    for (const RaycastHit& hit :
         Physics::RaycastAll(engine->scene(), Camera::main(engine->scene())->ScreenPointToRay(pScreen))) {
      if (CloverDrop* d = hit.collider->gameObject().GetComponent<CloverDrop>()) leaves.push_back(d);
    }
    return leaves;
  }
};

TEST_P(LeafLayoutTest, NoPointOfTheScreenHitsTwoLeaves) {
  int doubles = 0, hits = 0;
  std::string first;
  for (float y = 0.5f; y < 960.0f; y += 2.0f) {
    for (float x = 0.5f; x < 540.0f; x += 2.0f) {
      const size_t n = LeavesAt({x, y}).size();
      hits += n > 0;
      if (n > 1 && doubles++ == 0) first = std::to_string(x) + ", " + std::to_string(y);
    }
  }
  EXPECT_EQ(doubles, 0) << "first at " << first;
  EXPECT_GT(hits, 1000);
}

TEST_P(LeafLayoutTest, EveryPictureIsWholeSquareLargeAndOnlyItsOwnLeafTakesItsTaps) {
  CloverManager& m = M();
  std::vector<CloverDrop*> drops = m._Drops;
  drops.push_back(m._CenterDrop);
  for (CloverDrop* d : drops) {
    SCOPED_TRACE(d->gameObject().name());
    const MeshRenderer* r = d->gameObject().GetComponent<MeshRenderer>();
    const Rect area = r->drawMaterial()->mainTextureArea;
    // Every pixel of the cell lands on the drop's drawn face.
    int outside = 0;
    for (int i = 0; i <= 16; ++i) {
      for (int j = 0; j <= 16; ++j) {
        outside += !UvDrawn(*r->mesh, {area.x + area.width * i / 16.0f, area.y + area.height * j / 16.0f});
      }
    }
    EXPECT_EQ(outside, 0);
    if (d == m._CenterDrop) {
      // The drop covers the leaves' points and takes no taps: a tap on it answers for no leaf.
      const float radius = r->mesh->bounds().extents.x, height = r->mesh->bounds().size().y;
      int answered = 0;
      for (float x = -0.95f; x <= 0.96f; x += 0.05f) {
        for (float z = -0.95f; z <= 0.96f; z += 0.05f) {
          const float k = std::sqrt(x * x + z * z);
          if (k > 0.95f) continue;
          const Vector3 top{x * radius, height * std::sqrt(1.0f - k * k), z * radius};
          const Vector3 s = Camera::main(engine->scene())->WorldToScreenPoint(d->transform().TransformPoint(top));
          answered += !LeavesAt({s.x, s.y}).empty();
        }
      }
      EXPECT_EQ(answered, 0);
      // Its picture lies on the dome, seen from above: its corners lifted onto the surface.
      const auto onDome = [&](float u, float v) {
        const float x = (area.x + area.width * u - 0.5f) * 2.0f * radius,
                    z = (area.y + area.height * v - 0.5f) * 2.0f * radius;
        const float k = std::min(1.0f, (x * x + z * z) / (radius * radius));
        return Vector2(Camera::main(engine->scene())
                           ->WorldToScreenPoint(d->transform().TransformPoint({x, height * std::sqrt(1.0f - k), z})));
      };
      EXPECT_GE(Across(onDome), 90.0f);
      continue;
    }

    // Square in the world, at least 90 px across at 540 x 960, and tapped it answers with this leaf alone.
    const Transform& t = d->transform();
    const auto world = [&](float u, float v) {
      return t.TransformPoint(LocalAtUv(*r->mesh, {area.x + area.width * u, area.y + area.height * v}));
    };
    const float w = glm::length(world(1, 0.5f) - world(0, 0.5f)), h = glm::length(world(0.5f, 1) - world(0.5f, 0));
    EXPECT_NEAR(w / h, 1.0f, 0.01f);
    const auto screen = [&](float u, float v) {
      return Vector2(Camera::main(engine->scene())->WorldToScreenPoint(world(u, v)));
    };
    EXPECT_GE(Across(screen), 90.0f);
    int wrong = 0;
    for (int i = 1; i < 10; ++i) {
      for (int j = 1; j < 10; ++j) {
        const Vector3 s = Camera::main(engine->scene())->WorldToScreenPoint(world(i / 10.0f, j / 10.0f));
        const std::vector<CloverDrop*> hit = LeavesAt({s.x, s.y});
        wrong += hit.size() != 1 || hit[0] != d;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LeafLayoutTest,
                         ::testing::Values(LayoutCase{4, 1.0f}, LayoutCase{5, 1.0f}, LayoutCase{6, 1.0f},
                                           LayoutCase{7, 1.0f}, LayoutCase{4, 3.0f}, LayoutCase{7, 3.0f}),
                         Name);

}  // namespace
}  // namespace pebble
