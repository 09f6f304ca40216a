/*
 * Checks that a camera's rays, its screen and world conversions and its matrices agree with one
 * another, for perspective and orthographic views and for partial viewports. Tests pose a camera
 * with MakeCamera, convert a point or ray and compare it with trigonometry done by hand. Screen
 * points carry the depth along the view axis in z, which lets a conversion be reversed. The last
 * tests cover how the main camera is chosen and which engine's screen is measured.
 */
#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>

#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/canvas/Canvas.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

// Expected pixels are worked out from this size, so the fixture's engine has to report the same
// screen.
constexpr float kScreenW = 1080.0f, kScreenH = 1920.0f;

void ExpectVecNear(Vector3 pActual, Vector3 pExpected, float pTolerance) {
  EXPECT_LT(glm::length(pActual - pExpected), pTolerance)
      << "actual " << glm::to_string(pActual) << " expected " << glm::to_string(pExpected);
}

class CameraTest : public test::EngineFixture {
 protected:
  // The object's name matters: Camera::main accepts a live camera on an object called this even
  // without isMain.
  Camera& MakeCamera(Vector3 pPosition, Vector3 pEuler) {
    GameObject& o = Make("Main Camera");
    o.transform().SetPosition(pPosition);
    o.transform().SetEulerAngles(pEuler);
    return o.AddComponent<Camera>();
  }
};

TEST_F(CameraTest, EulerAnglesTurnTheForwardAxisTheEngineWay) {
  struct Case {
    Vector3 euler;
    Vector3 forward;
  };
  const float s = 0.70710678f;
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},
      {{0, 90, 0}, {1, 0, 0}},   // yaw right
      {{45, 0, 0}, {0, -s, s}},  // positive pitch looks down
      {{0, 0, 90}, {0, 0, 1}},   // roll leaves the view axis alone
  };
  for (const Case& c : cases) {
    Camera& cam = MakeCamera({0, 0, 0}, c.euler);
    const Ray ray = cam.ScreenPointToRay({kScreenW / 2, kScreenH / 2});
    ExpectVecNear(ray.direction, c.forward, 1e-5f);
    // The way back: a point 10 units ahead must land on the centre pixel with depth 10.
    ExpectVecNear(cam.WorldToScreenPoint(c.forward * 10.0f), {kScreenW / 2, kScreenH / 2, 10.0f}, 1e-2f);
    scene().Destroy(cam.gameObject());
  }
}

