#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Notices.h"
#include "platform/core/Trace.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "progress/SaveCodec.h"
#include "progress/SaveDataHandler.h"

namespace pebble {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::byte>;

// A temporary data folder, an in-memory settings store, and the error lines and save events logged meanwhile.
class SaveDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pebble-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _Dir = pattern;
    UseDataFolder(_Dir / "data");
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
    Notices::Reset();
    Log::SetListener([this](LogLevel pLevel, std::string_view pText) {
      if (pLevel == LogLevel::ERROR) _Errors.emplace_back(pText);
    });
    Trace::SetListener([this](std::string_view pLine) {
      if (pLine.find("\"event\":\"save\"") != std::string_view::npos) _Saves.emplace_back(pLine);
    });
  }
  void TearDown() override {
    Log::SetListener(nullptr);
    Trace::SetListener(nullptr);
    SaveDataHandler::ResetForTests();
    DataFolder::Unlock();
    DataFolder::ClearOverride();
    SettingsStore::SetCurrent(nullptr);
    std::error_code ec;
    fs::remove_all(_Dir, ec);
  }

  void UseDataFolder(const fs::path& pFolder) {
    DataFolder::SetOverride(pFolder);
    SaveDataHandler::ResetForTests();
  }
  fs::path SaveFile() const { return _Dir / "data" / SaveDataHandler::FILE_NAME; }
  static std::optional<SaveDataInfo> ReadBack(const fs::path& pFile) {
    std::optional<Bytes> bytes = ReadWholeFile(pFile, nullptr);
    return bytes ? SaveCodec::Decode(*bytes, nullptr) : std::nullopt;
  }
  static Bytes ReadBytes(const fs::path& pFile) { return ReadWholeFile(pFile, nullptr).value_or(Bytes{}); }
  static void WriteBytes(const fs::path& pFile, const Bytes& pBytes) {
    std::ofstream(pFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(pBytes.data()), static_cast<std::streamsize>(pBytes.size()));
  }
  // Every file in the save folder whose name starts with pPrefix.
  std::vector<fs::path> FilesStartingWith(const std::string& pPrefix) const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(SaveFile().parent_path())) {
      if (e.path().filename().string().rfind(pPrefix, 0) == 0) found.push_back(e.path());
    }
    return found;
  }

  static SaveDataInfo Defaults() {
    SaveDataInfo r;
    r.I_Clocks = 2;
    r.I_Fertilizers = 2;
    r.I_Storms = 3;
    r.VolumeBackground = 50;
    return r;
  }
  // No member at its default, extremes included.
  static SaveDataInfo Sample() {
    SaveDataInfo r;
    r.HighScore = 2147483647;
    r.I_Clocks = 4;
    r.I_Fertilizers = -3;
    r.I_Vitamins = 1;
    r.I_Storms = 9;
    r.PlayerXP = -2147483647 - 1;
    r.CompletedIndexes = {3, 0, 5};
    r.VolumeBackground = 73;
    r.Hash = {{"zeta", 7}, {"a", -1}, {"", 0}, {"quote\"d", 42}};
    return r;
  }

  fs::path _Dir;
  std::vector<std::string> _Errors;
  std::vector<std::string> _Saves;  // the trace's "save" events
};

TEST_F(SaveDataTest, MissingFileStartsANewPlayer) {
  SettingsStore::Current().SetInt("TUTORIAL_ACTIVE", 0);
  SettingsStore::Current().SetString("TUTORIAL_DATA", "1110111000");

  SaveDataHandler::LoadSettings();

  ASSERT_NE(SaveDataHandler::Data, nullptr);
  EXPECT_EQ(*SaveDataHandler::Data, Defaults());
  EXPECT_EQ(ReadBack(SaveFile()), Defaults());
  EXPECT_EQ(SettingsStore::Current().GetInt("TUTORIAL_ACTIVE", -1), 1);
  EXPECT_EQ(SettingsStore::Current().GetString("TUTORIAL_DATA"), "1110111000");
  EXPECT_EQ(SaveDataHandler::CompletedCount(), 0);
  EXPECT_EQ(_Saves.size(), 1u);
  EXPECT_TRUE(_Errors.empty());
}

