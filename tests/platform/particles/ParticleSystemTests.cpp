/*
 * Checks how particle systems emit, age, move, look and react to activation, with counts and
 * positions worked out by hand. MakeSystem gives each test a neutral system, and the test then
 * changes just the settings it is about. Time moves in two ways: Step runs whole engine frames, so
 * play on awake, activation and the time scale take part, while Simulate advances one system by a
 * given number of seconds. Emit adds particles at once, besides those that come from the rate and
 * the bursts. Results are read back through particleCount, particle(i) and the playing and
 * emitting flags.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

using test::EngineFixture;

class ParticleSystemTest : public EngineFixture {
 protected:
  // A system whose particles outlive the test unless it says otherwise, emitting along +z at speed 0.
  ParticleSystem& MakeSystem(const std::string& pName = "Particles") {
    auto& ps = Make(pName).AddComponent<ParticleSystem>();
    ps.main.startLifetime = 100;
    ps.main.startSpeed = 0;
    // A 100 s cycle keeps the short runs below inside their first cycle, so no loop boundary
    // disturbs a count; the burst test shortens it on purpose.
    ps.main.duration = 100;
    // Without a shape, particles start at the emitter's origin and head along its +z, which the
    // drift and world space tests need for exact positions.
    ps.shape.enabled = false;
    return ps;
  }
};

// One run of frames steps, each 1 / fps seconds long. The runs cover whole seconds: 14 frames at 7
// fps are 2 s, 150 at 30 fps are 5 s.
struct RateCase {
  double fps;
  float rate;
  int frames;
};

// The count after every frame is the whole part of rate × elapsed time: no frame rate loses or gains a particle.
TEST_F(ParticleSystemTest, RateOverTimeCarriesFractionsAtAnyFrameRate) {
  // Without a small tolerance, float steps at 25 and 29 fps sum a hair short and drop a particle.
  const RateCase cases[] = {{60, 10, 60}, {37, 10, 37},     {25, 10, 50},   {29, 10, 29},
                            {7, 10, 14},  {144, 2.5f, 288}, {30, 0.5f, 150}};
  for (const RateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, rate " << c.rate);
    ParticleSystem& ps = MakeSystem();
    ps.emission.rateOverTime = c.rate;
    for (int f = 1; f <= c.frames; ++f) {
      Step(1, 1.0 / c.fps);
      // At 25 fps and rate 10, frame 4 gives 1.6 and expects 1, frame 5 gives 2.0 and expects 2.
      // The 1e-6 keeps floor from losing a whole number that the division leaves a hair short.
      const int expected = static_cast<int>(std::floor(c.rate * f / c.fps + 1e-6));
      ASSERT_EQ(ps.particleCount(), expected) << "after frame " << f;
    }
    // Step updates the whole scene, so the finished system is switched off before the next case
    // adds its own.
    ps.gameObject().SetActive(false);
  }
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheirLifetime) {
  ParticleSystem& ps = MakeSystem();
  // With emission off, the three from Emit are the only particles, while Play still gives the
  // playing flag something to report.
  ps.emission.enabled = false;
  ps.main.startLifetime = 0.5f;
  ps.Play();
  ps.Emit(3);
  // Stops just short of the 0.5 s life: 0.49 / 0.5 is a normalized age of 0.98. The next 0.02 s
  // brings the age to 0.51 and ends it.
  ps.Simulate(0.49f);
  ASSERT_EQ(ps.particleCount(), 3);
  EXPECT_NEAR(ps.particle(0).age, 0.49f, 1e-6);
  EXPECT_NEAR(ps.particle(0).normalizedAge(), 0.98f, 1e-5);
  ps.Simulate(0.02f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isPlaying()) << "a looping system keeps playing with nothing alive";
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOutTheirLife) {
  ParticleSystem& ps = MakeSystem();
  ps.main.startLifetime = 1;
  Step(60);  // play on awake, 10 per second
  ASSERT_TRUE(ps.isPlaying());
  ASSERT_EQ(ps.particleCount(), 10);

  ps.Stop();
  // Emitting ends with the call itself, whereas playing lasts until the final particle has died.
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());
  // Particles were born 0.1 s apart, at 0.1 to 1.0 s, and live 1 s. After 33 more frames the time
  // is 1.55 s, so those born up to 0.5 s are gone. Stopping between two deaths keeps rounding out
  // of the count.
  Step(33);
  EXPECT_EQ(ps.particleCount(), 5) << "no new particles, the oldest five gone";
  EXPECT_TRUE(ps.isPlaying());
  // 61 frames after the stop make 2.02 s, just past the death of the particle born at 1.0 s.
  Step(28);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());

  ps.Play();
  Step(60);
  EXPECT_EQ(ps.particleCount(), 10) << "a new play starts the rate from nothing";
  // With true the living particles are removed as well, so playing ends at once instead of a
  // lifetime later.
  ps.Stop(true);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycle) {
  ParticleSystem& ps = MakeSystem();
  ps.emission.rateOverTime = 0;
  // Each burst is a time within the cycle and a count: five at the start, three at half a second.
  ps.emission.bursts = {{0, 5}, {0.5f, 3}};
  ps.main.duration = 1;
  ps.Play();
  ps.Simulate(0.1f);
  EXPECT_EQ(ps.particleCount(), 5);
  ps.Simulate(0.45f);
  EXPECT_EQ(ps.particleCount(), 8);
  // The system's time is now 0.95 s, still in the first 1 s cycle, so neither burst may fire
  // again.
  ps.Simulate(0.4f);
  EXPECT_EQ(ps.particleCount(), 8);
  // One long step across two more cycle starts fires every burst it passes: 5 + 3 at 1.0, 5 at 2.0.
  ps.Simulate(1.1f);
  // The 8 already alive, which last 100 s, plus the 13 new ones.
  EXPECT_EQ(ps.particleCount(), 21);

  ps.Stop(true);
  ps.main.looping = false;
  ps.Play();
  // Runs well past the single 1 s cycle. Emission is over by then, but eight long-lived particles
  // keep the system playing until Clear removes them.
  ps.Simulate(3);
  EXPECT_EQ(ps.particleCount(), 8) << "a single cycle fires each burst once";
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());
  ps.Clear();
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
  ParticleSystem& ps = MakeSystem();
  ps.main.maxParticles = 7;
  ps.main.startLifetime = 1;
  ps.emission.rateOverTime = 100;
  // The cap holds for direct emission too: 7 of the 20 are made and the rest are dropped.
  ps.Emit(20);
  EXPECT_EQ(ps.particleCount(), 7);
  ps.Play();
  // Rate 100 would add 50 in this time, but the first seven are only halfway through their 1 s
  // life and leave no room.
  ps.Simulate(0.5f);
  EXPECT_EQ(ps.particleCount(), 7);
  ps.Simulate(0.6f);  // the first seven die, emission refills the room
  EXPECT_EQ(ps.particleCount(), 7);
  // The count alone can't tell old from new. The first seven would be 1.1 s old by now, so an age
  // below 0.6 s proves that this one was born during the last step.
  EXPECT_LT(ps.particle(0).age, 0.6f);
}

TEST_F(ParticleSystemTest, VelocityXMultiplierScalesDrift) {
  for (float multiplier : {20.0f, -20.0f, 0.0f, 2.5f}) {
    SCOPED_TRACE(multiplier);
    ParticleSystem& ps = MakeSystem();
    ps.main.startSpeed = 1;  // along +z
    ps.velocityOverLifetime.enabled = true;
    ps.velocityOverLifetime.x = 1;
    ps.velocityOverLifetime.y = 0.5f;
    ps.velocityOverLifetime.xMultiplier = multiplier;
    ps.Emit(1);
    // Ten steps make 1 s, so each distance equals its speed: x is 1 × multiplier, y keeps its 0.5
    // because xMultiplier leaves it alone, and z is the start speed.
    for (int i = 0; i < 10; ++i) ps.Simulate(0.1f);
    const Vector3 p = ps.particle(0).position;
    EXPECT_NEAR(p.x, multiplier, 1e-4);
    EXPECT_NEAR(p.y, 0.5f, 1e-4);
    EXPECT_NEAR(p.z, 1.0f, 1e-4);
  }
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindLocalOnesFollow) {
  ParticleSystem& local = MakeSystem("Local");
  ParticleSystem& world = MakeSystem("World");
  world.main.simulationSpace = ParticleSimulationSpace::WORLD;
  for (ParticleSystem* ps : {&local, &world}) {
    ps->main.gravityModifier = 1;
    // The pose has to be set before Emit, since a world space particle takes its place and heading
    // from the emitter at birth. The move after Simulate is what tells the two spaces apart.
    ps->transform().SetPosition({1, 2, 3});
    ps->transform().SetEulerAngles({0, 90, 0});  // +z turns to world +x
    ps->main.startSpeed = 2;
    ps->Emit(1);
    ps->Simulate(1);
    ps->transform().SetPosition({10, 0, 0});
  }
  // Both fell 9.81 m/s^2 for 1 s along the world's -y and flew 2 m along the emitter's +z (world +x).
  const Vector3 fromLocal = local.WorldPosition(local.particle(0)) - Vector3(10, 0, 0);
  // The local particle is measured from where its emitter is now, the world one from where its
  // emitter was at birth. It ends at (3, -7.81, 3).
  const Vector3 fromWorld = world.WorldPosition(world.particle(0)) - Vector3(1, 2, 3);
  for (const Vector3& v : {fromLocal, fromWorld}) {
    EXPECT_NEAR(v.x, 2, 1e-4);
    // A full 9.81 rather than the 4.905 of exact free fall: the second is taken as a single step,
    // and the speed gained in it counts for the whole step.
    EXPECT_NEAR(v.y, -9.81f, 1e-4);
    EXPECT_NEAR(v.z, 0, 1e-4);
  }
}

TEST_F(ParticleSystemTest, ShapesEmitInsideTheirBounds) {
  // The z of a unit direction is the cosine of its tilt from +z, so a tilt of at most 30° means z
  // of at least about 0.866.
  const float cosLimit = std::cos(30 * kDeg2Rad) - 1e-5f;
  for (ParticleShapeType type :
       {ParticleShapeType::POINT, ParticleShapeType::SPHERE, ParticleShapeType::BOX, ParticleShapeType::CONE}) {
    for (float radius : {0.0f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(type) << " radius " << radius);
      ParticleSystem& ps = MakeSystem();
      ps.shape.enabled = true;
      ps.shape.shapeType = type;
      ps.shape.radius = radius;
      ps.shape.angle = 30;
      ps.shape.size = {2, 4, 6};
      ps.main.startSpeed = 1;
      ps.Emit(500);
      // Holds the smallest z seen, which is the cosine of the widest tilt; 1 means no tilt at all.
      float maxConeTilt = 1;
      for (int i = 0; i < ps.particleCount(); ++i) {
        const Particle p = ps.particle(i);
        const Vector3 dir = p.velocity;
        ASSERT_NEAR(glm::length(dir), 1, 1e-4);
        switch (type) {
          case ParticleShapeType::POINT:
            ASSERT_EQ(p.position, Vector3(0));
            break;
          case ParticleShapeType::SPHERE:
            ASSERT_LE(glm::length(p.position), radius + 1e-4f);
            // At radius 0 the position is the zero vector, which can't be normalized. Otherwise
            // particles fly straight out from the centre.
            if (radius > 0) {
              ASSERT_NEAR(glm::dot(glm::normalize(p.position), dir), 1, 1e-4);
            }
            break;
          case ParticleShapeType::BOX:
            // The limits are half of the size (2, 4, 6), as the box is centred on the emitter.
            ASSERT_LE(std::abs(p.position.x), 1);
            ASSERT_LE(std::abs(p.position.y), 2);
            ASSERT_LE(std::abs(p.position.z), 3);
            ASSERT_EQ(dir, Vector3(0, 0, 1));
            break;
          case ParticleShapeType::CONE:
            ASSERT_EQ(p.position.z, 0);
            ASSERT_LE(glm::length(p.position), radius + 1e-4f);
            ASSERT_GE(dir.z, cosLimit);
            maxConeTilt = std::min(maxConeTilt, dir.z);
            break;
        }
      }
      if (type == ParticleShapeType::CONE) {
        // Without this, a cone that shot everything straight along +z would pass the limit above.
        // One of the 500 must tilt by more than 25°.
        EXPECT_LT(maxConeTilt, std::cos(25 * kDeg2Rad)) << "the cone opens up";
      }
      ps.gameObject().SetActive(false);
    }
  }
}

TEST_F(ParticleSystemTest, LooksFollowLifetime) {
  ParticleSystem& ps = MakeSystem();
  ps.main.startLifetime = 2;
  ps.main.startSize = 3;
  ps.main.startColor = Color(1, 0.5f, 1, 1);
  ps.colorOverLifetime = {true, Color(1, 1, 1, 1), Color(0, 1, 1, 0)};
  ps.sizeOverLifetime = {true, 1, 0};
  ps.Emit(1);
  // Half of the 2 s life: the size is 3 × 0.5, and the halfway tint (0.5, 1, 1, 0.5) multiplies
  // the start colour to (0.5, 0.5, 1, 0.5).
  ps.Simulate(1);
  const Particle p = ps.particle(0);
  EXPECT_NEAR(p.size, 1.5f, 1e-5);
  EXPECT_NEAR(p.color.r, 0.5f, 1e-5);
  EXPECT_NEAR(p.color.g, 0.5f, 1e-5);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-5);
  EXPECT_EQ(p.startColor, Color(1, 0.5f, 1, 1));

  // Fades take the alpha from and to nothing over their share of the life, and leave it alone between.
  ps.colorOverLifetime = {true, Color::White(), Color::White(), 0.25f, 0.5f};
  // Of a 2 s life the fade in takes a quarter, 0.5 s, and the fade out half, the last 1 s. So
  // alpha is 0.5 at 0.25 s and again at 1.5 s.
  const struct { float age, alpha; } fades[] = {{0, 0}, {0.25f, 0.5f}, {0.5f, 1}, {1, 1}, {1.5f, 0.5f}, {2, 0}};
  for (const auto& f : fades) {
    // ColorAt takes the normalized age, hence the division by the 2 s lifetime.
    EXPECT_NEAR(ps.ColorAt(Color::White(), f.age / 2).a, f.alpha, 1e-5) << "at " << f.age << " s";
  }
}

TEST_F(ParticleSystemTest, SameSeedSameParticlesAndTheGameGeneratorUntouched) {
  auto configure = [](ParticleSystem& pSystem, uint32_t pSeed) {
    pSystem.SetSeed(pSeed);
    pSystem.shape.enabled = true;
    pSystem.shape.shapeType = ParticleShapeType::SPHERE;
    // Ranges instead of single values make speed, lifetime, size and colour depend on the seed, so
    // a different draw would show up in the comparison.
    pSystem.main.startSpeed = {1, 4};
    pSystem.main.startLifetime = {0.5f, 2};
    pSystem.main.startSize = {0.1f, 1};
    pSystem.main.startColor = {Color(1, 0, 0, 1), Color(0, 0, 1, 1)};
    pSystem.emission.rateOverTime = 50;
  };
  ParticleSystem& a = MakeSystem("A");
  ParticleSystem& b = MakeSystem("B");
  ParticleSystem& c = MakeSystem("C");
  configure(a, 42);
  configure(b, 42);
  configure(c, 43);
  // A copy by value, taken before any frame runs, remembers where the game's generator stood.
  const Random gameBefore = engine->random();
  Step(90);
  // 75 particles are born in 1.5 s, and those of the last 0.5 s can't have died yet, so the
  // comparison below has plenty to look at.
  ASSERT_GT(a.particleCount(), 20);
  ASSERT_EQ(a.particleCount(), b.particleCount());
  bool differs = c.particleCount() != a.particleCount();
  for (int i = 0; i < a.particleCount(); ++i) {
    const Particle pa = a.particle(i);
    const Particle pb = b.particle(i);
    ASSERT_EQ(pa.position, pb.position);
    ASSERT_EQ(pa.color, pb.color);
    ASSERT_EQ(pa.size, pb.size);
    ASSERT_EQ(pa.lifetime, pb.lifetime);
    ASSERT_EQ(pa.randomSeed, pb.randomSeed);
    // Random lifetimes may leave c with fewer particles than a, so the index is checked before c
    // is read.
    if (i < c.particleCount() && c.particle(i).position != pa.position) differs = true;
  }
  EXPECT_TRUE(differs);
  Random copy = gameBefore;
  // Equal next numbers mean that both generators stand at the same place in their sequence.
  EXPECT_EQ(copy.NextU32(), engine->random().NextU32()) << "particles drew from the game generator";
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezes) {
  ParticleSystem& ps = MakeSystem();
  ps.main.startSpeed = 1;
  ps.main.startLifetime = 1;
  ps.velocityOverLifetime = {true, 1, 0, 0, 5, 1, 1};
  Step(30);
  std::vector<Particle> before;
  before.reserve(static_cast<size_t>(ps.particleCount()));
  // Copies the particles, since the system goes on changing its own.
  for (int i = 0; i < ps.particleCount(); ++i) before.push_back(ps.particle(i));
  ASSERT_FALSE(before.empty());
  engine->clock().SetTimeScale(0);
  // Two seconds of frames against a 1 s life: if any time got through, these particles would age
  // and die. The comparisons are exact because a zero step must add nothing at all.
  Step(120);
  ASSERT_EQ(ps.particleCount(), static_cast<int>(before.size()));
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(ps.particle(i).position, before[i].position);
    EXPECT_EQ(ps.particle(i).age, before[i].age);
  }
  engine->clock().SetTimeScale(1);
  Step(1);
  EXPECT_GT(ps.particle(0).age, before[0].age);
}

TEST_F(ParticleSystemTest, ActivationDrivesPlayOnAwakeAndDeactivationClears) {
  ParticleSystem& awake = MakeSystem("Awake");
  ParticleSystem& quiet = MakeSystem("Quiet");
  // Setting it this late works because play on awake is decided at the first update, not in
  // AddComponent.
  quiet.main.playOnAwake = false;  // set after AddComponent, as a scene does
  Step(30);
  EXPECT_TRUE(awake.isPlaying());
  EXPECT_EQ(awake.particleCount(), 5);
  EXPECT_FALSE(quiet.isPlaying());
  EXPECT_EQ(quiet.particleCount(), 0);

  awake.gameObject().SetActive(false);
  EXPECT_FALSE(awake.isPlaying());
  EXPECT_EQ(awake.particleCount(), 0);
  awake.gameObject().SetActive(true);
  // Five again and not ten: activation plays from the beginning.
  Step(30);
  EXPECT_EQ(awake.particleCount(), 5);

  // Played while inactive: nothing moves until the object is active again.
  quiet.gameObject().SetActive(false);
  // Since this system doesn't play on awake, the five particles counted after activation can only
  // come from this call.
  quiet.Play();
  Step(30);
  EXPECT_EQ(quiet.particleCount(), 0);
  quiet.gameObject().SetActive(true);
  Step(30);
  EXPECT_TRUE(quiet.isPlaying());
  EXPECT_EQ(quiet.particleCount(), 5);

  // A stop before the first update wins over play on awake.
  ParticleSystem& stopped = MakeSystem("Stopped");
  stopped.Stop();
  Step(30);
  EXPECT_FALSE(stopped.isPlaying());
  EXPECT_EQ(stopped.particleCount(), 0);
}

}  // namespace
}  // namespace pebble
