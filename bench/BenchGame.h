// A fresh player and a fresh run of the program on the headless engine, with the bot playing: the fixture the
// game-level benchmarks share.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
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
    Random::SeedGame(99);
    Log::SetPrintLevel(LogLevel::ERROR);
    engine = std::make_unique<Engine>(std::make_unique<HeadlessBackend>());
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
    return m._PostGameSuccessContainer->activeSelf() || m._PostGameContainer->activeSelf();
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
    SettingsStore::Current().SetString("TUTORIAL_DATA", "1111111111");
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

}  // namespace pebble::bench
