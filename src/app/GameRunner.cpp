#include "app/GameRunner.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "app/KeyboardPlayer.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/audio/Resources.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/render/TextureLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "progress/SaveDataHandler.h"
#include "scene/GameScene.h"

namespace pebble {

namespace {

// A game that has not ended after this much simulated time means the bot is stuck: say so rather than spin.
constexpr double kStuckSeconds = 4 * 3600.0;

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

bool PrepareRun(const CommandLine& pOptions) {
  Log::SetPrintLevel(LogLevel::WARNING);  // information lines go to the trace; the console keeps the summaries
  if (!pOptions.dataDir.empty()) DataFolder::SetOverride(pOptions.dataDir);
  if (DataFolder::Ensure()) {
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>(DataFolder::Path(std::string(SettingsStore::FileName))));
  } else {
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
  }
  // The build puts the pack beside the executable; without one every resource is simply missing, which is silent.
  if (const auto exeFolder = ExecutableFolder(); !exeFolder.empty()) Resources::SetPackFolder(exeFolder / "assets");
  if (!pOptions.assetsDir.empty()) Resources::SetOverrideFolder(pOptions.assetsDir);
  // The atlases are the slowest thing the scene loads; decoding them now overlaps the window's set-up.
  PrefetchTextures({"Pictures/atlas1", "Pictures/atlas2"});
  if (pOptions.seed) Random::SeedGame(*pOptions.seed);
  CloverManager::PlayIntro = !pOptions.noIntro;
  return pOptions.traceFile.empty() || Trace::Open(pOptions.traceFile);
}

std::unique_ptr<AutoplayBot> StartGame(Engine& pEngine, const CommandLine& pOptions) {
  std::unique_ptr<AutoplayBot> bot;
  if (pOptions.autoplay) {
    bot = std::make_unique<AutoplayBot>(pOptions.accuracy, pOptions.seed.value_or(1));
    AutoplayBot* player = bot.get();
    pEngine.AddInputHook([player](Engine& pHooked) { player->OnInput(pHooked); });
  }
  KeyboardPlayer::Install(pEngine);
  InstallPointerRouting(pEngine);
  pEngine.LoadScene(BuildGameScene);
  return bot;
}

bool GameWatch::Poll(const CloverManager* pManager, uint64_t pLoad, double pNow, int pIndex) {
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

int RunHeadless(const CommandLine& pOptions) {
  SetTexturePixelsNeeded(false);  // nothing is drawn: the bot reads picture ids, the game the atlases' cell layout
  if (!PrepareRun(pOptions)) return 1;
  Engine engine(std::make_unique<HeadlessBackend>());
  const std::unique_ptr<AutoplayBot> bot = StartGame(engine, pOptions);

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
