/*
 * Answers questions about achievements, scores and event counts from three maps in memory, and
 * copies accepted reports into a SQLite file when there is one. Open fills the maps from that file
 * once; after that a report changes its map first and then queues a write. Progress and scores are
 * taken only after SignIn, while events open the store themselves.
 */
#include "platform/services/LocalGameService.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoreFile.h"

namespace pebble {

namespace {

// Open reads scores in rowid order, so that table has to keep its implicit rowid; achievements is
// keyed by id alone and does without.
StoreFile::Spec Spec() {
  return {
      .what = "Leaderboard service database",
      .holding = "scores, achievements and events",
      .schema =
          "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY NOT NULL, progress REAL NOT NULL,"
          " unlocked_at INTEGER) WITHOUT ROWID;"
          "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, value INTEGER NOT NULL,"
          " reported_at INTEGER NOT NULL);"
          "CREATE INDEX IF NOT EXISTS scores_by_board ON scores(board, value);"
          "CREATE TABLE IF NOT EXISTS analytics(name TEXT NOT NULL, value INTEGER, at INTEGER NOT NULL);",
      .objects = {"achievements", "scores", "scores_by_board", "analytics"},
      // WAL with normal sync: a report commits without waiting for the disk, and a crash loses at most the last one.
      .setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL",
      .noticeKeptAside = "Your scores file was damaged. It was kept aside and a new one begun.",
      .noticeInMemory = "Scores and achievements can't be saved right now. They are kept while the game runs.",
  };
}

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// SQL NULL comes back as a null pointer and becomes an empty string. The byte count is asked for
// after the text, so it measures the UTF-8 form just fetched.
std::string TextAt(sqlite3_stmt* pRow, int pColumn) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(pRow, pColumn));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(pRow, pColumn))) : std::string();
}

std::unique_ptr<LocalGameService>& Instance() {
  static std::unique_ptr<LocalGameService> instance;
  return instance;
}

}  // namespace

LocalGameService::LocalGameService(std::filesystem::path pDatabase, std::shared_ptr<WorkerQueue> pQueue)
    : _Path(std::move(pDatabase)), _Queue(std::move(pQueue)) {}

LocalGameService::~LocalGameService() = default;

void LocalGameService::Open() {
  if (_Opened) return;
  // Set before the attempt, so a store that could not be used is not tried again by the next
  // SignIn or RecordEvent.
  _Opened = true;
  if (_Path.empty()) {
    Log::Error("Leaderboard service: no data folder to keep the leaderboard in; this run's scores are kept in memory");
    return;
  }
  _File = std::make_unique<StoreFile>(_Path, Spec(), _Queue);
  _File->Open([this](sqlite3* pDb) {
    int rc = SqlStatement(pDb, "SELECT id, progress, unlocked_at FROM achievements").Rows([this](sqlite3_stmt* pRow) {
      Achievement a{TextAt(pRow, 0), sqlite3_column_double(pRow, 1), std::nullopt};
      // SQLite reads a NULL integer as 0, which would show a locked achievement as unlocked in
      // 1970.
      if (sqlite3_column_type(pRow, 2) != SQLITE_NULL) a.unlockedAt = sqlite3_column_int64(pRow, 2);
      _Achievements[a.id] = a;
    });
    if (rc != SQLITE_DONE) return rc;
    // Rowid order brings the scores back in the order they were inserted, which History relies on
    // when it walks from the end.
    rc = SqlStatement(pDb, "SELECT board, value, reported_at FROM scores ORDER BY rowid")
             .Rows([this](sqlite3_stmt* pRow) {
               _Scores[TextAt(pRow, 0)].push_back({sqlite3_column_int64(pRow, 1), sqlite3_column_int64(pRow, 2)});
             });
    if (rc != SQLITE_DONE) return rc;
    return SqlStatement(pDb, "SELECT name, count(*) FROM analytics GROUP BY name").Rows([this](sqlite3_stmt* pRow) {
      _Events[TextAt(pRow, 0)] = sqlite3_column_int64(pRow, 1);
    });
  });
}

void LocalGameService::Poll() {
  if (_File) _File->Poll();
}

bool LocalGameService::SignIn() {
  Open();
  Poll();
  _SignedIn = true;
  return _SignedIn;
}

bool LocalGameService::InMemory() const { return !_File || _File->InMemory(); }

void LocalGameService::WaitForWrites() {
  if (_File) _File->WaitForWrites();
}

