/*
 * Checks ray queries against box, polygon and sphere colliders, with hit distances worked out by
 * hand. Each test places objects in the fixture's scene and then asks Physics::RaycastAll for the
 * hits sorted by distance, or Physics::Raycast for the nearest one. Transforms, collider fields
 * and active states change between queries without an engine step, so a query has to work from
 * their current values.
 */
#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>

#include "platform/physics/Physics.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

// The tolerance bounds the length of the whole difference, not each component. A NaN fails too,
// because it compares false.
void ExpectVecNear(Vector3 pActual, Vector3 pExpected, float pTolerance) {
  EXPECT_LT(glm::length(pActual - pExpected), pTolerance)
      << "actual " << glm::to_string(pActual) << " expected " << glm::to_string(pExpected);
}

class PhysicsTest : public test::EngineFixture {
 protected:
  // The default radius is 0.5, so a sphere at z = 10 is first met at 9.5 by a ray from the origin.
  SphereCollider& MakeSphere(const std::string& pName, Vector3 pPosition, GameObject* pParent = nullptr) {
    GameObject& o = Make(pName, pParent);
    o.transform().SetPosition(pPosition);
    return o.AddComponent<SphereCollider>();
  }
  const Ray kAlongZ{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(PhysicsTest, RotatedBoxScaledThroughItsParent) {
  // Lossy scale (1, 1, 3) from a uniformly scaled parent; turned 30° about y, the box's +x face meets the ray
  // first, one unit before its centre (without the scale it would be 0.58, without the turn 1.5).
  GameObject& parent = Make("parent");
  parent.transform().SetPosition({0, 0, 10});
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& box = Make("box", &parent);
  box.transform().SetLocalScale({0.5f, 0.5f, 1.5f});
  box.transform().SetLocalEulerAngles({0, 30, 0});
  auto& collider = box.AddComponent<BoxCollider>();

  const auto hits = Physics::RaycastAll(engine->scene(), kAlongZ);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].collider, &collider);
  // The +x face lies 0.5 from the centre and its normal is turned 30°, so along the ray it comes
  // 0.5 / sin 30° = 1 before the centre: 10 - 1 = 9.
  EXPECT_NEAR(hits[0].distance, 9.0f, 1e-4f);
  ExpectVecNear(hits[0].point, {0, 0, 9}, 1e-4f);
  // The box's x axis turned 30° about y, (cos 30°, 0, -sin 30°), still of unit length despite the
  // scale.
  ExpectVecNear(hits[0].normal, {0.8660254f, 0, -0.5f}, 1e-4f);