TEST_F(SaveDataTest, EveryMemberSurvivesSaveAndLoad) {
  SaveDataHandler::LoadSettings();
  *SaveDataHandler::Data = Sample();
  SaveDataHandler::SaveSettings();
  SaveDataHandler::FinishSaving();

  EXPECT_EQ(ReadBytes(SaveFile()), SaveCodec::Encode(Sample()));
  ASSERT_EQ(_Saves.size(), 2u);
  const std::string& traced = _Saves.back();
  for (const char* part : {"\"HighScore\":2147483647", "\"I_Clocks\":4", "\"I_Fertilizers\":-3", "\"I_Vitamins\":1",
                           "\"I_Storms\":9", "\"PlayerXP\":-2147483648", "\"CompletedIndexes\":[3,0,5]",
                           "\"VolumeBackground\":73", "\"Hash\":{\"\":0,\"a\":-1,\"quote\\\"d\":42,\"zeta\":7}"}) {
    EXPECT_NE(traced.find(part), std::string::npos) << part << " in " << traced;
  }

  SaveDataHandler::ResetForTests();
  ASSERT_EQ(SaveDataHandler::Data, nullptr);
  SaveDataHandler::LoadSettings();
  ASSERT_NE(SaveDataHandler::Data, nullptr);
  EXPECT_EQ(*SaveDataHandler::Data, Sample());
  EXPECT_EQ(SaveDataHandler::CompletedCount(), 3);
  EXPECT_TRUE(_Errors.empty());
}

TEST_F(SaveDataTest, SecondSaveInARowWins) {
  SaveDataHandler::LoadSettings();
  SaveDataHandler::Data->I_Clocks = 7;
  SaveDataHandler::SaveSettings();
  SaveDataHandler::Data->CompletedIndexes.push_back(2);
  SaveDataHandler::SaveSettings();
  // The frame goes on while the worker writes: what it changes now is not in this write.
  SaveDataHandler::Data->I_Clocks = 8;
  SaveDataHandler::FinishSaving();

  EXPECT_FALSE(SaveDataHandler::_IsSaving);
  std::optional<SaveDataInfo> onDisk = ReadBack(SaveFile());
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->I_Clocks, 7);
  EXPECT_EQ(onDisk->CompletedIndexes, std::vector<int32_t>{2});
  EXPECT_EQ(_Saves.size(), 3u);
}

TEST_F(SaveDataTest, ResetSaveGameWritesTheDefaultsTwice) {
  SaveDataHandler::LoadSettings();
  *SaveDataHandler::Data = Sample();
  SaveDataHandler::SaveSettings();
  SettingsStore::Current().SetInt("TUTORIAL_ACTIVE", 0);
  SettingsStore::Current().SetString("TUTORIAL_DATA", "1111111111");
  _Saves.clear();

  SaveDataHandler::ResetSaveGame();
  SaveDataHandler::FinishSaving();

  EXPECT_EQ(*SaveDataHandler::Data, Defaults());
  EXPECT_EQ(ReadBack(SaveFile()), Defaults());
  ASSERT_EQ(_Saves.size(), 2u);
  EXPECT_EQ(_Saves[0].substr(_Saves[0].find("\"event\"")), _Saves[1].substr(_Saves[1].find("\"event\"")));
  EXPECT_NE(_Saves[0].find("\"I_Storms\":3"), std::string::npos);
  EXPECT_EQ(SettingsStore::Current().GetInt("TUTORIAL_ACTIVE", -1), 1);
  EXPECT_EQ(SettingsStore::Current().GetString("TUTORIAL_DATA"), "1111111111");
}

TEST_F(SaveDataTest, HashIntsAreSetInMemoryOnly) {
  SaveDataHandler::LoadSettings();

  EXPECT_EQ(SaveDataHandler::GetHashInt("k"), 0);
  EXPECT_EQ(_Errors, std::vector<std::string>{"k NOT PRESENT IN HASH"});
  SaveDataHandler::SetHashInt("k", 5);
  EXPECT_EQ(SaveDataHandler::GetHashInt("k"), 5);
  SaveDataHandler::SetHashInt("k", 7);
  EXPECT_EQ(SaveDataHandler::GetHashInt("k"), 7);
  EXPECT_EQ(SaveDataHandler::Data->Hash.size(), 1u);
  EXPECT_EQ(_Errors.size(), 1u);
  EXPECT_TRUE(ReadBack(SaveFile())->Hash.empty());  // no save until SaveSettings
}

