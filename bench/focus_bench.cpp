// What the focus costs while its ring shows: finding every button a tap would reach (and, in play, the leaves), in
// reading order, at each key; and following the focused one, each frame between keys; and the frame of a player who
// never used a key.
#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "app/FocusPlayer.h"

namespace pebble {
namespace {

// pWhole: the search a key makes; else one frame's look at the focused element (a leaf in play).
void Measure(benchmark::State& pState, bench::BenchGame& pGame, bool pWhole) {
  pGame.bot.reset();
  pGame.Frames(60);
  CloverManager& m = pGame.M();
  const std::vector<FocusTarget> all = FocusPlayer::Targets(*pGame.engine, &m);
  GameObject& focused = *all.back().object;  // in play the lowest leaf or item; on the menu QUIT
  for (auto _ : pState) {
    if (pWhole) {
      benchmark::DoNotOptimize(FocusPlayer::Targets(*pGame.engine, &m).data());
    } else {
      benchmark::DoNotOptimize(FocusPlayer::TargetNow(*pGame.engine, &m, focused));
    }
  }
  pState.counters["targets"] = static_cast<double>(all.size());
}

// Arguments: 0 the main menu, 1 a game in play; 1 the whole search, 0 the focused element.
void BM_Focus(benchmark::State& pState) {
  const bool whole = pState.range(1) == 1;
  if (pState.range(0) == 1) {
    bench::UnattendedGame game;
    Measure(pState, game, whole);
  } else {
    bench::BenchGame game(false, 1.0f);
    Measure(pState, game, whole);
  }
}
BENCHMARK(BM_Focus)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMicrosecond);

// A frame of a player who never touched a key or a pad: what every pointer player pays for the focus, in play.
void BM_FocusUntouched(benchmark::State& pState) {
  bench::UnattendedGame game;
  game.bot.reset();
  game.Frames(60);
  FocusPlayer player;
  for (auto _ : pState) player.OnInput(*game.engine);
}
BENCHMARK(BM_FocusUntouched)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