bool LocalGameService::ReportProgress(const std::string& pAchievementId, double pProgress) {
  Poll();
  if (!_SignedIn) return false;
  const double progress = pProgress < 0 ? 0 : pProgress > 100 ? 100 : pProgress;
  const int64_t now = Now();
  // Progress never goes back, and the unlock time is the first time it reached 100.
  Achievement& a = _Achievements[pAchievementId];
  a.id = pAchievementId;
  a.progress = std::max(a.progress, progress);
  if (!a.unlockedAt && progress >= 100) a.unlockedAt = now;
  if (!_File) return true;
  // The statement repeats the in-memory rules for a row that may already exist. With 60 stored, a
  // report of 40 leaves 60 and the CASE gives NULL; a report of 100 stores its time, and a later
  // 100 keeps that first time through coalesce. The id is captured by value because the write can
  // run after the caller's string is gone.
  _File->Write([id = pAchievementId, progress, now](sqlite3* pDb) {
    SqlStatement st(
        pDb,
        "INSERT INTO achievements(id, progress, unlocked_at) VALUES(?1, ?2, CASE WHEN ?2 >= 100 THEN ?3 END)"
        " ON CONFLICT(id) DO UPDATE SET progress = max(progress, ?2),"
        " unlocked_at = coalesce(unlocked_at, CASE WHEN ?2 >= 100 THEN ?3 END)");
    return st.Text(1, id).Real(2, progress).Int(3, now).Step();
  });
  return true;
}

bool LocalGameService::ReportScore(const std::string& pBoardId, int64_t pScore) {
  Poll();
  if (!_SignedIn) return false;
  const int64_t now = Now();
  _Scores[pBoardId].push_back({pScore, now});
  if (!_File) return true;
  _File->Write([board = pBoardId, pScore, now](sqlite3* pDb) {
    SqlStatement st(pDb, "INSERT INTO scores(board, value, reported_at) VALUES(?1, ?2, ?3)");
    return st.Text(1, board).Int(2, pScore).Int(3, now).Step();
  });
  return true;
}

bool LocalGameService::RecordEvent(const std::string& pName, std::optional<int64_t> pValue) {
  // The loader assigns the stored counts rather than adding them, so an event counted before Open
  // would be overwritten.
  Open();
  Poll();
  ++_Events[pName];
  if (!_File) return true;
  _File->Write([name = pName, pValue, now = Now()](sqlite3* pDb) {
    SqlStatement st(pDb, "INSERT INTO analytics(name, value, at) VALUES(?1, ?2, ?3)");
    st.Text(1, name).Int(3, now);
    // A parameter left unbound is stored as NULL, so an event without a value differs from one
    // with 0.
    if (pValue) st.Int(2, *pValue);
    return st.Step();
  });
  return true;
}

// Like the other readers this does not call Open, so the list is empty until something has opened
// the store.
std::vector<LocalGameService::Achievement> LocalGameService::Achievements() {
  Poll();
  std::vector<Achievement> out;
  for (const auto& entry : _Achievements) out.push_back(entry.second);
  return out;
}

std::optional<int64_t> LocalGameService::Best(const std::string& pBoardId) {
  Poll();
  const auto found = _Scores.find(pBoardId);
  if (found == _Scores.end() || found->second.empty()) return std::nullopt;
  return std::max_element(found->second.begin(), found->second.end(),
                          [](const Score& a, const Score& b) { return a.value < b.value; })
      ->value;
}

std::vector<LocalGameService::Score> LocalGameService::History(const std::string& pBoardId, int pLimit) {
  Poll();
  std::vector<Score> out;
  const auto found = _Scores.find(pBoardId);
  if (found == _Scores.end()) return out;
  // Scores 5, 8, 2 with a limit of 2 give 2, 8. The size is compared as a signed int, so a limit
  // of zero or below gives nothing.
  for (auto it = found->second.rbegin(); it != found->second.rend() && static_cast<int>(out.size()) < pLimit; ++it) {
    out.push_back(*it);
  }
  return out;
}

int64_t LocalGameService::EventCount(const std::string& pName) {
  Poll();
  const auto found = _Events.find(pName);
  return found == _Events.end() ? 0 : found->second;
}

LocalGameService& LocalGameService::Current() {
  std::unique_ptr<LocalGameService>& instance = Instance();
  const std::filesystem::path path = DataFolder::Root().empty() ? std::filesystem::path() : DataFolder::Path(FileName);
  // A changed path replaces the service, and the new one starts signed out and unread. References
  // from earlier calls die with the old one, so callers ask again rather than keep them.
  if (!instance || instance->path() != path) instance = std::make_unique<LocalGameService>(path);
  return *instance;
}

void LocalGameService::Shutdown() { Instance().reset(); }

}  // namespace pebble
