#include <gtest/gtest.h>

#include <cmath>

#include "game/CloverCamera.h"
#include "platform/time/Time.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

class CloverCameraTest : public test::EngineFixture {
 protected:
  CloverCameraTest() {
    target = &Make("Clover");
    target->transform().SetPosition({1, 2, 3});
    rig = &Make("Main Camera").AddComponent<CloverCamera>();
    rig->_LookAt = &target->transform();
    rig->_Offset = {1, 4, -6};
  }
  ~CloverCameraTest() override { engine->clock().SetTimeScale(1.0f); }

  Vector3 CameraPosition() const { return rig->transform().position(); }
  Vector3 TargetPosition() const { return target->transform().position(); }
  // How far the forward axis is off the direction to the target (about the angle in radians; acos of a float
  // dot near 1 would be too coarse).
  float AimError() const {
    const Vector3 toTarget = glm::normalize(TargetPosition() - CameraPosition());
    return glm::length(rig->transform().forward() - toTarget);
  }
  static void ExpectNear(const Vector3& pActual, const Vector3& pExpected, float pTolerance = 1e-4f) {
    EXPECT_NEAR(pActual.x, pExpected.x, pTolerance);
    EXPECT_NEAR(pActual.y, pExpected.y, pTolerance);
    EXPECT_NEAR(pActual.z, pExpected.z, pTolerance);
  }

  GameObject* target = nullptr;
  CloverCamera* rig = nullptr;
};

TEST_F(CloverCameraTest, StartsAtTheOffsetLookingAtTheTargetWithWorldUp) {
  Step();
  ExpectNear(CameraPosition(), Vector3(2, 6, -3));
  EXPECT_LT(AimError(), 1e-5f);
  EXPECT_NEAR(rig->transform().right().y, 0.0f, 1e-5f);  // no roll
  EXPECT_GT(rig->transform().up().y, 0.0f);
  EXPECT_GT(rig->transform().right().x, 0.0f);  // left-handed: from behind, +x stays on the right
}

TEST_F(CloverCameraTest, FollowsAtItsRateAndLandsExactlyWhenTheFrameCoversIt) {
  Step();
  rig->_HeightMultiplier = 2;
  rig->_PosSmooth = 6;  // 0.1 of the gap per 1/60 s frame
  rig->_RotSmooth = 0;
  const Vector3 before = CameraPosition();
  const Vector3 goal = TargetPosition() + 2.0f * rig->_Offset;
  Step();
  ExpectNear(CameraPosition(), before + (goal - before) * 0.1f);

  // Δt × _PosSmooth ≥ 1: on the spot, in every direction, and aimed at once.
  rig->_PosSmooth = 100;
  rig->_RotSmooth = 100;
  target->transform().SetPosition({-3, 0.5f, 7});
  Step();
  EXPECT_EQ(CameraPosition(), TargetPosition() + 2.0f * rig->_Offset);
  EXPECT_LT(AimError(), 1e-4f);
}

TEST_F(CloverCameraTest, EndLevelOffsetReplacesThePlayOffset) {
  rig->_EndLevelOffset = {0, 10, -2};
  rig->_PosSmooth = 100;
  Step();
  rig->ToggleEndLevel();
  Step();
  ExpectNear(CameraPosition(), TargetPosition() + rig->_EndLevelOffset);
}

TEST_F(CloverCameraTest, TurnsTheShortWayWhateverTheQuaternionsSign) {
  Step();
  // The same orientation written as −q: a blend that ignored the sign would pass through zero.
  rig->transform().SetRotation(-rig->transform().rotation());
  rig->_RotSmooth = 30;  // half way per frame
  Step();
  const Quaternion q = rig->transform().rotation();
  EXPECT_FALSE(std::isnan(q.w));
  EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  EXPECT_LT(AimError(), 1e-4f);
}

TEST_F(CloverCameraTest, OrbitCirclesTheTargetOnceIn8PiSecondsAtThreeTimesTheMultiplier) {
  rig->_LevelCompleteOffset = {0, 1.5f, 0};
  rig->_HeightMultiplier = 1.5f;
  rig->_PosSmooth = 600;  // even at a fifth of it the camera sits on the orbit path
  rig->_RotSmooth = 600;
  Step();
  rig->ToggleLevelComplete();
  Step();
  const float dt = engine->clock().deltaTime();
  EXPECT_FLOAT_EQ(rig->_OrbitTimer, 6.0f + dt);
  const Vector3 offset = CameraPosition() - TargetPosition();
  EXPECT_NEAR(std::hypot(offset.x, offset.z), 3.0f * 1.5f, 1e-4f);
  EXPECT_NEAR(offset.y, 1.5f * 1.5f, 1e-4f);
  EXPECT_NEAR(std::atan2(offset.z, offset.x), 1.5f + 0.25f * dt, 1e-4f);
  EXPECT_LT(AimError(), 1e-3f);

  const Vector3 start = CameraPosition();
  const int framesPerTurn = static_cast<int>(std::lround(8.0 * M_PI * 60.0));
  Step(framesPerTurn / 4);
  const Vector3 quarter = CameraPosition() - TargetPosition();
  EXPECT_NEAR(std::atan2(quarter.z, quarter.x), 1.5f + 0.25f * dt + kPi / 2, 1e-2f);
  Step(framesPerTurn - framesPerTurn / 4);
  ExpectNear(CameraPosition(), start, 0.02f);
}

TEST_F(CloverCameraTest, ClosesInOnTheOrbitFiveTimesSlowerThanItFollows) {
  rig->_LevelCompleteOffset = {0, 4, 0};
  rig->_PosSmooth = 3;  // 0.05 of the gap per frame in play, 0.01 in orbit
  Step();
  rig->ToggleLevelComplete();
  const Vector3 before = CameraPosition();
  Step();
  const float angle = 0.25f * rig->_OrbitTimer;
  const Vector3 goal = TargetPosition() + Vector3(3 * std::cos(angle), 4, 3 * std::sin(angle));
  ExpectNear(CameraPosition(), before + (goal - before) * 0.01f);
}

TEST_F(CloverCameraTest, ZeroTimeScaleFreezesTheRig) {
  Step();
  rig->ToggleLevelComplete();
  Step(10);
  engine->clock().SetTimeScale(0.0f);
  const Vector3 position = CameraPosition();
  const Quaternion rotation = rig->transform().rotation();
  const float orbit = rig->_OrbitTimer;
  rig->_HeightMultiplier = 3;
  Step(60);
  EXPECT_EQ(CameraPosition(), position);
  EXPECT_EQ(rig->transform().rotation(), rotation);
  EXPECT_EQ(rig->_OrbitTimer, orbit);
}

}  // namespace
}  // namespace pebble
