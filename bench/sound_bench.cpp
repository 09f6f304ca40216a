// The sound-effect player: an accepted PlaySound on a warm pool, beside the clock-and-mixer floor it needs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Resources.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "sound/AudioManager.h"

namespace pebble {
namespace {

struct World {
  World() : engine(std::make_unique<HeadlessBackend>()) {
    Resources::ClearCache();
    // A clip of a few samples: it has ended by the next request, so the pool's first source is free again.
    Resources::RegisterClip("Sounds/tick", std::make_shared<AudioClip>("tick", 48000, 1, std::vector<float>(8, 0.1f)));
    engine.LoadScene(nullptr);
    AudioManager::Of(engine.scene())->PlaySound("tick");
  }
  // What every iteration needs besides the request: 0.03 s on the clock, the mixer past the clip.
  void Tick() {
    engine.clock().BeginFrame(0.03);
    engine.mixer().Advance(16);
  }
  Engine engine;
};

void BM_TickFloor(benchmark::State& pState) {
  World w;
  for (auto _ : pState) w.Tick();
}
BENCHMARK(BM_TickFloor);

void BM_PlaySoundWarmPool(benchmark::State& pState) {
  World w;
  AudioManager* m = AudioManager::Of(w.engine.scene());
  const std::string name = "tick";
  for (auto _ : pState) {
    w.Tick();
    m->PlaySound(name);
  }
  pState.counters["pool"] = static_cast<double>(m->PoolOf(name)->size());
}
BENCHMARK(BM_PlaySoundWarmPool);

void BM_PlaySoundDroppedSameFrame(benchmark::State& pState) {
  World w;
  AudioManager* m = AudioManager::Of(w.engine.scene());
  const std::string name = "tick";
  for (auto _ : pState) m->PlaySound(name);
}
BENCHMARK(BM_PlaySoundDroppedSameFrame);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
