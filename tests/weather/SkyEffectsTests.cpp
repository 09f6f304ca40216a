/*
 * Steps a bare scene and reads back colour alphas to check two sky effects, a lightning flash and
 * a storm's cloud cover. The flash is driven by enabling its renderer, the clouds by playing and
 * stopping a particle system. Expected values follow from the number of steps run, at sixty a
 * second.
 */
#include <gtest/gtest.h>

#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"
#include "weather/SkyEffects.h"

namespace pebble {
namespace {

class SkyEffectsTest : public test::EngineFixture {};

TEST_F(SkyEffectsTest, TheFlashStrikesTwiceThenFadesAndStartsOverWhenShownAgain) {
  GameObject& flash = Make("flash");
  auto& r = flash.AddComponent<MeshRenderer>();
  r.sharedMaterial = std::make_shared<Material>(Shading::UNLIT);
  flash.AddComponent<LightningFlicker>();
  const auto alpha = [&] { return r.material().color().a; };
  Step();
  EXPECT_FLOAT_EQ(alpha(), 1);  // the strike
  Step(6);
  EXPECT_FLOAT_EQ(alpha(), 0.3f);  // the dip
  Step(19);
  EXPECT_FLOAT_EQ(alpha(), 0.9f);  // the second strike
  Step(60);
  EXPECT_FLOAT_EQ(alpha(), 0);  // faded out a second after it began
  // One step is run while the renderer is off, so the flicker can see it hidden before it is shown
  // again.
  r.SetEnabled(false);
  Step();
  r.SetEnabled(true);
  Step();
  EXPECT_FLOAT_EQ(alpha(), 1);
}

TEST_F(SkyEffectsTest, CloudsEaseInWhileAStormEmitsAndOutAfter) {
  GameObject& sky = Make("camera");
  auto& camera = sky.AddComponent<Camera>();
  auto& storm = Make("storm").AddComponent<ParticleSystem>();
  storm.main.playOnAwake = false;
  auto& clouds = sky.AddComponent<StormClouds>();
  // The null entry must be passed over.
  clouds.storms = {&storm, nullptr};
  Step();
  EXPECT_FLOAT_EQ(camera.skyOverlayColor.a, 0);
  storm.Play();
  Step(60);  // half the cover at 0.5 a second, eased
  EXPECT_NEAR(camera.skyOverlayColor.a, clouds.cloudColor.a * 0.5f, 0.02f);
  // 150 steps in all are 2.5 seconds, past the two that full cover takes.
  Step(90);
  EXPECT_FLOAT_EQ(camera.skyOverlayColor.a, clouds.cloudColor.a);
  storm.Stop();
  Step(150);
  EXPECT_FLOAT_EQ(camera.skyOverlayColor.a, 0);
}

}  // namespace
}  // namespace pebble
