#include "platform/storage/StoreFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Notices.h"
#include "platform/core/WorkerQueue.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeepAside.h"

namespace pebble {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---- SqlStatement

SqlStatement::SqlStatement(sqlite3* pDb, const char* pSql) {
  // Preparing reads the schema: a locked or damaged file shows here first, and Step must say which.
  _Prepared = pDb ? sqlite3_prepare_v2(pDb, pSql, -1, &_S, nullptr) : SQLITE_MISUSE;
  if (!_S && _Prepared == SQLITE_OK) _Prepared = SQLITE_ERROR;  // no statement in the text
}
SqlStatement::~SqlStatement() { sqlite3_finalize(_S); }

SqlStatement& SqlStatement::Text(int pIndex, std::string_view pText) {
  // A null pointer would bind SQL NULL; an empty string_view may carry one.
  sqlite3_bind_text(_S, pIndex, pText.data() ? pText.data() : "", static_cast<int>(pText.size()), SQLITE_TRANSIENT);
  return *this;
}
SqlStatement& SqlStatement::Int(int pIndex, int64_t pValue) {
  sqlite3_bind_int64(_S, pIndex, pValue);
  return *this;
}
SqlStatement& SqlStatement::Real(int pIndex, double pValue) {
  sqlite3_bind_double(_S, pIndex, pValue);
  return *this;
}
SqlStatement& SqlStatement::Value(int pIndex, const sqlite3_value* pValue) {
  sqlite3_bind_value(_S, pIndex, pValue);
  return *this;
}
int SqlStatement::Step() { return _S ? sqlite3_step(_S) : _Prepared; }
int SqlStatement::Rows(const std::function<void(sqlite3_stmt*)>& pOnRow) {
  int rc = SQLITE_ERROR;
  while ((rc = Step()) == SQLITE_ROW) pOnRow(_S);
  return rc;
}

// ---- StoreFile

struct StoreFile::State {
  fs::path path;
  Spec spec;
  std::shared_ptr<WorkerQueue> queue;

  // Used by one thread at a time: the frame thread while opening and at the end, else the write in flight.
  sqlite3* db = nullptr;
  std::atomic<int64_t> deadline{0};  // steady-clock nanoseconds; the progress handler stops work past it

  std::mutex mutex;
  std::condition_variable idle;
  std::vector<std::pair<uint64_t, Change>> pending;
  uint64_t nextSeq = 1;
  bool inFlight = false;
  bool offLimits = false;  // the file is never touched again in this run
  bool inMemory = false;
  std::string failure;  // the last write's, empty when it worked
  Clock::time_point lastAttempt;

  // Frame thread only.
  bool said = false;  // a failure was said and nothing was written since
  bool closed = false;
};

namespace {

using State = StoreFile::State;

enum class Verdict {
  OK,
  LOCKED,    // another program holds it: wait for it
  DAMAGED,   // not a store of ours: keep it aside
  UNUSABLE,  // cannot be used now (permissions, a full disk, an I/O error): try again later
  LEAVE,     // must not be touched in this run
};

Verdict Classify(int pCode) {
  switch (pCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Verdict::LOCKED;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // our statements do not fit its tables
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
    case SQLITE_TOOBIG:
      return Verdict::DAMAGED;
    default:
      // Running out of time is not proof of damage: a file is never moved for being slow.
      return Verdict::UNUSABLE;
  }
}

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void StartWork(State& s) { s.deadline = NowNs() + int64_t{StoreFile::kWorkLimitMs} * 1'000'000; }

int OutOfTime(void* pState) { return NowNs() > static_cast<State*>(pState)->deadline.load() ? 1 : 0; }

std::string Message(sqlite3* pDb, int pCode) { return pDb ? sqlite3_errmsg(pDb) : sqlite3_errstr(pCode); }

void Disconnect(State& s) {
  sqlite3_close_v2(s.db);
  s.db = nullptr;
}

int Exec(sqlite3* pDb, const std::string& pSql) { return sqlite3_exec(pDb, pSql.c_str(), nullptr, nullptr, nullptr); }

// Opens (if needed) and checks the file; s.db stays open only on OK.
Verdict Connect(State& s, int pWaitMs, std::string* pWhy) {
  if (!s.db) {
    struct stat st {};
    if (::stat(s.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      *pWhy = "it is not a regular file";
      return Verdict::LEAVE;
    }
    const int rc = sqlite3_open_v2(s.path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      *pWhy = Message(s.db, rc);
      Disconnect(s);
      return Classify(rc) == Verdict::LOCKED ? Verdict::LOCKED : Verdict::UNUSABLE;
    }
    // Nothing the file holds may run statements of its own.
    for (const int option :
         {SQLITE_DBCONFIG_ENABLE_TRIGGER, SQLITE_DBCONFIG_ENABLE_VIEW, SQLITE_DBCONFIG_TRUSTED_SCHEMA}) {
      sqlite3_db_config(s.db, option, 0, nullptr);
    }
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_progress_handler(s.db, 1000, OutOfTime, &s);
  }
  sqlite3_busy_timeout(s.db, pWaitMs);
  StartWork(s);

  // Reading the schema is what first notices a file that is not a database.
  std::set<std::string> found;
  std::string foreign;
  int rc = SqlStatement(s.db, "SELECT type, name FROM sqlite_schema").Rows([&](sqlite3_stmt* pRow) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(pRow, 0));
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(pRow, 1));
    const std::string t = type ? type : "", n = name ? name : "";
    const bool ours = std::find(s.spec.objects.begin(), s.spec.objects.end(), n) != s.spec.objects.end();
    const bool internal = n.rfind("sqlite_", 0) == 0;  // the engine's own tables and automatic indexes
    if ((t == "table" || t == "index") && (ours || internal)) {
      found.insert(n);
    } else if (foreign.empty()) {
      foreign = "it holds a " + t + " \"" + n + "\" that is not the store's";
    }
  });
  if (rc == SQLITE_DONE && foreign.empty()) {
    std::string verdict;
    rc = SqlStatement(s.db, "PRAGMA quick_check").Rows([&](sqlite3_stmt* pRow) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(pRow, 0));
      if (verdict.empty()) verdict = text ? text : "";
    });
    if (rc == SQLITE_DONE && verdict != "ok") foreign = "its check says: " + verdict;
  }
  if (rc == SQLITE_DONE && !foreign.empty()) {
    *pWhy = foreign;
    Disconnect(s);
    return Verdict::DAMAGED;
  }
  const bool complete = std::all_of(s.spec.objects.begin(), s.spec.objects.end(),
                                    [&](const std::string& pName) { return found.contains(pName); });
  if (rc == SQLITE_DONE && !complete) rc = Exec(s.db, s.spec.schema) == SQLITE_OK ? SQLITE_DONE : sqlite3_errcode(s.db);
  if (rc != SQLITE_DONE) {
    *pWhy = Message(s.db, rc);
    const Verdict verdict = Classify(rc);
    Disconnect(s);
    return verdict;
  }
  if (!s.spec.setup.empty()) Exec(s.db, s.spec.setup);  // a journal mode that cannot change yet is no fault
  return Verdict::OK;
}

