// Weather falls over the whole view, to its bottom edge, at every screen shape and however far the clover has grown
// (the camera backs away as it grows).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "support/GameFixture.h"

namespace pebble {
namespace {

class WeatherCoverTest : public test::GameFixture {
 protected:
  // How many of pSystem's particles lie in each fifth of the view's height, the bottom fifth first.
  std::array<int, 5> Fifths(const ParticleSystem& pSystem, Vector2 pScreen) const {
    std::array<int, 5> fifths{};
    for (int i = 0; i < pSystem.particleCount(); ++i) {
      const Vector3 s = Camera::main(engine->scene())->WorldToScreenPoint(pSystem.WorldPosition(pSystem.particle(i)));
      if (s.z <= 0 || s.x < 0 || s.x >= pScreen.x || s.y < 0 || s.y >= pScreen.y) continue;
      ++fifths[static_cast<size_t>(5 * s.y / pScreen.y)];
    }
    return fifths;
  }
};

TEST_F(WeatherCoverTest, RainAndSnowReachTheBottomAndTopOfTheViewAtEveryShapeAndSize) {
  for (const Vector2 screen : {Vector2{1080, 1920}, Vector2{1080, 2400}, Vector2{1920, 1080}}) {
    StartPlaying(3);
    headless->SetScreenSize(screen);
    CloverManager& m = M();
    for (const float grow : {1.0f, 4.0f}) {
      m.ScaleClover(grow);
      StepSeconds(3.5);  // the clover's growth
      for (ParticleSystem* p : {m.weather._RainParticleStorm, m.weather._SnowParticleStorm, m.weather._SnowParticle}) {
        p->Play();
        StepSeconds(5);
        const std::array<int, 5> fifths = Fifths(*p, screen);
        const float mean = (fifths[0] + fifths[1] + fifths[2] + fifths[3] + fifths[4]) / 5.0f;
        const std::string where = p->gameObject().name() + " at " + std::to_string(static_cast<int>(screen.x)) + "x" +
                                  std::to_string(static_cast<int>(screen.y)) + ", clover x" +
                                  std::to_string(m._CurrentMultiplier);
        EXPECT_GT(mean, 5.0f) << where;
        // Perspective puts more of a fall in the far, upper part of the view; what matters is that none stops short.
        EXPECT_GE(fifths[0], 0.3f * mean) << where << ": the bottom fifth";
        EXPECT_GE(fifths[4], 0.3f * mean) << where << ": the top fifth";
        p->Stop(true);
      }
    }
    engine.reset();
  }
}

}  // namespace
}  // namespace pebble