TEST_F(CameraTest, RayThroughTheScreenCentreIsTheForwardAxisFromTheNearPlane) {
  Camera& cam = MakeCamera({1, 2, -3}, {20, 130, 15});
  cam.nearClip = 0.5f;
  const Ray ray = cam.ScreenPointToRay({kScreenW / 2, kScreenH / 2});
  const Vector3 forward = cam.transform().forward();
  ExpectVecNear(ray.direction, forward, 1e-5f);
  // The ray starts on the near plane, 0.5 along the view, and not at the camera's position.
  ExpectVecNear(ray.origin, Vector3(1, 2, -3) + forward * 0.5f, 1e-5f);

  // Off-centre rays fan out: the one through the right edge leans to the camera's right by half the horizontal
  // field of view.
  const Ray edge = cam.ScreenPointToRay({kScreenW, kScreenH / 2});
  // The vertical field of view is 60°, so its half is 30°. The width follows from the aspect:
  // 0.577 × 1080 / 1920 = 0.325, about 18° to the side.
  const float tanHalfH = std::tan(30.0f * kDeg2Rad) * (kScreenW / kScreenH);
  ExpectVecNear(edge.direction, glm::normalize(forward + cam.transform().right() * tanHalfH), 1e-5f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripInsideAViewport) {
  struct Case {
    bool ortho;
    Rect rect;
  };
  // The smaller viewport is a fraction of the screen: it starts at pixel (270, 192) and is 540 ×
  // 1152, so its aspect differs from the full screen's.
  const Case cases[] = {
      {false, {0, 0, 1, 1}},
      {false, {0.25f, 0.1f, 0.5f, 0.6f}},
      {true, {0, 0, 1, 1}},
      {true, {0.25f, 0.1f, 0.5f, 0.6f}},
  };
  // Points in camera space, with z as depth. At x = 5 the last one is outside the orthographic
  // view, which is at most 2.25 wide to each side, so the conversions must not clamp.
  const Vector3 points[] = {{0.3f, -0.7f, 4.0f}, {-2.0f, 1.5f, 9.0f}, {5.0f, 3.0f, 20.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ortho ? "orthographic" : "perspective");
    Camera& cam = MakeCamera({0.5f, 1.0f, -2.0f}, {10, -25, 5});
    cam.orthographic = c.ortho;
    cam.orthographicSize = 4.0f;
    cam.rect = c.rect;
    for (const Vector3& p : points) {
      const Vector3 world = cam.transform().TransformPoint(p);
      const Vector3 screen = cam.WorldToScreenPoint(world);
      EXPECT_NEAR(screen.z, p.z, 1e-4f);
      ExpectVecNear(cam.ScreenToWorldPoint(screen), world, 1e-3f);
    }
    // The view axis lands on the viewport's centre pixel; the top of the view on its top edge.
    const Rect px = cam.PixelRect({kScreenW, kScreenH});
    const Vector3 centre = cam.WorldToScreenPoint(cam.transform().TransformPoint({0, 0, 7}));
    EXPECT_NEAR(centre.x, px.x + px.width / 2, 1e-2f);
    EXPECT_NEAR(centre.y, px.y + px.height / 2, 1e-2f);
    // An orthographic view is equally high at any depth; a perspective one grows with it, to 7 ×
    // tan 30° = 4.04 here.
    const float top = c.ortho ? cam.orthographicSize : 7.0f * std::tan(30.0f * kDeg2Rad);
    EXPECT_NEAR(cam.WorldToScreenPoint(cam.transform().TransformPoint({0, top, 7})).y, px.yMax(), 1e-1f);
    scene().Destroy(cam.gameObject());
  }
}

TEST_F(CameraTest, ProjectionAndViewMatricesAgreeWithTheScreenConversion) {
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    Camera& cam = MakeCamera({3, -1, 2}, {-15, 200, 0});
    cam.orthographic = ortho;
    cam.rect = {0.1f, 0.2f, 0.8f, 0.5f};
    cam.nearClip = 0.5f;
    cam.farClip = 50.0f;
    const Vector2 size{kScreenW, kScreenH};
    const Matrix4 clip = cam.ProjectionMatrix(size) * cam.ViewMatrix();
    const Rect px = cam.PixelRect(size);
    const Vector3 world = cam.transform().TransformPoint({1.0f, -0.5f, 6.0f});
    const Vector4 c = clip * Vector4(world, 1.0f);
    // The division by w brings in the perspective; in an orthographic view w is 1 and changes
    // nothing.
    const Vector3 ndc = Vector3(c) / c.w;
    const Vector3 screen = cam.WorldToScreenPoint(world);
    // Maps -1..1 onto the viewport: 0 lands at 108 + 432 = 540, the middle of its 864 pixels.
    EXPECT_NEAR(px.x + (ndc.x + 1) * 0.5f * px.width, screen.x, 1e-2f);
    EXPECT_NEAR(px.y + (ndc.y + 1) * 0.5f * px.height, screen.y, 1e-2f);
    // OpenGL depth: the near plane at -1, the far plane at +1.
    for (auto [depth, expected] : {std::pair{0.5f, -1.0f}, std::pair{50.0f, 1.0f}}) {
      const Vector4 d = clip * Vector4(cam.transform().TransformPoint({0, 0, depth}), 1.0f);
      EXPECT_NEAR(d.z / d.w, expected, 1e-4f);
    }
    scene().Destroy(cam.gameObject());
  }
}

TEST_F(CameraTest, MainIsTheFirstLiveCameraNamedOrFlaggedSo) {
  GameObject& other = Make("Overlay");
  other.AddComponent<Camera>();
  // This camera is live but neither named nor flagged, and there is no fallback to just any
  // camera.
  EXPECT_EQ(Camera::main(engine->scene()), nullptr);

  Camera& hidden = MakeCamera({0, 0, 0}, {0, 0, 0});
  hidden.gameObject().SetActive(false);
  Camera& flagged = Make("Game View").AddComponent<Camera>();
  flagged.isMain = true;
  EXPECT_EQ(Camera::main(engine->scene()), &flagged);

  hidden.gameObject().SetActive(true);
  // Both cameras qualify now, and the one made first wins; the flag gives no priority over the
  // name.
  EXPECT_EQ(Camera::main(engine->scene()), &hidden);
  hidden.SetEnabled(false);
  EXPECT_EQ(Camera::main(engine->scene()), &flagged);
}

// A camera and a canvas measure against their own engine's screen, whichever engine was made last.
TEST_F(CameraTest, ConversionsUseTheScreenOfTheirOwnEngine) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  Canvas& canvas = Make("Canvas").AddComponent<Canvas>();
  canvas.referenceResolution = {kScreenW, kScreenH};
  auto small = std::make_unique<HeadlessBackend>();
  small->SetScreenSize({kScreenW / 4, kScreenH / 4});
  // Stays alive through the checks. If conversions read the newest engine's 270 × 480 screen, the
  // centre would come out at (135, 240) and the canvas scale at 0.25.
  Engine other(std::move(small));
  ExpectVecNear(cam.WorldToScreenPoint({0, 0, 10}), {kScreenW / 2, kScreenH / 2, 10.0f}, 1e-2f);
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
  EXPECT_EQ(canvas.screenRect().width, kScreenW);
}

}  // namespace
}  // namespace pebble
