#include "app/GameRunner.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/AutoplayBot.h"
#include "app/KeyboardPlayer.h"
#include "app/StopSignals.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/core/Log.h"
#include "platform/core/Memory.h"
#include "platform/core/Printable.h"
#include "platform/core/Trace.h"
#include "platform/render/TextureLoader.h"
#include "platform/services/LocalGameService.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "progress/SaveDataHandler.h"
#include "scene/GameScene.h"
#include "scene/SceneTextures.h"

namespace pebble {

namespace {

// A game that has not ended after this much simulated time means the bot is stuck: say so rather than spin.
constexpr double kStuckSeconds = 4 * 3600.0;

std::filesystem::path& TheThrowaway() {
  static std::filesystem::path folder;
  return folder;
}

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

Prepared PrepareRun(CommandLine& pOptions) {
  Log::SetPrintLevel(pOptions.verbose ? LogLevel::INFO : LogLevel::ERROR);
  if (!pOptions.dataDir.empty()) {
    DataFolder::SetOverride(pOptions.dataDir);
  } else if (!pOptions.screenshotFile.empty()) {
    // A screenshot is a look at the game, not a game of the player's: it must not touch their record.
    std::string pattern = (std::filesystem::temp_directory_path() / "pebbleton-screenshot-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      return {1, "cannot make a throwaway data folder " + pattern + ": " + std::strerror(errno)};
    TheThrowaway() = pattern;
    DataFolder::SetOverride(pattern);
  }
  const bool haveFolder = DataFolder::Ensure();
  std::string lockError;
  // Before the log file, whose previous copy belongs to the copy that holds the lock.
  const DataFolder::LockResult lock = haveFolder ? DataFolder::Lock(&lockError) : DataFolder::LockResult::TAKEN;
  if (lock == DataFolder::LockResult::HELD_ELSEWHERE) {
    return {1, "another copy of the game is running on the data folder " + DataFolder::Root().string() +
                   " (use --data-dir for another folder)"};
  }
  if (const std::filesystem::path logFolder = DataFolder::StateRoot(); !logFolder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(logFolder, ec);
    std::string why;
    if (!Log::OpenFile(logFolder / kLogFileName, &why)) std::fprintf(stderr, "pebbleton: %s\n", Printable(why).c_str());
  }
  if (lock == DataFolder::LockResult::UNAVAILABLE) Log::Warning("Running without the data folder's lock: " + lockError);
  if (!pOptions.traceFile.empty() && !Trace::Open(pOptions.traceFile)) return {1, {}};  // said when the run ends

  // Without --seed every run plays new turns; the seed is logged and traced so any run can be played again.
  // The same line either way, so a replay's trace matches its original byte for byte.
  // 53 bits: every JSON reader holds the traced number exactly.
  if (!pOptions.seed) {
    std::random_device entropy;
    pOptions.seed = ((static_cast<uint64_t>(entropy()) << 32) | entropy()) & ((uint64_t{1} << 53) - 1);
  }
  const std::string seed = std::to_string(*pOptions.seed);
  Log::Info("Seed " + seed + " (play this run again with --seed " + seed + ")");
  if (Trace::Enabled()) Trace::Event("seed").Json("seed", seed).Emit();

  if (haveFolder) {
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>(DataFolder::Path(std::string(SettingsStore::FileName))));
  } else {
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
  }
  // The build puts the pack beside the executable; without one every resource is simply missing, which is silent.
  if (const auto exeFolder = ExecutableFolder(); !exeFolder.empty()) Assets::SetPackFolder(exeFolder / "assets");
  if (!pOptions.assetsDir.empty()) Assets::SetOverrideFolder(pOptions.assetsDir);
  ReturnBigBlocksWhenFreed();  // before the workers below: a renderer gives pictures back once they are uploaded
  // The atlases are the slowest thing the scene loads; decoding them now overlaps the window's set-up.
  PrefetchTextures({SceneTextures::kPicturePaths.begin(), SceneTextures::kPicturePaths.end()});
  CloverManager::PlayIntro = !pOptions.noIntro;
  return {};
}

int FinishRun(int pExitCode) {
  SaveDataHandler::FinishSaving();  // the last write ends whole, and a failure of it is logged
  // The stores write what is still pending (a bounded wait) and say how it went while the log is open.
  LocalGameService::Shutdown();
  SettingsStore::SetCurrent(nullptr);
  if (!Trace::Close()) {
    std::fprintf(stderr, "pebbleton: %s\n", Printable(Trace::WriteError()).c_str());
    if (pExitCode == 0) pExitCode = 1;
  }
  Log::CloseFile();
  if (!TheThrowaway().empty()) {
    std::error_code ec;
    std::filesystem::remove_all(TheThrowaway(), ec);
    TheThrowaway().clear();
  }
  if (StopRequested() && pExitCode == 0) pExitCode = 128 + StopSignal();
  return pExitCode;
}

std::unique_ptr<AutoplayBot> StartGame(Engine& pEngine, const CommandLine& pOptions) {
  pEngine.random().Seed(pOptions.seed.value_or(0));  // PrepareRun chose one
  std::unique_ptr<AutoplayBot> bot;
  if (pOptions.autoplay) {
    bot = std::make_unique<AutoplayBot>(pOptions.accuracy, pOptions.seed.value_or(1));
    bot->SetUseItems(pOptions.useItems);
    AutoplayBot* player = bot.get();
    pEngine.AddInputHook([player](Engine& pHooked) { player->OnInput(pHooked); });
  }
  KeyboardPlayer::Install(pEngine);
  InstallPointerRouting(pEngine);
  if (pOptions.stats) pEngine.EnableFrameStats();
  pEngine.LoadScene(BuildGameScene);
  return bot;
}

void ReportFrameStats(const Engine& pEngine) {
  const FrameStats* stats = pEngine.frameStats();
  if (!stats) return;
  const FrameStats::Summary summary = stats->Summarize();
  std::fputs(FrameStats::Format(summary).c_str(), stdout);
  std::fflush(stdout);
  FrameStats::EmitTrace(summary);
}

void GameWatch::Print(int pIndex, int pScore, const char* pHow, double pLength) const {
  std::printf("game %d: completed clovers before %d, leaves %d, target %d, score %d, %s, %.1f s\n", pIndex,
              cloversBefore, leaves, target, pScore, pHow, pLength);
  std::fflush(stdout);
}

bool GameWatch::PrintLost(int pIndex) {
  Print(pIndex, lostScore, "lost", lostAt - startedAt);
  lostWaiting = false;
  reported = started;
  return true;
}

bool GameWatch::Poll(const CloverManager* pManager, uint64_t pLoad, double pNow, int pIndex, bool pMayContinue) {
  // Retry or the menu reloaded the scene: the game left on its time-up screen is over.
  if (lostWaiting && pLoad != started) return PrintLost(pIndex);
  if (!pManager || pLoad == reported) return false;
  if (started != pLoad && pManager->_GameStarted) {
    started = pLoad;
    cloversBefore = SaveDataHandler::CompletedCount();
    leaves = pManager->_NumClovers;
    target = pManager->_D_ScoreToAchieve;
    startedAt = pNow;
  }
  if (started != pLoad) return false;
  if (lostWaiting && !pManager->_GameOver) lostWaiting = false;  // a time clock continued it
  const bool won = pManager->ui._PostGameSuccessContainer && pManager->ui._PostGameSuccessContainer->activeSelf();
  const bool lost =
      pManager->_GameOver && pManager->ui._PostGameContainer && pManager->ui._PostGameContainer->activeSelf();
  if (won) {
    Print(pIndex, pManager->_Score, "won", pNow - startedAt);
    reported = pLoad;
    return true;
  }
  if (lost && !lostWaiting) {
    lostWaiting = true;
    lostScore = pManager->_Score;
    lostAt = pNow;
  }
  return lostWaiting && !pMayContinue && PrintLost(pIndex);
}

bool GameWatch::Finish(int pIndex) { return lostWaiting && PrintLost(pIndex); }

int RunHeadless(CommandLine pOptions) {
  SetTexturePixelsNeeded(false);  // nothing is drawn: the bot reads picture ids, the game the atlases' cell layout
  if (const Prepared prepared = PrepareRun(pOptions); prepared.exitCode) {
    if (!prepared.error.empty()) std::fprintf(stderr, "pebbleton: %s\n", Printable(prepared.error).c_str());
    return FinishRun(prepared.exitCode);
  }
  Engine engine(std::make_unique<HeadlessBackend>());
  const std::unique_ptr<AutoplayBot> bot = StartGame(engine, pOptions);

  // Without the bot nobody starts a game: run for the time asked, ten simulated minutes by default.
  const double limit = pOptions.maxSeconds > 0 ? pOptions.maxSeconds : (pOptions.autoplay ? 0.0 : 600.0);
  GameWatch watch;
  int played = 0;
  int exitCode = 0;
  double lastEnd = 0;
  WeakRef<CloverManager> manager;
  while (!engine.QuitRequested() && !StopRequested() && Trace::WriteError().empty()) {
    engine.Frame(HeadlessBackend::kDefaultStep);
    const double now = engine.clock().RealTime();
    if (!manager) manager.Reset(engine.scene().FindObjectOfType<CloverManager>());
    const bool mayContinue = !bot || !manager || bot->WillContinue(*manager.Get());
    if (watch.Poll(manager.Get(), engine.scene().LoadCount(), now, played + 1, mayContinue)) {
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
  if (watch.Finish(played + 1)) ++played;
  if (played == 0 && !pOptions.autoplay && !StopRequested()) {
    std::printf("no game played (use --autoplay to let the bot play)\n");
  }
  ReportFrameStats(engine);
  return FinishRun(exitCode);
}

}  // namespace pebble
