// The rewards: a frame while a prize wheel spins, a frame while the crop duster flies, and the local service's
// answer to a score report, database write included.
#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "platform/services/LocalGameService.h"
#include "platform/services/Services.h"
#include "platform/time/Time.h"

namespace pebble {
namespace {

using Rewards = bench::UnattendedGame;  // the wheel and the flight are what runs

// Each iteration is one frame of a streak wheel's spin (slow motion, the disc turning, the game around it).
void BM_FrameDuringWheelSpin(benchmark::State& pState) {
  Rewards g;
  CloverManager& m = g.M();
  g.SpinStreakWheel();
  for (auto _ : pState) {
    g.engine->Frame(1.0 / 60.0);
    if (!m._IsShowingStreakWheel) {
      pState.PauseTiming();
      g.SpinStreakWheel();
      pState.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FrameDuringWheelSpin)->Unit(benchmark::kMicrosecond);

// Each iteration is one frame of a crop-duster flight: the plane, its dust, its camera's data, the credited answers.
void BM_FrameDuringCropDusterFlight(benchmark::State& pState) {
  Rewards g;
  CloverManager& m = g.M();
  m.StartSequence(m.AirPlaneSequence());
  for (auto _ : pState) {
    g.engine->Frame(1.0 / 60.0);
    if (!m.progress._IsFertilizing) {
      pState.PauseTiming();
      m._Score = 0;
      m.StartSequence(m.AirPlaneSequence());
      pState.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FrameDuringCropDusterFlight)->Unit(benchmark::kMicrosecond);

// A score report to the local service as the game makes it: the insert, committed to the database file.
void BM_LocalServiceScoreReport(benchmark::State& pState) {
  bench::BenchGame g(false, 1.0f);
  Leaderboard::Authenticate(nullptr);
  long score = 0;
  bool ok = true;
  for (auto _ : pState) {
    Leaderboard::ReportScore("leaderboard_completed_clovers", ++score, [&](bool pOk) { ok = ok && pOk; });
  }
  if (!ok) pState.SkipWithError("a report failed");
  LocalGameService::Shutdown();
}
BENCHMARK(BM_LocalServiceScoreReport)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
