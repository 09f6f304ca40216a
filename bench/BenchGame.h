// A fresh player and a fresh run of the program on the headless engine, with the bot playing: the fixture the
// game-level benchmarks share.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "game/SettingsKeys.h"
#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "progress/SaveDataHandler.h"
#include "scene/GameScene.h"

namespace pebble::bench {

struct BenchGame {
  // pStartAtOnce: the scene starts a game instead of showing the menu. pAccuracy: the bot's. pIntro: the first
  // creation plays the intro.
  BenchGame(bool pStartAtOnce, float pAccuracy, bool pIntro = false) {
    folder = std::filesystem::temp_directory_path() / ("pebble-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    DataFolder::SetOverride(folder);
    DataFolder::Ensure();
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
    SaveDataHandler::ResetForTests();
    CloverManager::ResetClassWideState();
    CloverManager::PlayIntro = pIntro;
    CloverManager::StartLevel = pStartAtOnce;
    Log::SetPrintLevel(LogLevel::ERROR);
    engine = std::make_unique<Engine>(std::make_unique<HeadlessBackend>());
    engine->random().Seed(99);
    bot = std::make_unique<AutoplayBot>(pAccuracy, 3);
    engine->AddInputHook([this](Engine& pEngine) {
      if (bot) bot->OnInput(pEngine);  // a benchmark may send the bot away
    });
    InstallPointerRouting(*engine);
    engine->LoadScene(BuildGameScene);
  }
  ~BenchGame() {
    engine.reset();
    SettingsStore::SetCurrent(nullptr);
    SaveDataHandler::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  CloverManager& M() { return *engine->scene().FindObjectOfType<CloverManager>(); }
  bool Ended() {
    CloverManager& m = M();
    return m.ui._PostGameSuccessContainer->activeSelf() || m.ui._PostGameContainer->activeSelf();
  }
  void Frames(int pCount) {
    for (int i = 0; i < pCount; ++i) engine->Frame(HeadlessBackend::kDefaultStep);
  }

  std::filesystem::path folder;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<AutoplayBot> bot;
};

// A game that runs with nobody answering, neither ends nor runs out of time however long a benchmark takes, and
// shows no hint: for what runs by itself (a prize wheel, a flight).
struct UnattendedGame : BenchGame {
  UnattendedGame() : BenchGame(true, 1.0f) {
    bot.reset();
    SettingsStore::Current().SetString(SettingsKey::kTutorialData, "1111111111");
    Frames(60 * 5);
    M()._D_ScoreToAchieve = 1 << 30;
    M()._Timer->IsPaused = true;
  }
  // The answer that brings a 50 streak, and with it the streak wheel.
  void SpinStreakWheel() {
    CloverManager& m = M();
    m._Score = 0;  // below the weather programme's next step, so only the wheel is measured
    m._Streak = 49;
    m.CorrectAnswer(false);
  }
};

inline std::vector<ParticleSystem*> Systems(CloverManager& pM) {
  return {pM.weather._RainParticle,      pM.weather._RainParticleStorm, pM.weather._SnowParticle,
          pM.weather._SnowParticleStorm, pM.weather._MistParticle,      pM.weather._MistParticleStorm,
          pM.weather._WindParticle};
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
    engine->random().Seed(99);
    engine->AddInputHook([this](Engine& pEngine) { bot->OnInput(pEngine); });
    InstallPointerRouting(*engine);
    engine->LoadScene(BuildGameScene);
    Frames(60 * 4);
    CloverManager& m = M();
    m._Timer->AddTime(100000, true);        // the clock never runs out
    m.weather._IsGoodWeatherActive = true;  // holds the schedule, whose next script would calm the storm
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
    Frames(60 * 9);  // longer than the longest life (the mist's 8 s), so every system is at its steady count
    KeepOwlFlying();
  }
  void KeepOwlFlying() {
    if (!M().weather._OwlParent->activeSelf()) M().StartSequence(M().OwlAnimationSequence());
  }
  void Frame() {
    engine->Frame(HeadlessBackend::kDefaultStep);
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

}  // namespace pebble::bench
