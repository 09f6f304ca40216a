// Saving a typical player record against the least a crash-safe replacement costs: write, fsync, rename.
//
// All run in real time (the save's work happens on its worker thread), in the same kind of folder, side by side.
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=N: disk timings drift.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "progress/SaveCodec.h"
#include "progress/SaveDataHandler.h"

namespace {

namespace fs = std::filesystem;
using namespace pebble;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "pebble-save-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) _Path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!_Path.empty()) fs::remove_all(_Path, ec);
  }
  const fs::path& path() const { return _Path; }

 private:
  fs::path _Path;
};

// A player some way into the game: 20 completed clovers.
SaveDataInfo TypicalRecord() {
  SaveDataInfo r;
  r.I_Clocks = 3;
  r.I_Fertilizers = 1;
  r.I_Vitamins = 2;
  r.I_Storms = 4;
  r.VolumeBackground = 60;
  for (int i = 0; i < 20; ++i) r.CompletedIndexes.push_back(i % 6);
  return r;
}

// The least of the repetitions: the disk's own noise only ever adds time.
double Least(const std::vector<double>& pValues) { return *std::min_element(pValues.begin(), pValues.end()); }

void BM_SaveSettings(benchmark::State& state) {
  TempFolder folder;
  DataFolder::SetOverride(folder.path());
  SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
  SaveDataHandler::ResetForTests();
  SaveDataHandler::LoadSettings();
  *SaveDataHandler::Data = TypicalRecord();
  for (auto _ : state) {
    SaveDataHandler::SaveSettings();
    SaveDataHandler::FinishSaving();  // the whole write, as the next save or load would wait for it
  }
  state.counters["bytes"] = static_cast<double>(SaveCodec::Encode(*SaveDataHandler::Data).size());
  SaveDataHandler::ResetForTests();
  SettingsStore::SetCurrent(nullptr);
  DataFolder::ClearOverride();
}
BENCHMARK(BM_SaveSettings)->UseRealTime()->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);

// What the frame thread spends on a save when no earlier write is in flight: the copy, the trace and the thread start.
void BM_SaveSettingsOnTheFrameThread(benchmark::State& state) {
  TempFolder folder;
  DataFolder::SetOverride(folder.path());
  SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
  SaveDataHandler::ResetForTests();
  SaveDataHandler::LoadSettings();
  *SaveDataHandler::Data = TypicalRecord();
  for (auto _ : state) {
    SaveDataHandler::SaveSettings();
    state.PauseTiming();
    SaveDataHandler::FinishSaving();
    state.ResumeTiming();
  }
  SaveDataHandler::ResetForTests();
  SettingsStore::SetCurrent(nullptr);
  DataFolder::ClearOverride();
}
BENCHMARK(BM_SaveSettingsOnTheFrameThread)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);

// The same bytes, already encoded, on the calling thread and without checks. pFlushFolder adds the folder
// flush that WriteFileAtomically makes after the rename (it makes the rename itself survive a power loss).
void PlainPosixReplace(benchmark::State& state, bool pFlushFolder) {
  TempFolder folder;
  const std::vector<std::byte> bytes = SaveCodec::Encode(TypicalRecord());
  const std::string temp = (folder.path() / ".savedata2.bytes.tmp").string();
  const std::string target = (folder.path() / "savedata2.bytes").string();
  for (auto _ : state) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0 ||
        ::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
      state.SkipWithError("plain write failed");
      break;
    }
    if (pFlushFolder) {
      int dirFd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dirFd < 0 || ::fsync(dirFd) != 0) {
        state.SkipWithError("folder flush failed");
        break;
      }
      ::close(dirFd);
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
void BM_PlainPosixReplace(benchmark::State& state) { PlainPosixReplace(state, false); }
void BM_PlainPosixReplaceAndFolderFlush(benchmark::State& state) { PlainPosixReplace(state, true); }
BENCHMARK(BM_PlainPosixReplace)->UseRealTime()->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_PlainPosixReplaceAndFolderFlush)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);

}  // namespace

BENCHMARK_MAIN();