// A data folder that cannot be created (its parent is a regular file): the game goes on in memory, the record in
// memory stays the player's at every scene start, the failure is said once, and the first save that works writes it.
TEST_F(SaveDataTest, UnusableDataFolderKeepsTheRecordInMemory) {
  const fs::path blocker = _Dir / "blocker";
  WriteBytes(blocker, Bytes(3, std::byte{'x'}));
  UseDataFolder(blocker / "data");

  SaveDataHandler::LoadSettings();
  ASSERT_NE(SaveDataHandler::Data, nullptr);
  EXPECT_EQ(*SaveDataHandler::Data, Defaults());
  ASSERT_EQ(_Errors.size(), 1u);
  EXPECT_NE(_Errors[0].find("Not a directory"), std::string::npos) << _Errors[0];

  for (int game = 0; game < 5; ++game) {
    SaveDataHandler::Data->CompletedIndexes.push_back(game);
    SaveDataHandler::SaveSettings();
    SaveDataHandler::LoadSettings();  // the next scene start
  }
  EXPECT_EQ(SaveDataHandler::CompletedCount(), 5);
  EXPECT_EQ(_Errors.size(), 1u) << "the same failure is said once a run";
  // And told once in the window.
  EXPECT_NE(Notices::Front().value_or("").find("can't be saved"), std::string::npos);
  Notices::Dismiss();
  EXPECT_FALSE(Notices::Front());
  EXPECT_FALSE(SaveDataHandler::_IsSaving);
  EXPECT_EQ(_Saves.size(), 6u) << "every save asked for is traced, written or not";

  // Once the folder can be made the next save goes through: nothing was left waiting.
  fs::remove(blocker);
  SaveDataHandler::SaveSettings();
  SaveDataHandler::FinishSaving();
  EXPECT_EQ(_Errors.size(), 1u);
  EXPECT_EQ(ReadBack(blocker / "data" / SaveDataHandler::FILE_NAME), *SaveDataHandler::Data);
  // A different failure later is said again.
  fs::remove_all(blocker);
  WriteBytes(blocker, Bytes(3, std::byte{'x'}));
  SaveDataHandler::SaveSettings();
  SaveDataHandler::FinishSaving();
  EXPECT_EQ(_Errors.size(), 2u);
}

// A full disk, simulated with a file-size limit: the write fails part-way and the old file stays whole.
TEST_F(SaveDataTest, FailedWriteLeavesTheOldFile) {
  SaveDataHandler::LoadSettings();
  SaveDataHandler::Data->I_Clocks = 9;
  SaveDataHandler::SaveSettings();
  SaveDataHandler::FinishSaving();
  const Bytes before = ReadBytes(SaveFile());

  SaveDataHandler::Data->CompletedIndexes.assign(100000, 4);  // 400 KB, past the limit below
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  SaveDataHandler::SaveSettings();
  // The worker says nothing itself: its failure is logged on this thread once the write has ended.
  EXPECT_TRUE(_Errors.empty());
  SaveDataHandler::FinishSaving();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  ASSERT_EQ(_Errors.size(), 1u);
  EXPECT_NE(_Errors[0].find("Cannot save the player record"), std::string::npos);
  EXPECT_NE(_Errors[0].find("File too large"), std::string::npos) << _Errors[0];
  EXPECT_EQ(ReadBytes(SaveFile()), before);
  EXPECT_TRUE(FilesStartingWith(".").empty()) << "temporary file left behind";
  EXPECT_FALSE(SaveDataHandler::_IsSaving);

  SaveDataHandler::SaveSettings();
  SaveDataHandler::FinishSaving();
  EXPECT_EQ(ReadBack(SaveFile()), *SaveDataHandler::Data);
}

// The offset of the u32 that follows a member's name and type tag.
size_t ValueOffset(const Bytes& pBytes, std::string_view pMember) {
  std::string_view all(reinterpret_cast<const char*>(pBytes.data()), pBytes.size());
  size_t at = all.find(pMember);
  EXPECT_NE(at, std::string_view::npos);
  return at + pMember.size() + 1;
}
void PutU32(Bytes& pBytes, size_t pAt, uint32_t pValue) {
  for (int i = 0; i < 4; ++i) pBytes[pAt + i] = static_cast<std::byte>(pValue >> (8 * i));
}
// A new checksum, so the damage is caught by the check it aims at rather than by the checksum.
void Reseal(Bytes& pBytes) {
  pBytes.resize(pBytes.size() - 4);
  uint32_t crc = SaveCodec::Crc32(pBytes);
  pBytes.resize(pBytes.size() + 4);
  PutU32(pBytes, pBytes.size() - 4, crc);
}

