// The game on the headless backend: one frame of a running game, building a turn, and a whole game against the clock.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchGame.h"

namespace pebble {
namespace {

// A fresh player: the shared fixture, the bot always right.
struct Game : bench::BenchGame {
  explicit Game(bool pStartAtOnce) : BenchGame(pStartAtOnce, 1.0f) {}
};

// Frames of a game in progress: turns, tweens, the clock, feedback; the bot answers every turn.
void BM_RunningGameFrame(benchmark::State& pState) {
  Game g(true);
  for (int i = 0; i < 60 * 5; ++i) g.engine->Frame(1.0 / 60.0);  // into the first turns
  for (auto _ : pState) {
    g.engine->Frame(1.0 / 60.0);
    if (g.Ended()) {
      pState.PauseTiming();
      g.M().PostGameRetryClicked();
      for (int i = 0; i < 60 * 5; ++i) g.engine->Frame(1.0 / 60.0);
      pState.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RunningGameFrame)->Unit(benchmark::kMicrosecond);

// The menu waiting for a tap: what every frame costs when nothing happens (the floor under the running game's frame).
void BM_IdleMenuFrame(benchmark::State& pState) {
  Game g(false);
  g.bot.reset();                                                 // nobody taps
  for (int i = 0; i < 60 * 3; ++i) g.engine->Frame(1.0 / 60.0);  // past the menu's entrance
  for (auto _ : pState) g.engine->Frame(1.0 / 60.0);
}
BENCHMARK(BM_IdleMenuFrame)->Unit(benchmark::kMicrosecond);

// The floor under both: the engine's frame over an empty scene (clock, input, phases, scheduler, mixer step).
void BM_EmptySceneFrame(benchmark::State& pState) {
  Engine engine(std::make_unique<HeadlessBackend>());
  engine.LoadScene(nullptr);
  for (auto _ : pState) engine.Frame(1.0 / 60.0);
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

void BM_BuildTurn(benchmark::State& pState) {
  Game g(false);
  CloverManager& m = g.M();
  for (auto _ : pState) {
    m.BuildTurn();
    benchmark::DoNotOptimize(m._CurrentCorrectAnswer);
  }
}
BENCHMARK(BM_BuildTurn);

// A whole first game, start-up to the results screen, simulated as fast as possible.
void BM_WholeGameSimulation(benchmark::State& pState) {
  double simulated = 0, real = 0;
  for (auto _ : pState) {
    Game g(false);
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    while (!g.Ended() && frames < 60 * 600) {
      g.engine->Frame(1.0 / 60.0);
      ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pState.SetIterationTime(seconds);
    real += seconds;
    simulated += frames / 60.0;
  }
  pState.counters["times_real_time"] = simulated / real;
  pState.counters["simulated_s"] = simulated / static_cast<double>(pState.iterations());
}
BENCHMARK(BM_WholeGameSimulation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
