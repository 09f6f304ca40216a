/*
 * Keeps achievements, scores and analytics events in a local SQLite database. Reporting progress
 * or a score needs a successful SignIn first, while RecordEvent opens the database by itself. The
 * queries never open it and give an empty result, or zero for a count, while it is closed. Every
 * operation prepares its own statement on the one shared connection, and Current hands out a
 * single instance tied to the data folder's path.
 */
#include "platform/services/LocalGameService.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace pebble {

namespace {

// How long a statement waits for a lock held by another connection before it fails as busy.
constexpr int kBusyTimeoutMs = 1000;

// Runs at every open, so each statement must leave existing tables alone. The scores table keeps
// its rowid, which History sorts by.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY NOT NULL, progress REAL NOT NULL,"
    " unlocked_at INTEGER) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, value INTEGER NOT NULL, reported_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_by_board ON scores(board, value);"
    "CREATE TABLE IF NOT EXISTS analytics(name TEXT NOT NULL, value INTEGER, at INTEGER NOT NULL);";

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A prepared statement that finalizes itself. The service prepares one per call: reports come a few times a game,
// and preparing takes microseconds.
struct Statement {
  sqlite3_stmt* s = nullptr;
  // A failed prepare leaves s null, which callers test through operator bool; finalizing null does
  // nothing.
  Statement(sqlite3* pDb, const char* pSql) { sqlite3_prepare_v2(pDb, pSql, -1, &s, nullptr); }
  ~Statement() { sqlite3_finalize(s); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return s != nullptr; }
  // Parameter indexes count from 1. SQLITE_TRANSIENT makes SQLite copy the text, so the string may
  // die before Step.
  void Text(int pIndex, const std::string& pText) {
    sqlite3_bind_text(s, pIndex, pText.c_str(), static_cast<int>(pText.size()), SQLITE_TRANSIENT);
  }
  void Int(int pIndex, int64_t pValue) { sqlite3_bind_int64(s, pIndex, pValue); }
  void Real(int pIndex, double pValue) { sqlite3_bind_double(s, pIndex, pValue); }
  int Step() { return sqlite3_step(s); }
};

std::unique_ptr<LocalGameService>& Instance() {
  static std::unique_ptr<LocalGameService> instance;
  return instance;
}

}  // namespace

LocalGameService::LocalGameService(std::filesystem::path pDatabase) : _Path(std::move(pDatabase)) {}

// Closing a null handle does nothing, so a service that was never opened can be destroyed as well.
LocalGameService::~LocalGameService() { sqlite3_close_v2(_Db); }

bool LocalGameService::SignIn() {
  _OpenFailed = false;  // the player asked: try again
  _SignedIn = Open();
  return _SignedIn;
}

bool LocalGameService::Open() {
  if (_Db) return true;
  // Analytics asks at every game; a database that cannot be opened is said once, until a sign-in tries again.
  if (_OpenFailed) return false;
  // Set before the attempt, so every early return below leaves it set; only a complete open clears
  // it again.
  _OpenFailed = true;
  if (_Path.empty() || !DataFolder::Ensure()) {
    Log::Error("Leaderboard service: no data folder to keep the leaderboard in");
    return false;
  }
  if (sqlite3_open_v2(_Path.string().c_str(), &_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    Fail("cannot be opened");
    return false;
  }
  sqlite3_busy_timeout(_Db, kBusyTimeoutMs);
  // WAL with normal sync: a report commits without waiting for the disk, and a crash loses at most the last one.
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") || !Exec(kSchema)) {
    Fail("is not a usable database");
    return false;
  }
  _OpenFailed = false;
  return true;
}

// Reads the error text before closing, since it belongs to the connection. A failed open usually
// still yields a handle that must be closed; it is null only when memory ran out. With _Db null
// again, a later sign-in starts from scratch.
void LocalGameService::Fail(const std::string& pWhat) {
  Log::Error("Leaderboard service database " + _Path.string() + " " + pWhat + ": " +
             (_Db ? sqlite3_errmsg(_Db) : "out of memory"));
  sqlite3_close_v2(_Db);
  _Db = nullptr;
  _SignedIn = false;
}