TEST_F(SaveDataTest, UndecodableFileIsKeptAsideAndANewPlayerStarts) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
  };
  const std::vector<Case> cases = {
      {"truncated", [](Bytes& b) { b.resize(b.size() / 2); }},
      {"empty", [](Bytes& b) { b.clear(); }},
      {"flipped bit", [](Bytes& b) { b[b.size() / 2] ^= std::byte{0x10}; }},
      {"wrong magic",
       [](Bytes& b) {
         b[3] = std::byte{'X'};
         Reseal(b);
       }},
      {"wrong version",
       [](Bytes& b) {
         b[4] = std::byte{2};
         Reseal(b);
       }},
      {"renamed member",
       [](Bytes& b) {
         b[ValueOffset(b, "I_Storms") - 2] = std::byte{'x'};
         Reseal(b);
       }},
      {"wrong type tag",
       [](Bytes& b) {
         b[ValueOffset(b, "VolumeBackground") - 1] = std::byte{2};
         Reseal(b);
       }},
      {"list length huge",
       [](Bytes& b) {
         PutU32(b, ValueOffset(b, "CompletedIndexes"), 0x40000000);
         Reseal(b);
       }},
      {"table length huge",
       [](Bytes& b) {
         PutU32(b, ValueOffset(b, "Hash"), 0xFFFFFFFF);
         Reseal(b);
       }},
      {"trailing garbage",
       [](Bytes& b) {
         b.insert(b.end() - 4, 3, std::byte{0});
         Reseal(b);
       }},
      {"garbage after the checksum", [](Bytes& b) { b.push_back(std::byte{0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(SaveFile().parent_path());
    fs::create_directories(SaveFile().parent_path());
    Bytes damaged = SaveCodec::Encode(Sample());
    c.damage(damaged);
    WriteBytes(SaveFile(), damaged);
    SaveDataHandler::ResetForTests();
    _Errors.clear();
    Notices::Reset();

    SaveDataHandler::LoadSettings();
    SaveDataHandler::FinishSaving();
    EXPECT_NE(Notices::Front().value_or("").find("kept aside"), std::string::npos);

    ASSERT_NE(SaveDataHandler::Data, nullptr);
    EXPECT_EQ(*SaveDataHandler::Data, Defaults());
    EXPECT_EQ(ReadBack(SaveFile()), Defaults());
    ASSERT_EQ(_Errors.size(), 1u);
    EXPECT_NE(_Errors[0].find("Cannot read the player record"), std::string::npos) << _Errors[0];
    std::vector<fs::path> kept = FilesStartingWith("savedata2.bytes.unreadable-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), damaged);
  }
}

TEST_F(SaveDataTest, KeptCopiesNeverReplaceEachOther) {
  fs::create_directories(SaveFile().parent_path());
  const Bytes first(10, std::byte{1}), second(20, std::byte{2});
  for (const Bytes* bad : {&first, &second}) {
    SaveDataHandler::ResetForTests();  // the last load's new record is written before the next bad file goes down
    WriteBytes(SaveFile(), *bad);
    SaveDataHandler::LoadSettings();
  }
  std::vector<fs::path> kept = FilesStartingWith("savedata2.bytes.unreadable-");
  ASSERT_EQ(kept.size(), 2u);
  std::vector<Bytes> contents = {ReadBytes(kept[0]), ReadBytes(kept[1])};
  EXPECT_TRUE((contents == std::vector<Bytes>{first, second}) || (contents == std::vector<Bytes>{second, first}));
}

// A process killed at random moments while it saves leaves the whole old record or the whole new one.
TEST_F(SaveDataTest, KilledWhileSavingLeavesAWholeRecord) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer cannot start threads in a child forked from a threaded process";
#endif
  SaveDataInfo a = Sample();
  a.CompletedIndexes.assign(20000, 1);
  SaveDataInfo b = Defaults();
  b.CompletedIndexes.assign(30000, 2);
  b.Hash = {{"b", 2}};
  SaveDataHandler::LoadSettings();
  *SaveDataHandler::Data = a;
  SaveDataHandler::SaveSettings();
  SaveDataHandler::FinishSaving();  // a child forked mid-write would wait for a worker it does not have

  std::mt19937 random(20240611);
  int sawB = 0;
  for (int round = 0; round < 50; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      Log::SetListener(nullptr);
      Trace::SetListener(nullptr);
      for (uint64_t i = 0;; ++i) {
        *SaveDataHandler::Data = i % 2 == 0 ? b : a;
        SaveDataHandler::SaveSettings();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(300 + random() % 8000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    std::optional<SaveDataInfo> onDisk = ReadBack(SaveFile());
    ASSERT_TRUE(onDisk) << "round " << round << ": the file does not decode";
    ASSERT_TRUE(*onDisk == a || *onDisk == b) << "round " << round;
    sawB += *onDisk == b;
  }
  EXPECT_GT(sawB, 0) << "the children never finished a save";

  // The next start sweeps up the temporary files the killed saves left.
  ASSERT_EQ(DataFolder::Lock(nullptr), DataFolder::LockResult::TAKEN);
  SaveDataHandler::LoadSettings();
  for (const auto& e : std::filesystem::directory_iterator(SaveFile().parent_path())) {
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
}

// Another copy's save in progress looks like litter; only the holder of the folder's lock may sweep.
TEST_F(SaveDataTest, TemporaryFilesAreSweptOnlyUnderTheLock) {
  fs::create_directories(SaveFile().parent_path());
  const fs::path other = SaveFile().parent_path() / ".savedata2.bytes.tmp-99999-0";
  WriteBytes(other, Bytes(5, std::byte{1}));

  SaveDataHandler::LoadSettings();
  EXPECT_TRUE(fs::exists(other)) << "swept without the lock";

  ASSERT_EQ(DataFolder::Lock(nullptr), DataFolder::LockResult::TAKEN);
  SaveDataHandler::ResetForTests();
  SaveDataHandler::LoadSettings();
  EXPECT_FALSE(fs::exists(other));
}

// A file that cannot be read is not a damaged one: it is never moved or written over during the run, the player
// plays from a new record in memory, kept at every scene start, and one error names the file and the reason.
TEST_F(SaveDataTest, UnreadableFileIsLeftAloneAndTheRunGoesOnInMemory) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"an I/O error", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }, "Input/output error"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "pipe"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "device"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "folder"},
      {"over the size limit",
       [](const fs::path& p) {
         std::ofstream(p).close();
         fs::resize_file(p, SaveDataHandler::kMaxFileBytes + 1);
       },
       "larger than"},
      {"permission denied",
       [](const fs::path& p) {
         WriteBytes(p, SaveCodec::Encode(Sample()));
         fs::permissions(p, fs::perms::none);
       },
       "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "permission denied" && geteuid() == 0) continue;  // root reads it anyway
    fs::remove_all(SaveFile().parent_path());
    fs::create_directories(SaveFile().parent_path());
    c.make(SaveFile());
    const fs::file_status before = fs::symlink_status(SaveFile());
    const auto sizeBefore = fs::is_regular_file(before) ? fs::file_size(SaveFile()) : 0;
    SaveDataHandler::ResetForTests();
    _Errors.clear();

    SaveDataHandler::LoadSettings();
    ASSERT_NE(SaveDataHandler::Data, nullptr);
    EXPECT_EQ(*SaveDataHandler::Data, Defaults());
    SaveDataHandler::Data->CompletedIndexes.push_back(1);
    SaveDataHandler::SaveSettings();
    SaveDataHandler::LoadSettings();  // the next scene start
    EXPECT_EQ(SaveDataHandler::CompletedCount(), 1) << "the game's progress was dropped";

    ASSERT_EQ(_Errors.size(), 1u);
    EXPECT_NE(_Errors[0].find(SaveFile().string()), std::string::npos) << _Errors[0];
    EXPECT_NE(_Errors[0].find(c.reason), std::string::npos) << _Errors[0];
    EXPECT_EQ(fs::symlink_status(SaveFile()).type(), before.type());
    if (fs::is_regular_file(before)) {
      EXPECT_EQ(fs::file_size(SaveFile()), sizeBefore);
    }
    EXPECT_TRUE(FilesStartingWith("savedata2.bytes.").empty()) << "moved aside";
    EXPECT_TRUE(_Saves.empty());
    std::error_code ec;
    if (!fs::is_symlink(SaveFile())) fs::permissions(SaveFile(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
}

// A damaged record whose copy cannot be kept (here every name for a kept copy is taken) is its only copy: never
// replaced; the run goes on in memory and says so.
TEST_F(SaveDataTest, DamagedFileThatCannotBeKeptAsideIsNeverReplaced) {
  fs::create_directories(SaveFile().parent_path());
  const Bytes damaged(40, std::byte{7});
  WriteBytes(SaveFile(), damaged);
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t < now + 3; ++t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = SaveFile().string() + ".unreadable-" + stamp;
    for (int n = 1; n <= SaveDataHandler::kMaxKeptCopies; ++n) {
      std::ofstream(n == 1 ? base : base + "-" + std::to_string(n)).close();
    }
  }

  SaveDataHandler::LoadSettings();
  SaveDataHandler::Data->I_Clocks = 6;
  SaveDataHandler::SaveSettings();
  SaveDataHandler::LoadSettings();

  EXPECT_EQ(ReadBytes(SaveFile()), damaged);
  EXPECT_EQ(SaveDataHandler::Data->I_Clocks, 6);
  ASSERT_EQ(_Errors.size(), 1u);
  EXPECT_NE(_Errors[0].find("used up"), std::string::npos) << _Errors[0];
  EXPECT_NE(Notices::Front().value_or("").find("until you quit"), std::string::npos);
  EXPECT_NE(_Errors[0].find("in memory"), std::string::npos) << _Errors[0];
}

// The player keeps the record elsewhere through a link: saves replace the link's target, atomically, in the
// target's folder, and the link stays a link. A dangling link names where the record goes.
TEST_F(SaveDataTest, SaveFileThatIsALinkIsWrittenThrough) {
  fs::create_directories(SaveFile().parent_path());
  const fs::path elsewhere = _Dir / "elsewhere";
  fs::create_directories(elsewhere);
  for (bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling" : "to a record");
    fs::remove(SaveFile());
    fs::remove(elsewhere / "record.bytes");
    if (!dangling) WriteBytes(elsewhere / "record.bytes", SaveCodec::Encode(Sample()));
    fs::create_symlink("../elsewhere/record.bytes", SaveFile());
    SaveDataHandler::ResetForTests();

    SaveDataHandler::LoadSettings();
    EXPECT_EQ(*SaveDataHandler::Data, dangling ? Defaults() : Sample());
    SaveDataHandler::Data->I_Vitamins = 11;
    SaveDataHandler::SaveSettings();
    SaveDataHandler::FinishSaving();

    EXPECT_TRUE(fs::is_symlink(SaveFile()));
    std::optional<SaveDataInfo> target = ReadBack(elsewhere / "record.bytes");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->I_Vitamins, 11);
    EXPECT_EQ(FilesStartingWith(".").size(), 0u);
    EXPECT_TRUE(_Errors.empty()) << _Errors[0];
  }
}

// Counts stop at their maximum instead of overflowing, and a stored count above it (another build, an edited file)
// reads as the maximum.
TEST_F(SaveDataTest, ItemCountsStopAtTheirMaximum) {
  constexpr int32_t kMax = SaveDataHandler::kMaxItemCount;
  const int32_t sums[][3] = {{2, 3, 5}, {kMax - 1, 3, kMax}, {kMax, 1, kMax}, {2147483647, 3, kMax}, {-3, 1, -2}};
  for (const auto& [count, amount, sum] : sums) EXPECT_EQ(SaveDataHandler::AddItems(count, amount), sum) << count;

  SaveDataInfo stored = Sample();
  stored.I_Clocks = 2147483647;
  stored.I_Storms = kMax + 1;
  fs::create_directories(SaveFile().parent_path());
  WriteBytes(SaveFile(), SaveCodec::Encode(stored));
  SaveDataHandler::LoadSettings();
  EXPECT_EQ(SaveDataHandler::Data->I_Clocks, kMax);
  EXPECT_EQ(SaveDataHandler::Data->I_Storms, kMax);
  EXPECT_EQ(SaveDataHandler::Data->I_Vitamins, 1);
  EXPECT_TRUE(_Errors.empty());
}

// The record never grows past what its reader takes: completed clovers stop at their maximum, and a record that
// would still be too large (a huge table read from elsewhere) is not written, so the file on disk stays readable.
TEST_F(SaveDataTest, TheGameNeverWritesARecordItCannotRead) {
  constexpr size_t kMax = SaveDataHandler::kMaxCompletedClovers;
  SaveDataHandler::LoadSettings();
  SaveDataHandler::Data->CompletedIndexes.assign(kMax - 1, 3);
  SaveDataHandler::AddCompletedClover(4);
  SaveDataHandler::AddCompletedClover(5);
  EXPECT_EQ(SaveDataHandler::CompletedCount(), static_cast<int>(kMax));
  EXPECT_EQ(SaveDataHandler::Data->CompletedIndexes.back(), 4);
  SaveDataHandler::SaveSettings();
  SaveDataHandler::FinishSaving();
  EXPECT_LE(fs::file_size(SaveFile()), SaveDataHandler::kMaxFileBytes);

  // 4,194,304 clovers take the record past 16 MB: the save fails with one line and the last good file stays.
  SaveDataHandler::Data->CompletedIndexes.assign(4'194'304, 1);
  SaveDataHandler::SaveSettings();
  SaveDataHandler::FinishSaving();
  ASSERT_EQ(_Errors.size(), 1u);
  EXPECT_NE(_Errors[0].find("over the limit"), std::string::npos) << _Errors[0];
  SaveDataHandler::ResetForTests();
  SaveDataHandler::LoadSettings();
  EXPECT_EQ(SaveDataHandler::CompletedCount(), static_cast<int>(kMax));
  EXPECT_EQ(_Errors.size(), 1u);
}

// The lock guards the file at its name: once pebbleton.lock is removed or replaced, or the whole folder is, another
// copy can take the folder. This copy then says so once (log and window), saves and sweeps nothing more there, and
// keeps its run in memory, even when the name comes back.
TEST_F(SaveDataTest, ALostLockStopsSavingAndSweeping) {
  const fs::path folder = SaveFile().parent_path();
  const fs::path lock = folder / DataFolder::LOCK_FILE_NAME;
  const std::pair<const char*, std::function<void()>> faults[] = {
      {"lock removed", [&] { fs::remove(lock); }},
      {"lock replaced", [&] { WriteBytes(folder / "new.lock", {}), fs::rename(folder / "new.lock", lock); }},
      {"folder removed", [&] { fs::remove_all(folder); }},
  };
  for (const auto& [name, fault] : faults) {
    SCOPED_TRACE(name);
    fs::create_directories(folder);
    ASSERT_EQ(DataFolder::Lock(nullptr), DataFolder::LockResult::TAKEN);
    EXPECT_EQ(DataFolder::CheckLock(), DataFolder::LockState::HELD);
    SaveDataHandler::LoadSettings();
    SaveDataHandler::FinishSaving();

    fault();
    EXPECT_EQ(DataFolder::CheckLock(), DataFolder::LockState::LOST);
    // Another copy takes the folder: its own lock, its record, its save in progress.
    fs::create_directories(folder);
    WriteBytes(lock, {});
    WriteBytes(SaveFile(), SaveCodec::Encode(Sample()));
    const fs::path theirs = folder / ".savedata2.bytes.tmp-99999-0";
    WriteBytes(theirs, Bytes(5, std::byte{1}));
    EXPECT_EQ(DataFolder::CheckLock(), DataFolder::LockState::LOST) << "a new file at the name is not ours";

    for (int i = 1; i <= 3; ++i) {
      SaveDataHandler::LoadSettings();  // a scene start, which sweeps under a held lock
      SaveDataHandler::Data->CompletedIndexes.push_back(i);
      SaveDataHandler::SaveSettings();
    }
    SaveDataHandler::FinishSaving();
    EXPECT_EQ(ReadBack(SaveFile()), Sample());
    EXPECT_TRUE(fs::exists(theirs));
    EXPECT_EQ(SaveDataHandler::CompletedCount(), 3) << "the run goes on from memory";
    ASSERT_EQ(_Errors.size(), 1u);
    EXPECT_NE(_Errors[0].find(lock.string() + " was removed or replaced"), std::string::npos) << _Errors[0];
    EXPECT_NE(Notices::Front().value_or("").find("stopped saving"), std::string::npos);

    SaveDataHandler::ResetForTests();
    DataFolder::Unlock();
    Notices::Reset();
    _Errors.clear();
    fs::remove_all(folder);
  }
}

}  // namespace
}  // namespace pebble