// Writes the pending changes in one transaction (the worker, or the frame thread at the end).
// A copy whose data folder's lock was removed or replaced may share the folder with another copy now: its stores
// are no longer its own to write (the lock's loss is said where it is found). Their changes stay in memory.
bool FolderLost(const State& s) {
  if (DataFolder::CheckLock() != DataFolder::LockState::LOST) return false;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(DataFolder::LockPath().parent_path(), ec);
  return !ec && fs::weakly_canonical(s.path.parent_path(), ec) == folder;
}

void Flush(State& s) {
  if (FolderLost(s)) {
    // Closing the last connection deletes its write-ahead log by name, which may now be another copy's.
    int keep = 1;
    if (s.db) sqlite3_file_control(s.db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    Disconnect(s);  // an open connection would still write its journal into the folder
    std::lock_guard lock(s.mutex);
    s.offLimits = true;
    s.inMemory = true;
    return;
  }
  for (;;) {
    std::vector<std::pair<uint64_t, StoreFile::Change>> batch;
    {
      std::lock_guard lock(s.mutex);
      batch = s.pending;
    }
    if (batch.empty()) return;
    std::string why;
    bool ok = false;
    if (s.db || Connect(s, StoreFile::kWriteWaitMs, &why) == Verdict::OK) {
      sqlite3_busy_timeout(s.db, StoreFile::kWriteWaitMs);
      StartWork(s);
      int rc = Exec(s.db, "BEGIN IMMEDIATE");
      for (size_t i = 0; rc == SQLITE_OK && i < batch.size(); ++i) {
        rc = batch[i].second(s.db);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
      }
      if (rc == SQLITE_OK) rc = Exec(s.db, "COMMIT");
      ok = rc == SQLITE_OK;
      if (!ok) {
        why = Message(s.db, rc);
        Exec(s.db, "ROLLBACK");
        Disconnect(s);  // the next attempt opens afresh: a read-only connection stays read-only otherwise
      }
    }
    std::lock_guard lock(s.mutex);
    if (!ok) {
      s.failure = why;
      s.inMemory = true;
      return;
    }
    const uint64_t last = batch.back().first;
    std::erase_if(s.pending, [&](const auto& pChange) { return pChange.first <= last; });
    s.failure.clear();
    s.inMemory = false;
  }
}

// Once per fault: the first failure is said, and then only that writing works again.
void Say(State& s) {
  std::string failure;
  {
    std::lock_guard lock(s.mutex);
    failure = s.failure;
  }
  if (failure.empty() == !s.said) return;
  if (failure.empty()) {
    Log::Info(s.spec.what + " " + s.path.string() + " is written again");
  } else {
    Log::Error(s.spec.what + " " + s.path.string() + " cannot be written (" + failure + "); keeping this run's " +
               s.spec.holding + " in memory and writing them when it can");
    Notices::Post(s.spec.noticeInMemory);
  }
  s.said = !failure.empty();
}

void Schedule(const std::shared_ptr<State>& pState) {
  {
    std::lock_guard lock(pState->mutex);
    if (pState->inFlight || pState->offLimits || pState->pending.empty()) return;
    pState->inFlight = true;
    pState->lastAttempt = Clock::now();
  }
  pState->queue->Post(
      [pState] {
        Flush(*pState);
        {
          std::lock_guard lock(pState->mutex);
          pState->inFlight = false;
        }
        pState->idle.notify_all();
      },
      [pState] {
        if (!pState->closed) Say(*pState);
      },
      // One store's write at a time, as when the stores had one worker of their own: two copies' stores on one
      // folder (its lock removed) were seen to meet as a damaged database when writes overlapped.
      WorkerQueue::Order::IN_ORDER);
}

}  // namespace

