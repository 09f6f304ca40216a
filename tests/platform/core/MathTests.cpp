#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace pebble {
namespace {

void ExpectNear(const Vector3& pA, const Vector3& pB, float pTol = 1e-4f) {
  EXPECT_NEAR(pA.x, pB.x, pTol);
  EXPECT_NEAR(pA.y, pB.y, pTol);
  EXPECT_NEAR(pA.z, pB.z, pTol);
}

TEST(EulerTest, AppliesZThenXThenYOnWorldAxes) {
  // z 90 turns +x to +y; then x 90 turns +y to +z; then y 90 turns +z to +x.
  ExpectNear(EulerToQuaternion({0, 0, 90}) * Vector3(1, 0, 0), {0, 1, 0});
  ExpectNear(EulerToQuaternion({90, 0, 90}) * Vector3(1, 0, 0), {0, 0, 1});
  ExpectNear(EulerToQuaternion({90, 90, 90}) * Vector3(1, 0, 0), {1, 0, 0});
  // Another order would send it elsewhere: x first, then z, leaves +x on +y.
  ExpectNear(EulerToQuaternion({90, 0, 0}) * Vector3(0, 1, 0), {0, 0, 1});
}

TEST(EulerTest, RoundTripsIntoTheCanonicalRange) {
  const Vector3 cases[] = {{0, 0, 0},      {10, 20, 30},  {350, 10, 200}, {-30, -45, -60},
                           {89, 179, 359}, {271, 90, 45}, {45, 0, 0},     {0, 360, 720}};
  for (const Vector3& e : cases) {
    const Quaternion q = EulerToQuaternion(e);
    const Vector3 back = QuaternionToEuler(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    const Quaternion q2 = EulerToQuaternion(back);
    EXPECT_NEAR(std::abs(glm::dot(q, q2)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
  }
  // Straight up or down (gimbal lock) still names the same rotation.
  for (float x : {90.0f, 270.0f}) {
    const Quaternion q = EulerToQuaternion({x, 30, 40});
    EXPECT_NEAR(std::abs(glm::dot(q, EulerToQuaternion(QuaternionToEuler(q)))), 1.0f, 1e-4f);
  }
}

TEST(RandomTest, RangesAndSeeds) {
  Random a(42), b(42), c(43);
  bool sawMin = false, sawMaxMinusOne = false;
  int differ = 0;
  for (int i = 0; i < 10000; ++i) {
    const int v = a.Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    sawMin |= v == 3;
    sawMaxMinusOne |= v == 6;
    EXPECT_EQ(v, b.Range(3, 7));
    differ += v != c.Range(3, 7);
    const float f = a.Range(0.25f, 0.5f);
    ASSERT_GE(f, 0.25f);
    ASSERT_LE(f, 0.5f);
    b.Range(0.25f, 0.5f);
  }
  EXPECT_TRUE(sawMin && sawMaxMinusOne);
  EXPECT_GT(differ, 5000);
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(Random(1).Range(-2, -1), -2);
}

}  // namespace
}  // namespace pebble