  // The centre is in the box's own space: local (0, 0, 1) is 3 world units along its turned z axis.
  collider.center = {0, 0, 1};
  // The turned z axis is (0.5, 0, 0.866); three units along it move the centre from (0, 0, 10) to
  // (1.5, 0, 12.598).
  const Vector3 worldCenter{1.5f, 0, 10 + 3 * 0.8660254f};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(engine->scene(), {{1.5f, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_NEAR(hit.distance, worldCenter.z - 1.0f, 1e-4f);
  // The turned box reaches 0.5 × cos 30° + 1.5 × sin 30° = 1.183 to either side of its centre, so
  // to x = 2.683, and a ray at 3 passes it.
  EXPECT_FALSE(Physics::Raycast(engine->scene(), {{3, 0, 0}, {0, 0, 1}}, hit));
}

TEST_F(PhysicsTest, PolygonIsHitOnItsOutlineFromEitherSideThroughItsTransform) {
  // A U-shaped outline, squeezed to half width and stood up to face -z, 5 units ahead: the gap of the U is a miss.
  GameObject& o = Make("u");
  o.transform().SetPosition({0, 0, 5});
  o.transform().SetLocalScale({0.5f, 1, 1});
  auto& u = o.AddComponent<PolygonCollider>();
  // The points are in the object's own xy plane. The notch between x -1 and 1 above y 0 makes the
  // outline concave, so a test against its bounds or hull would wrongly hit the gap.
  u.points = {{-2, -1}, {2, -1}, {2, 1}, {1, 1}, {1, 0}, {-1, 0}, {-1, 1}, {-2, 1}};
  struct Case {
    Vector3 origin, direction;
    bool hit;
  };
  const Case cases[] = {
      {{0, -0.5f, 0}, {0, 0, 1}, true},     // the U's bottom bar
      {{0, 0.5f, 0}, {0, 0, 1}, false},     // in the gap
      {{0.75f, 0.5f, 0}, {0, 0, 1}, true},  // an arm: x 1.5 of the outline, halved
      {{1.1f, 0.5f, 0}, {0, 0, 1}, false},  // beyond the halved outline
      {{0, -0.5f, 9}, {0, 0, -1}, true},    // from behind
      {{0, -0.5f, 6}, {0, 0, 1}, false},    // already past it
      {{0, -0.5f, 5}, {1, 0, 0}, false},    // in its plane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(glm::to_string(c.origin) + " " + glm::to_string(c.direction));
    const auto hits = Physics::RaycastAll(engine->scene(), {c.origin, c.direction});
    ASSERT_EQ(hits.size(), c.hit ? 1u : 0u);
    if (!c.hit) continue;
    // The rays that hit run along z and the polygon stands at z = 5: 5 units from the front, 4
    // from z = 9 behind it.
    EXPECT_NEAR(hits[0].distance, std::abs(5.0f - c.origin.z), 1e-4f);
    // The normal is turned towards the ray's origin, so it flips with the side the ray comes from.
    ExpectVecNear(hits[0].normal, -c.direction, 1e-5f);
  }
}

TEST_F(PhysicsTest, SphereRadiusScalesByTheLargestAxis) {
  auto& sphere = MakeSphere("s", {2, 0, 10});
  // The axis of 3 decides the radius, 0.5 × 3 = 1.5, while the centre offset is scaled axis by
  // axis.
  sphere.transform().SetLocalScale({1, 3, -2});
  sphere.center = {0, 0.5f, 0};  // world (2, 1.5, 10)
  struct Case {
    Ray ray;
    bool hit;
    float distance;
  };
  // Straight on, the surface is 10 - 1.5 = 8.5 away. At 1.4 off the axis it lies sqrt(2.25 - 1.96)
  // = 0.539 before the centre, at 9.461; 1.6 is outside the radius.
  const Case cases[] = {
      {{{2, 1.5f, 0}, {0, 0, 1}}, true, 8.5f},  // radius 0.5 × 3
      {{{2, 1.5f, 0}, {0, 0, 4}}, true, 8.5f},  // direction need not be unit
      {{{2, 1.5f, 20}, {0, 0, -1}}, true, 8.5f},
      {{{2 + 1.4f, 1.5f, 0}, {0, 0, 1}}, true, 10.0f - std::sqrt(1.5f * 1.5f - 1.4f * 1.4f)},
      {{{2 + 1.6f, 1.5f, 0}, {0, 0, 1}}, false, 0},
      {{{2, 1.5f, 0}, {0, 0, -1}}, false, 0},  // behind
      {{{2, 1.5f, 10}, {0, 0, 1}}, false, 0},  // starts inside
      {{{2, 1.5f, 0}, {0, 0, 0}}, false, 0},   // no direction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(glm::to_string(c.ray.origin) + " " + glm::to_string(c.ray.direction));
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast(engine->scene(), c.ray, hit), c.hit);
    if (!c.hit) continue;
    EXPECT_EQ(hit.collider, &sphere);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    ExpectVecNear(hit.point, c.ray.GetPoint(c.distance), 1e-4f);
  }
}

TEST_F(PhysicsTest, HitsComeNearestFirstWithinTheDistance) {
  // Made in the order far, near, mid, so hits returned in creation order would fail the test.
  auto& far = MakeSphere("far", {0, 0, 30});
  auto& near = MakeSphere("near", {0, 0, 10});
  GameObject& boxObject = Make("mid");
  boxObject.transform().SetPosition({0, 0, 20});
  auto& mid = boxObject.AddComponent<BoxCollider>();
  MakeSphere("aside", {5, 0, 15});

  const auto hits = Physics::RaycastAll(engine->scene(), kAlongZ);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, &near);
  EXPECT_EQ(hits[1].collider, &mid);
  EXPECT_EQ(hits[2].collider, &far);
  EXPECT_FLOAT_EQ(hits[0].distance, 9.5f);
  EXPECT_FLOAT_EQ(hits[1].distance, 19.5f);
  EXPECT_FLOAT_EQ(hits[2].distance, 29.5f);

  // The limit is inclusive: the box at exactly 19.5 still counts.
  EXPECT_EQ(Physics::RaycastAll(engine->scene(), kAlongZ, 19.5f).size(), 2u);
  RaycastHit first;
  ASSERT_TRUE(Physics::Raycast(engine->scene(), kAlongZ, first, 100.0f));
  EXPECT_EQ(first.collider, &near);
  EXPECT_FALSE(Physics::Raycast(engine->scene(), kAlongZ, first, 9.0f));
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledCollidersAreSkipped) {
  auto& inactive = MakeSphere("inactive", {0, 0, 5});
  GameObject& hiddenParent = Make("hidden parent");
  // The child's own active flag stays on; it is hidden through its parent alone.
  auto& child = MakeSphere("child", {0, 0, 10}, &hiddenParent);
  auto& disabled = MakeSphere("disabled", {0, 0, 15});
  auto& live = MakeSphere("live", {0, 0, 20});
  inactive.gameObject().SetActive(false);
  hiddenParent.SetActive(false);
  disabled.SetEnabled(false);

  auto hits = Physics::RaycastAll(engine->scene(), kAlongZ);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].collider, &live);

  hiddenParent.SetActive(true);
  disabled.SetEnabled(true);
  hits = Physics::RaycastAll(engine->scene(), kAlongZ);
  // The sphere at z = 5 was not switched back on. If it counted, it would be a fourth hit and come
  // first.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, &child);
  EXPECT_EQ(hits[1].collider, &disabled);
}

}  // namespace
}  // namespace pebble