StoreFile::StoreFile(fs::path pPath, Spec pSpec, std::shared_ptr<WorkerQueue> pQueue)
    : _State(std::make_shared<State>()) {
  _State->path = std::move(pPath);
  _State->spec = std::move(pSpec);
  _State->queue = pQueue ? std::move(pQueue) : WorkerQueue::Shared();
}

StoreFile::~StoreFile() {
  State& s = *_State;
  {
    std::unique_lock lock(s.mutex);
    s.idle.wait(lock, [&] { return !s.inFlight; });
  }
  s.closed = true;
  // The last chance, bounded like every write; on this thread, so nothing is left behind in the queue.
  bool offLimits = false;
  {
    std::lock_guard lock(s.mutex);
    offLimits = s.offLimits;
  }
  if (!offLimits) Flush(s);
  Say(s);  // what could not be written was said when it first failed; it goes with the run
  Disconnect(s);
}

bool StoreFile::Open(const Load& pLoad) {
  State& s = *_State;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string why;
    Verdict verdict = Connect(s, kOpenWaitMs, &why);
    if (verdict == Verdict::OK) {
      StartWork(s);
      const int rc = pLoad(s.db);
      if (rc == SQLITE_OK || rc == SQLITE_DONE) return true;
      why = Message(s.db, rc);
      verdict = Classify(rc);
      Disconnect(s);
    }
    // NOLINTBEGIN(performance-inefficient-string-concatenation): built once, on the way out with an error
    const std::string named = s.spec.what + " " + s.path.string();
    const std::string inMemory = "; keeping this run's " + s.spec.holding + " in memory";
    if (verdict == Verdict::DAMAGED && attempt == 0) {
      std::string keptAs;
      if (KeepAside(s.path, &keptAs, {"-wal", "-journal", "-shm"})) {
        Log::Error(named + " is not a usable database (" + why + "); kept it as " + keptAs + " and made a new one");
        Notices::Post(s.spec.noticeKeptAside);
        continue;
      }
      why += "; " + keptAs + ", so it stays as it is";
      verdict = Verdict::LEAVE;
    }
    {
      std::lock_guard lock(s.mutex);
      s.inMemory = true;
      s.offLimits = verdict == Verdict::LEAVE;
      s.failure = why;
    }
    s.said = true;  // a write failing later is the same fault
    if (verdict == Verdict::LEAVE) {
      Log::Error(named + " cannot be used (" + why + ")" + inMemory + " only");
    } else if (verdict == Verdict::LOCKED) {
      Log::Error(named + " is locked by another program (" + why + ")" + inMemory + " and writing them when it frees");
    } else {
      Log::Error(named + " cannot be used (" + why + ")" + inMemory + " and writing them when it can");
    }
    // NOLINTEND(performance-inefficient-string-concatenation)
    Notices::Post(s.spec.noticeInMemory);
    return false;
  }
  return false;
}

void StoreFile::Write(Change pChange) {
  {
    std::lock_guard lock(_State->mutex);
    _State->pending.emplace_back(_State->nextSeq++, std::move(pChange));
  }
  Schedule(_State);
}

void StoreFile::Poll() {
  State& s = *_State;
  Say(s);
  {
    std::lock_guard lock(s.mutex);
    if (s.pending.empty() || s.inFlight || Clock::now() - s.lastAttempt < std::chrono::milliseconds(kRetryMs)) return;
  }
  Schedule(_State);
}

bool StoreFile::InMemory() const {
  std::lock_guard lock(_State->mutex);
  return _State->inMemory;
}

void StoreFile::WaitForWrites() {
  {
    std::unique_lock lock(_State->mutex);
    _State->idle.wait(lock, [&] { return !_State->inFlight; });
  }
  Say(*_State);
}

const fs::path& StoreFile::path() const { return _State->path; }

}  // namespace pebble
