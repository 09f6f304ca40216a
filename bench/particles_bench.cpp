// Particle systems: one frame's simulation of 1,000 live particles, and the same while emitting at a steady rate.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace pebble {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// A rain-like system: a box emitter in world space, gravity, drift and every over-lifetime module on.
ParticleSystem& MakeRain(Engine& pEngine) {
  GameObject& o = pEngine.scene().CreateObject("Rain", nullptr);
  o.transform().SetPosition({0, 5, 0});
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.SetSeed(7);
  ps.main.maxParticles = 1000;
  ps.main.simulationSpace = ParticleSimulationSpace::WORLD;
  ps.main.gravityModifier = 0.5f;
  ps.main.startSpeed = {1, 3};
  ps.main.startSize = {0.05f, 0.1f};
  ps.shape.shapeType = ParticleShapeType::BOX;
  ps.shape.size = {10, 1, 10};
  ps.velocityOverLifetime = {true, 1, 0, 0, 20, 1, 1};
  ps.colorOverLifetime = {true, Color::White(), Color::Clear()};
  ps.sizeOverLifetime = {true, 1, 0.5f};
  return ps;
}

void BM_Simulate1000Particles(benchmark::State& pState) {
  Engine engine(std::make_unique<HeadlessBackend>());
  engine.LoadScene(nullptr);
  ParticleSystem& ps = MakeRain(engine);
  ps.emission.enabled = false;
  ps.main.startLifetime = 1e9f;  // nobody dies: every iteration moves all 1,000
  ps.Emit(1000);
  for (auto _ : pState) {
    ps.Simulate(kStep);
    benchmark::DoNotOptimize(ps.particles().x.data());
  }
  pState.SetItemsProcessed(pState.iterations() * ps.particleCount());
}
BENCHMARK(BM_Simulate1000Particles);

// Steady state: as many die as are born each frame, so emission and compaction are both paid for.
void BM_Simulate1000ParticlesEmitting(benchmark::State& pState) {
  Engine engine(std::make_unique<HeadlessBackend>());
  engine.LoadScene(nullptr);
  ParticleSystem& ps = MakeRain(engine);
  ps.main.startLifetime = 2;
  ps.emission.rateOverTime = 500;
  ps.Play();
  for (int i = 0; i < 180; ++i) ps.Simulate(kStep);
  for (auto _ : pState) {
    ps.Simulate(kStep);
    benchmark::DoNotOptimize(ps.particles().x.data());
  }
  pState.counters["particles"] = ps.particleCount();
}
BENCHMARK(BM_Simulate1000ParticlesEmitting);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
