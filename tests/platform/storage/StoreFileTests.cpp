// The stores' files under faults: damaged, foreign, locked by another program, and work that would never end.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Notices.h"
#include "platform/core/WorkerQueue.h"
#include "platform/services/LocalGameService.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeepAside.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoreFile.h"

namespace pebble {
namespace {

namespace fs = std::filesystem;

void Sql(const fs::path& pPath, const char* pSql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(pPath.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, pSql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pebble-stores-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _Dir = pattern;
    Notices::Reset();
    Log::SetListener([this](LogLevel pLevel, std::string_view pText) {
      if (pLevel == LogLevel::ERROR) _Errors.emplace_back(pText);
    });
  }
  void TearDown() override {
    Log::SetListener(nullptr);
    Notices::Reset();
    std::error_code ec;
    fs::remove_all(_Dir, ec);
  }
  static std::string Read(const fs::path& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const fs::path& pPath, const std::string& pBytes) {
    std::ofstream(pPath, std::ios::binary | std::ios::trunc) << pBytes;
  }
  std::vector<fs::path> Kept(const std::string& pName) const {
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(_Dir)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(pName + ".unreadable-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos) {
        kept.push_back(e.path());
      }
    }
    return kept;
  }

  fs::path _Dir;
  std::vector<std::string> _Errors;
};

// Both stores, as the game uses them: one value written and read back after a restart.
struct Store {
  const char* name;
  const char* file;
  const char* table;                                            // one of its tables
  std::function<void(const fs::path&)> fill;                    // writes a few hundred rows
  std::function<bool(const fs::path&, bool pWrite)> roundTrip;  // opens; writes a mark or reads it back
};

const Store kStores[] = {
    {"settings", "settings.db", "settings",
     [](const fs::path& pPath) {
       SettingsStore(pPath).SetInt("FIRST", 1);
       Sql(pPath,
           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300)"
           " INSERT INTO settings SELECT 'KEY_' || x, hex(randomblob(20)) FROM c");
     },
     [](const fs::path& pPath, bool pWrite) {
       SettingsStore store(pPath);
       if (pWrite) store.SetInt("MUSIC_VOLUME", 33);
       return !store.InMemory() && store.GetInt("MUSIC_VOLUME", 50) == 33;
     }},
    {"services", "services.db", "scores",
     [](const fs::path& pPath) {
       LocalGameService(pPath).Open();
       Sql(pPath,
           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300)"
           " INSERT INTO scores SELECT 'board_' || x, x, 0 FROM c; PRAGMA wal_checkpoint(TRUNCATE)");
     },
     [](const fs::path& pPath, bool pWrite) {
       LocalGameService service(pPath);
       service.SignIn();
       if (pWrite) service.ReportScore("board", 33);
       return !service.InMemory() && service.Best("board") == 33;
     }},
};