bool LocalGameService::Exec(const char* pSql) {
  return sqlite3_exec(_Db, pSql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool LocalGameService::ReportProgress(const std::string& pAchievementId, double pProgress) {
  if (!_SignedIn) return false;
  // Clamps to 0 through 100. Reports of 40, 100 and then 70 store 40, then 100 with the unlock
  // time, and the last changes neither, because max and coalesce keep what is there.
  const double progress = pProgress < 0 ? 0 : pProgress > 100 ? 100 : pProgress;
  // Progress never goes back, and the unlock time is the first time it reached 100.
  Statement st(_Db,
               "INSERT INTO achievements(id, progress, unlocked_at) VALUES(?1, ?2, CASE WHEN ?2 >= 100 THEN ?3 END)"
               " ON CONFLICT(id) DO UPDATE SET progress = max(progress, ?2),"
               " unlocked_at = coalesce(unlocked_at, CASE WHEN ?2 >= 100 THEN ?3 END)");
  if (!st) return false;
  st.Text(1, pAchievementId);
  st.Real(2, progress);
  st.Int(3, Now());
  return st.Step() == SQLITE_DONE;
}

// Every report adds a row, equal scores too; the best and the history are worked out when asked
// for.
bool LocalGameService::ReportScore(const std::string& pBoardId, int64_t pScore) {
  if (!_SignedIn) return false;
  Statement st(_Db, "INSERT INTO scores(board, value, reported_at) VALUES(?1, ?2, ?3)");
  if (!st) return false;
  st.Text(1, pBoardId);
  st.Int(2, pScore);
  st.Int(3, Now());
  return st.Step() == SQLITE_DONE;
}

bool LocalGameService::RecordEvent(const std::string& pName, std::optional<int64_t> pValue) {
  // Needs no sign-in, and the first event may be what opens the database.
  if (!Open()) return false;
  Statement st(_Db, "INSERT INTO analytics(name, value, at) VALUES(?1, ?2, ?3)");
  if (!st) return false;
  st.Text(1, pName);
  // A parameter left unbound is NULL, so an event without a value stays distinct from one with
  // value 0.
  if (pValue) st.Int(2, *pValue);
  st.Int(3, Now());
  return st.Step() == SQLITE_DONE;
}

std::vector<LocalGameService::Achievement> LocalGameService::Achievements() {
  std::vector<Achievement> out;
  if (!_Db) return out;
  Statement st(_Db, "SELECT id, progress, unlocked_at FROM achievements ORDER BY id");
  // A statement that failed to prepare ends the loop before its first step, and the list stays
  // empty.
  while (st && st.Step() == SQLITE_ROW) {
    Achievement a;
    // The column is NOT NULL, so there is a text to read. It must be copied now, since SQLite's
    // pointer is good only until the next step.
    a.id = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    a.progress = sqlite3_column_double(st.s, 1);
    // NULL would read as 0, a valid time, so the type is checked first and a locked achievement
    // keeps unlockedAt as it was.
    if (sqlite3_column_type(st.s, 2) != SQLITE_NULL) a.unlockedAt = sqlite3_column_int64(st.s, 2);
    out.push_back(std::move(a));
  }
  return out;
}

std::optional<int64_t> LocalGameService::Best(const std::string& pBoardId) {
  if (!_Db) return std::nullopt;
  Statement st(_Db, "SELECT max(value) FROM scores WHERE board = ?1");
  if (!st) return std::nullopt;
  st.Text(1, pBoardId);
  // max() gives one row even for a board without scores, holding NULL; without the type check that
  // would look like a best of 0.
  if (st.Step() != SQLITE_ROW || sqlite3_column_type(st.s, 0) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_int64(st.s, 0);
}

std::vector<LocalGameService::Score> LocalGameService::History(const std::string& pBoardId, int pLimit) {
  std::vector<Score> out;
  if (!_Db) return out;
  // Newest first by rowid, not by time: times are whole seconds, so two scores in the same second
  // would have no sure order. SQLite takes a negative limit as no limit.
  Statement st(_Db, "SELECT value, reported_at FROM scores WHERE board = ?1 ORDER BY rowid DESC LIMIT ?2");
  if (!st) return out;
  st.Text(1, pBoardId);
  st.Int(2, pLimit);
  while (st.Step() == SQLITE_ROW) out.push_back({sqlite3_column_int64(st.s, 0), sqlite3_column_int64(st.s, 1)});
  return out;
}

int64_t LocalGameService::EventCount(const std::string& pName) {
  if (!_Db) return 0;
  Statement st(_Db, "SELECT count(*) FROM analytics WHERE name = ?1");
  if (!st) return 0;
  st.Text(1, pName);
  return st.Step() == SQLITE_ROW ? sqlite3_column_int64(st.s, 0) : 0;
}

LocalGameService& LocalGameService::Current() {
  std::unique_ptr<LocalGameService>& instance = Instance();
  // Without a data folder the path is empty, and Open then refuses instead of creating a file
  // somewhere else.
  const std::filesystem::path path = DataFolder::Root().empty() ? std::filesystem::path() : DataFolder::Path(FileName);
  // A changed data folder replaces the service and closes the old database, so a reference from an
  // earlier call must not be kept across such a change.
  if (!instance || instance->path() != path) instance = std::make_unique<LocalGameService>(path);
  return *instance;
}

// Closes the database through the destructor; a later call to Current would build a new service.
void LocalGameService::Shutdown() { Instance().reset(); }

}  // namespace pebble
