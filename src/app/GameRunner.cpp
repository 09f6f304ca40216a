#include "app/GameRunner.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/audio/Resources.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "progress/SaveDataHandler.h"
#include "scene/GameScene.h"

namespace pebble {

namespace {

// A game that has not ended after this much simulated time means the bot is stuck: say so rather than spin.
constexpr double kStuckSeconds = 4 * 3600.0;

void SetUpStorage(const CommandLine& pOptions) {
  if (!pOptions.dataDir.empty()) DataFolder::SetOverride(pOptions.dataDir);
  if (DataFolder::Ensure()) {
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>(DataFolder::Path(std::string(SettingsStore::FileName))));
  } else {
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
  }
  if (!pOptions.assetsDir.empty()) Resources::SetOverrideFolder(pOptions.assetsDir);
}

// Watches the controller for the start and the end of each game; one line per game, each scene load reported once
// (a game never outlives its scene).
struct GameWatch {
  uint64_t reported = 0;
  uint64_t started = 0;
  int cloversBefore = 0, leaves = 0, target = 0;
  double startedAt = 0;

  // Returns true when a game has just ended, after printing its line.
  bool Poll(const CloverManager* pManager, uint64_t pLoad, double pNow, int pIndex) {
    if (!pManager || pLoad == reported) return false;
    if (started != pLoad && pManager->_GameStarted) {
      started = pLoad;
      cloversBefore = SaveDataHandler::CompletedCount();
      leaves = pManager->_NumClovers;
      target = pManager->_D_ScoreToAchieve;
      startedAt = pNow;
    }
    if (started != pLoad) return false;
    const bool won = pManager->_PostGameSuccessContainer && pManager->_PostGameSuccessContainer->activeSelf();
    const bool lost = pManager->_GameOver && pManager->_PostGameContainer && pManager->_PostGameContainer->activeSelf();
    if (!won && !lost) return false;
    std::printf("game %d: completed clovers before %d, leaves %d, target %d, score %d, %s, %.1f s\n", pIndex,
                cloversBefore, leaves, target, pManager->_Score, won ? "won" : "lost", pNow - startedAt);
    std::fflush(stdout);
    reported = pLoad;
    return true;
  }
};

}  // namespace

int RunHeadless(const CommandLine& pOptions) {
  Log::SetPrintLevel(LogLevel::WARNING);  // information lines go to the trace; the console keeps the summaries
  SetUpStorage(pOptions);
  if (pOptions.seed) Random::SeedGame(*pOptions.seed);
  if (!pOptions.traceFile.empty() && !Trace::Open(pOptions.traceFile)) return 1;

  Engine engine(std::make_unique<HeadlessBackend>());
  std::unique_ptr<AutoplayBot> bot;
  if (pOptions.autoplay) {
    bot = std::make_unique<AutoplayBot>(pOptions.accuracy, pOptions.seed.value_or(1));
    engine.AddInputHook([&bot](Engine& pEngine) { bot->OnInput(pEngine); });
  }
  InstallPointerRouting(engine);
  engine.LoadScene(BuildGameScene);

  // Without the bot nobody starts a game: run for the time asked, ten simulated minutes by default.
  const double limit = pOptions.maxSeconds > 0 ? pOptions.maxSeconds : (pOptions.autoplay ? 0.0 : 600.0);
  GameWatch watch;
  int played = 0;
  int exitCode = 0;
  double lastEnd = 0;
  WeakRef<CloverManager> manager;
  while (!engine.QuitRequested()) {
    engine.Frame(HeadlessBackend::kDefaultStep);
    const double now = engine.clock().RealTime();
    if (!manager) manager.Reset(engine.scene().FindObjectOfType<CloverManager>());
    if (watch.Poll(manager.Get(), engine.scene().LoadCount(), now, played + 1)) {
      ++played;
      lastEnd = now;
      if (bot) bot->SetReplay(played < pOptions.games);
      if (played >= pOptions.games) break;
    }
    if (limit > 0 && now >= limit) break;
    if (pOptions.autoplay && now - lastEnd > kStuckSeconds) {
      std::fprintf(stderr, "error: no game ended within %.0f simulated seconds; stopping\n", kStuckSeconds);
      exitCode = 1;
      break;
    }
  }
  if (played == 0 && !pOptions.autoplay) std::printf("no game played (use --autoplay to let the bot play)\n");
  Trace::Close();
  return exitCode;
}

}  // namespace pebble