// A file that is not a store of ours is kept aside byte for byte, a new store is made in its place, the run says so
// once (a line and a notice), and the next start finds a good store, not the same error again.
TEST_F(StoreFileTest, DamagedStoresAreKeptAsideRebuiltAndSaidOnce) {
  using Damage = std::function<void(const fs::path&, const std::string& pTable)>;
  const std::vector<std::pair<const char*, Damage>> damages = {
      {"truncated", [](const fs::path& p, const std::string&) { fs::resize_file(p, fs::file_size(p) / 2); }},
      {"zero-filled", [](const fs::path& p, const std::string&) { Write(p, std::string(fs::file_size(p), '\0')); }},
      {"random",
       [](const fs::path& p, const std::string&) {
         std::mt19937 random(7);
         std::string bytes(fs::file_size(p), '\0');
         for (char& c : bytes) c = static_cast<char>(random());
         Write(p, bytes);
       }},
      // A trigger running a recursive query through a view: it would hold any write for ever.
      {"trigger",
       [](const fs::path& p, const std::string& pTable) {
         const std::string sql =
             "CREATE VIEW forever AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
             " SELECT count(*) FROM c; CREATE TRIGGER spin AFTER INSERT ON " +
             pTable + " BEGIN SELECT * FROM forever; END";
         Sql(p, sql.c_str());
       }},
      {"view", [](const fs::path& p, const std::string&) { Sql(p, "CREATE VIEW v AS SELECT 1"); }},
      {"foreign table", [](const fs::path& p, const std::string&) { Sql(p, "CREATE TABLE intruder(x)"); }},
      {"table without our columns",
       [](const fs::path& p, const std::string& pTable) {
         const std::string sql = "DROP TABLE " + pTable + "; CREATE TABLE " + pTable + "(other)";
         Sql(p, sql.c_str());
       }},
  };
  for (const Store& store : kStores) {
    for (const auto& [damageName, damage] : damages) {
      SCOPED_TRACE(std::string(store.name) + ", " + damageName);
      for (const auto& e : fs::directory_iterator(_Dir)) fs::remove_all(e.path());
      const fs::path path = _Dir / store.file;
      store.fill(path);
      damage(path, store.table);
      const std::string damaged = Read(path);
      _Errors.clear();
      Notices::Reset();

      EXPECT_TRUE(store.roundTrip(path, true));
      ASSERT_EQ(_Errors.size(), 1u);
      EXPECT_NE(_Errors[0].find("kept it as " + path.string() + ".unreadable-"), std::string::npos) << _Errors[0];
      const std::vector<fs::path> kept = Kept(store.file);
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(Read(kept[0]), damaged);
      EXPECT_NE(Notices::Front().value_or("").find("kept aside"), std::string::npos);

      EXPECT_TRUE(store.roundTrip(path, false)) << "the new store keeps what is written to it";
      EXPECT_EQ(_Errors.size(), 1u) << "a later start finds it good";
    }
  }
}

// A store's damaged file that cannot be kept aside is its only copy: left as it is, the run in memory.
TEST_F(StoreFileTest, DamagedStoreThatCannotBeKeptAsideIsLeftAsItIs) {
  const fs::path path = _Dir / "settings.db";
  Write(path, std::string(4096, 'x'));
  // Every name a kept copy could take in the next seconds is used already.
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t < now + 3; ++t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path.string() + ".unreadable-" + stamp;
    for (int n = 1; n <= kMaxKeptCopies; ++n) Write(n == 1 ? base : base + "-" + std::to_string(n), "");
  }
  {
    SettingsStore store(path);
    EXPECT_TRUE(store.InMemory());
    store.SetInt("MUSIC_VOLUME", 20);
    EXPECT_EQ(store.GetInt("MUSIC_VOLUME", 50), 20);
  }
  EXPECT_EQ(Read(path), std::string(4096, 'x'));
  ASSERT_EQ(_Errors.size(), 1u);
  EXPECT_NE(_Errors[0].find("stays as it is"), std::string::npos) << _Errors[0];
  EXPECT_NE(Notices::Front().value_or("").find("can't be saved"), std::string::npos);
}

// Another program holding the file in an exclusive transaction: the open waits briefly, the run starts in memory,
// writes never wait on the caller, and every change reaches the file once it frees, said once.
TEST_F(StoreFileTest, LockedStoreIsUsedInMemoryAndWrittenWhenItFrees) {
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "on a worker thread" : "inline");
    const fs::path path = _Dir / (threaded ? "threaded.db" : "inline.db");
    { SettingsStore(path).SetInt("KEPT", 1); }
    auto queue = std::make_shared<WorkerQueue>(threaded ? WorkerQueue::Mode::THREAD : WorkerQueue::Mode::INLINE);
    _Errors.clear();
    Notices::Reset();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO settings VALUES('OTHER', 2)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
      SettingsStore store(path, queue);
      EXPECT_TRUE(store.InMemory());
      EXPECT_EQ(store.GetInt("KEPT", 0), 0) << "nothing could be read";
      store.SetInt("MUSIC_VOLUME", 20);
      EXPECT_EQ(store.GetInt("MUSIC_VOLUME", 50), 20);
      store.WaitForWrites();
      EXPECT_TRUE(store.InMemory());
      ASSERT_EQ(_Errors.size(), 1u);
      EXPECT_NE(_Errors[0].find("locked"), std::string::npos) << _Errors[0];
      EXPECT_NE(Notices::Front().value_or("").find("can't be saved"), std::string::npos);

      ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
      store.SetInt("SFX_VOLUME", 30);
      store.WaitForWrites();
      EXPECT_FALSE(store.InMemory());
    }
    sqlite3_close(other);
    SettingsStore reopened(path);
    EXPECT_EQ(reopened.GetInt("KEPT", 0), 1);
    EXPECT_EQ(reopened.GetInt("OTHER", 0), 2);
    EXPECT_EQ(reopened.GetInt("MUSIC_VOLUME", 50), 20) << "the write made while it was locked";
    EXPECT_EQ(reopened.GetInt("SFX_VOLUME", 0), 30);
    EXPECT_EQ(_Errors.size(), 1u);
    queue->Shutdown();
  }
}

