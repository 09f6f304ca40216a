// The game on the headless backend: one frame of a running game, building a turn, and a whole game against the clock.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/AutoplayBot.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "progress/SaveDataHandler.h"
#include "scene/GameScene.h"

namespace pebble {
namespace {

// A fresh player, a fresh run of the program, the bot playing.
struct Game {
  explicit Game(bool pStartAtOnce) {
    folder = std::filesystem::temp_directory_path() / ("pebble-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    DataFolder::SetOverride(folder);
    DataFolder::Ensure();
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
    SaveDataHandler::ResetForTests();
    CloverManager::ResetClassWideState();
    CloverManager::StartLevel = pStartAtOnce;
    Random::SeedGame(99);
    Log::SetPrintLevel(LogLevel::ERROR);
    engine = std::make_unique<Engine>(std::make_unique<HeadlessBackend>());
    bot = std::make_unique<AutoplayBot>(1.0f, 3);
    engine->AddInputHook([this](Engine& pEngine) { bot->OnInput(pEngine); });
    InstallPointerRouting(*engine);
    engine->LoadScene(BuildGameScene);
  }
  ~Game() {
    engine.reset();
    SettingsStore::SetCurrent(nullptr);
    SaveDataHandler::ResetForTests();
    std::filesystem::remove_all(folder);
  }
  CloverManager& M() { return *engine->scene().FindObjectOfType<CloverManager>(); }
  bool Ended() {
    CloverManager& m = M();
    return m._PostGameSuccessContainer->activeSelf() || m._PostGameContainer->activeSelf();
  }

  std::filesystem::path folder;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<AutoplayBot> bot;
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
