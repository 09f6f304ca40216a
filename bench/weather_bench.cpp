// The weather at its busiest: a snow storm with lightning, wind and the owl, every particle system playing.
//
// BM_StormFrameLogic is the game's own work in such a frame (the storm's swing, the wind's sway, the lightning and
// the owl sequences, the day clock, the turns) with the particle systems emptied; BM_StormFrameHeadless adds their
// simulation; BM_StormFrameRendered draws it at 540 x 960 offscreen, and its vs_empty counter compares it with a
// cleared frame measured in the same run; BM_CalmFrameRendered is the same game with the weather off.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "BenchGame.h"
#include "game/CloverTimer.h"
#include "platform/backend/sdl/GlOffscreen.h"
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/particles/ParticleSystem.h"

namespace pebble {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr double kStep = 1.0 / 60.0;

std::vector<ParticleSystem*> Systems(CloverManager& pM) {
  return {pM._RainParticle, pM._RainParticleStorm, pM._SnowParticle, pM._SnowParticleStorm,
          pM._MistParticle, pM._MistParticleStorm, pM._WindParticle};
}

// A game in play with every weather effect on, the particles grown to their steady count.
struct StormGame : bench::BenchGame {
  explicit StormGame(bool pParticles) : BenchGame(true, 0.8f) {
    // A player at the cap: the target of 20000 keeps the game going for the whole run.
    SaveDataHandler::LoadSettings();
    SaveDataHandler::Data->CompletedIndexes.assign(39, 0);
    SaveDataHandler::SaveSettings();
    engine.reset();
    engine = std::make_unique<Engine>(std::make_unique<HeadlessBackend>());
    engine->AddInputHook([this](Engine& pEngine) { bot->OnInput(pEngine); });
    InstallPointerRouting(*engine);
    engine->LoadScene(BuildGameScene);
    Frames(60 * 4);
    CloverManager& m = M();
    m._Timer->AddTime(100000, true);  // the clock never runs out
    m._IsGoodWeatherActive = true;    // holds the schedule, whose next script would calm the storm
    m.UpdateWeatherState(WEATHERSTATE::SNOWSTORM);
    m.ToggleLightning(true);
    m.ToggleRain(true);
    for (ParticleSystem* s : Systems(m)) {
      if (pParticles) {
        s->Play();
      } else {
        s->Stop(true);
      }
    }
    Frames(60 * 6);
    KeepOwlFlying();
  }
  void KeepOwlFlying() {
    if (!M()._OwlParent->activeSelf()) M().StartSequence(M().OwlAnimationSequence());
  }
  void Frame() {
    engine->Frame(kStep);
    KeepOwlFlying();
    // Long runs would reach the target: hold the score under it so the storm never ends.
    if (M()._Score > 15000) M()._Score = 5000;
  }
  int Particles() {
    int n = 0;
    for (ParticleSystem* s : Systems(M())) n += s->particleCount();
    return n;
  }
};

void BM_StormFrameLogic(benchmark::State& pState) {
  StormGame game(false);
  for (auto _ : pState) {
    game.Frame();
    if (game.Ended()) {
      std::fprintf(stderr, "score %d target %d left %f over %d complete %d\n", game.M()._Score,
                   game.M()._D_ScoreToAchieve, game.M()._Timer->GetTimeLeft(), game.M()._GameOver,
                   game.M()._GameComplete);
      return pState.SkipWithError("the game ended");
    }
  }
}
BENCHMARK(BM_StormFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_StormFrameHeadless(benchmark::State& pState) {
  StormGame game(true);
  for (auto _ : pState) {
    game.Frame();
    if (game.Ended()) return pState.SkipWithError("the game ended");
  }
  pState.counters["particles"] = game.Particles();
}
BENCHMARK(BM_StormFrameHeadless)->Unit(benchmark::kMicrosecond);

struct Gpu {
  GlOffscreen target;
  GlRenderer renderer;
  bool ok = false;
  std::string why;
  Gpu() { ok = target.Create(kWidth, kHeight, &why) && renderer.Init(&why); }
};

double EmptyFrameSeconds(Gpu& pGpu) {
  const auto frame = [&] {
    pGpu.target.Bind();
    glClearColor(0.3f, 0.58f, 0.86f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pGpu.target.Finish();
  };
  for (int i = 0; i < 50; ++i) frame();
  constexpr int kFrames = 500;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrames;
}

Gpu& TheGpu() {
  static Gpu gpu;
  return gpu;
}

// pWeather false: the same game with every weather effect off, for the weather's share of the frame.
void RenderedFrame(benchmark::State& pState, bool pWeather) {
  Gpu& gpu = TheGpu();
  if (!gpu.ok) return pState.SkipWithError(("no OpenGL ES 3 context: " + gpu.why).c_str());
  const double empty = EmptyFrameSeconds(gpu);
  StormGame game(pWeather);
  if (!pWeather) {
    game.M().UpdateWeatherState(WEATHERSTATE::NORMAL);
    game.M().ToggleLightning(false);
    game.M().StopAllSequences();  // the owl, the rain fade and the storm with them
    game.M()._OwlParent->SetActive(false);
  }
  gpu.target.Bind();
  for (int i = 0; i < 10; ++i) {  // shader variants and uploads: start-up work, not a frame's
    gpu.renderer.Draw(game.engine->scene(), kWidth, kHeight);
    gpu.target.Finish();
  }
  double seconds = 0;
  for (auto _ : pState) {
    const auto start = std::chrono::steady_clock::now();
    if (pWeather) {
      game.Frame();
    } else {
      game.engine->Frame(kStep);
    }
    gpu.renderer.Draw(game.engine->scene(), kWidth, kHeight);
    gpu.target.Finish();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  pState.counters["vs_empty"] = seconds / static_cast<double>(pState.iterations()) / empty;
  pState.counters["empty_ms"] = empty * 1000;
  pState.counters["particles"] = game.Particles();
  pState.counters["draw_calls"] = gpu.renderer.stats().drawCalls;
}
void BM_StormFrameRendered(benchmark::State& pState) { RenderedFrame(pState, true); }
BENCHMARK(BM_StormFrameRendered)->Unit(benchmark::kMillisecond)->MinTime(3.0);
void BM_CalmFrameRendered(benchmark::State& pState) { RenderedFrame(pState, false); }
BENCHMARK(BM_CalmFrameRendered)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