// A full disk (a file-size limit here): every report is kept, the failure is said once, and all of them land at the
// first write once there is room.
TEST_F(StoreFileTest, AFullDiskKeepsEveryReportUntilThereIsRoom) {
  const fs::path path = _Dir / "services.db";
  {
    LocalGameService service(path);
    ASSERT_TRUE(service.SignIn());
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int i = 1; i <= 15; ++i) EXPECT_TRUE(service.ReportScore("board", i));
    EXPECT_TRUE(service.InMemory());
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(service.Best("board"), 15);
    ASSERT_EQ(_Errors.size(), 1u);
    EXPECT_NE(Notices::Front().value_or("").find("can't be saved"), std::string::npos);

    service.ReportScore("board", 16);
    EXPECT_FALSE(service.InMemory());
  }
  LocalGameService again(path);
  again.SignIn();
  EXPECT_EQ(again.History("board", 100).size(), 16u);
  EXPECT_EQ(_Errors.size(), 1u);
}

// Whatever a statement does, the work on the file ends within its bound and is an ordinary failure.
TEST_F(StoreFileTest, WorkThatWouldNeverEndIsStoppedAndSaidAsAFailure) {
  const StoreFile::Spec spec{"Test store", "marks",    "CREATE TABLE IF NOT EXISTS marks(x)", {"marks"}, "",
                             "aside",      "in memory"};
  StoreFile file(_Dir / "test.db", spec, std::make_shared<WorkerQueue>(WorkerQueue::Mode::INLINE));
  ASSERT_TRUE(file.Open([](sqlite3*) { return SQLITE_OK; }));
  file.Write([](sqlite3* pDb) {
    return SqlStatement(pDb,
                        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                        "INSERT INTO marks SELECT count(*) FROM c")
        .Step();
  });
  EXPECT_TRUE(file.InMemory());
  ASSERT_EQ(_Errors.size(), 1u);
  EXPECT_NE(_Errors[0].find("interrupted"), std::string::npos) << _Errors[0];
  EXPECT_EQ(Notices::Front().value_or(""), "in memory");
}

}  // namespace
}  // namespace pebble

namespace pebble {
namespace {

// Once the data folder's lock is gone another copy may own the folder: the stores stop writing there and keep the
// run's values in memory.
TEST_F(StoreFileTest, ALostFolderLockStopsTheStoresWritingThere) {
  DataFolder::SetOverride(_Dir);
  ASSERT_EQ(DataFolder::Lock(nullptr), DataFolder::LockResult::TAKEN);
  const fs::path path = _Dir / "settings.db";
  {
    SettingsStore store(path);
    store.SetInt("MUSIC_VOLUME", 20);
    store.WaitForWrites();
    fs::remove(_Dir / DataFolder::LOCK_FILE_NAME);
    store.SetInt("MUSIC_VOLUME", 80);
    store.WaitForWrites();
    EXPECT_EQ(store.GetInt("MUSIC_VOLUME", 50), 80) << "the run goes on from memory";
  }
  DataFolder::Unlock();
  DataFolder::ClearOverride();
  EXPECT_EQ(SettingsStore(path).GetInt("MUSIC_VOLUME", 50), 20) << "nothing written after the lock was lost";
}

}  // namespace
}  // namespace pebble
