// What the stores cost the frame thread: a settings write as the game makes it (handed to the worker) against the
// same write waited for, and opening the service's database (the check, then every row read) by its size.
//
// Real time throughout (the writes happen on the worker). Disk timings drift: run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=N.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/WorkerQueue.h"
#include "platform/services/LocalGameService.h"
#include "platform/storage/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using namespace pebble;

struct TempFolder {
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "pebble-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// pWait: the frame waits for each write to reach the disk, as every write did before the worker took them.
void SettingsWrite(benchmark::State& state, bool pWait) {
  TempFolder folder;
  auto queue = std::make_shared<WorkerQueue>(WorkerQueue::Mode::THREAD);
  SettingsStore store(folder.path / "settings.db", queue);
  int value = 0;
  for (auto _ : state) {
    store.SetInt("MUSIC_VOLUME", ++value % 100);
    if (pWait) store.WaitForWrites();
  }
  store.WaitForWrites();
}
void BM_SettingsWriteOnTheFrame(benchmark::State& state) { SettingsWrite(state, false); }
void BM_SettingsWriteWaitedFor(benchmark::State& state) { SettingsWrite(state, true); }
BENCHMARK(BM_SettingsWriteOnTheFrame)->UseRealTime();
BENCHMARK(BM_SettingsWriteWaitedFor)->UseRealTime();

void BM_ServiceOpen(benchmark::State& state) {
  TempFolder folder;
  const fs::path path = folder.path / "services.db";
  LocalGameService(path).Open();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  const std::string fill = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                           std::to_string(state.range(0)) +
                           ") INSERT INTO scores SELECT 'leaderboard_completed_clovers', x, 1700000000 FROM c;"
                           "INSERT INTO analytics SELECT 'game_started', NULL, 1700000000 FROM scores";
  sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  for (auto _ : state) {
    LocalGameService service(path);
    service.Open();
    benchmark::DoNotOptimize(service.Best("leaderboard_completed_clovers"));
  }
}
BENCHMARK(BM_ServiceOpen)->Arg(100)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
