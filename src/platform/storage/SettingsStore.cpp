/*
 * Keeps settings in one SQLite table through four prepared statements, and moves to an in-memory
 * database when the file fails. Every public read and write goes through Run(), which binds, steps
 * and resets one statement; on an error it calls FallBackToMemory(), which copies the rows it can
 * read and reopens in memory, and Run() then repeats the operation there. An empty _Path marks
 * memory mode. Reopening replaces the connection and all four statements, so a statement pointer
 * must not be held across a failure.
 */
#include "platform/storage/SettingsStore.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace pebble {

namespace {
// Long enough to ride out another process's write, short enough not to freeze the game for long.
constexpr int BUSY_TIMEOUT_MS = 1000;

constexpr const char* SCHEMA_SQL =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// sqlite3_bind_text treats a null pointer as SQL NULL; an empty string_view may carry one.
void BindText(sqlite3_stmt* pStatement, int pIndex, std::string_view pText) {
  // SQLITE_STATIC means SQLite keeps the pointer without copying, so the text must outlive the
  // step. Run() and the copy loop in FallBackToMemory() clear the bindings before it can go away.
  sqlite3_bind_text(pStatement, pIndex, pText.data() ? pText.data() : "", static_cast<int>(pText.size()),
                    SQLITE_STATIC);
}

// sqlite3_open_v2 leaves the handle null when it cannot allocate one, and then there is no
// connection to ask.
std::string Message(sqlite3* pDb) { return pDb ? sqlite3_errmsg(pDb) : "out of memory"; }
}  // namespace

SettingsStore::SettingsStore() {
  std::string error;
  if (!Open(":memory:", &error)) Log::Error("Settings store in memory cannot be opened: " + error);
}

SettingsStore::SettingsStore(const std::filesystem::path& pDatabasePath) : _Path(pDatabasePath) {
  std::string error;
  if (!Open(_Path.string(), &error)) FallBackToMemory(error);
}

SettingsStore::~SettingsStore() { Close(); }

// Succeeds completely or leaves nothing open: on any failure the connection and the statements
// prepared so far are released and the pointers are null again. Callers can therefore test a
// statement pointer to learn whether the store works.
bool SettingsStore::Open(const std::string& pLocation, std::string* pError) {
  int rc = sqlite3_open_v2(pLocation.c_str(), &_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(_Db, BUSY_TIMEOUT_MS);
    // Reading the schema here is what first notices a file that is not a database.
    rc = sqlite3_exec(_Db, SCHEMA_SQL, nullptr, nullptr, nullptr);
  }
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&_HasStatement, "SELECT 1 FROM settings WHERE key = ?1"},
      {&_GetStatement, "SELECT value FROM settings WHERE key = ?1"},
      {&_SetStatement, "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2"},
      {&_DeleteAllStatement, "DELETE FROM settings"},
  };
  for (const auto& [statement, sql] : statements) {
    if (rc != SQLITE_OK) break;
    rc = sqlite3_prepare_v3(_Db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
  }
  if (rc != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before Close(). A failed open can
    // still leave a handle that needs closing.
    if (pError) *pError = Message(_Db);
    Close();
    return false;
  }
  return true;
}

// Works from any state, half-opened or already closed, because SQLite ignores null in both calls.
// Statements go before the connection they belong to.
void SettingsStore::Close() {
  for (sqlite3_stmt** s : {&_HasStatement, &_GetStatement, &_SetStatement, &_DeleteAllStatement}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  sqlite3_close_v2(_Db);
  _Db = nullptr;
}

// Switches to memory mode and carries over the readable rows. When the store is already in memory
// there is nowhere further to go, so it only logs. The path is logged before it is cleared, and
// clearing it is what makes InMemory() true for the next failure.
void SettingsStore::FallBackToMemory(const std::string& pMessage) {
  if (InMemory()) {
    Log::Error("Settings store in memory failed: " + pMessage);
    return;
  }
  Log::Error("Settings store " + _Path.string() + " cannot be used (" + pMessage +
             "); settings are kept in memory for this run");
  _Path.clear();

  // Keep what can still be read (a read-only or full disk still reads fine); a damaged file gives what it gives.
  std::vector<std::pair<std::string, sqlite3_value*>> rows;
  sqlite3_stmt* all = nullptr;
  // _Db is null when the constructor's Open() failed, since Open() closes after itself; the store
  // then starts empty. Rows are copied only when a working connection fails later.
  if (_Db && sqlite3_prepare_v2(_Db, "SELECT key, value FROM settings", -1, &all, nullptr) == SQLITE_OK) {
    // A column's value lasts only until the next step, so each one is duplicated. The duplicates
    // keep their storage class, integer or text, and are owned by rows until freed below.
    while (sqlite3_step(all) == SQLITE_ROW) {
      const char* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
      if (key)
        rows.emplace_back(std::string(key, static_cast<size_t>(sqlite3_column_bytes(all, 0))),
                          sqlite3_value_dup(sqlite3_column_value(all, 1)));
    }
  }
  sqlite3_finalize(all);
  Close();

  std::string error;
  if (!Open(":memory:", &error)) Log::Error("Settings store in memory cannot be opened: " + error);
  for (auto& [key, value] : rows) {
    // _SetStatement now belongs to the new in-memory database, or is null if that could not be
    // opened. The value is null if duplicating it ran out of memory. The free below runs in either
    // case.
    if (_SetStatement && value) {
      BindText(_SetStatement, 1, key);
      sqlite3_bind_value(_SetStatement, 2, value);
      sqlite3_step(_SetStatement);
      sqlite3_reset(_SetStatement);
      sqlite3_clear_bindings(_SetStatement);
    }
    sqlite3_value_free(value);
  }
}

// Takes a pointer to the member, not the statement itself, because the fallback replaces the
// statement between rounds. For a write to a full disk, round 0 gets an error from the step, the
// rows move to memory, and round 1 looks the member up again and writes the value there.
template <typename Bind, typename OnRow>
void SettingsStore::Run(sqlite3_stmt* SettingsStore::*pStatement, const Bind& pBind, const OnRow& pOnRow) {
  // Two rounds at most: the file, then memory after a failure.
  for (int round = 0; round < 2; ++round) {
    sqlite3_stmt* s = this->*pStatement;
    if (!s) return;
    pBind(s);
    int rc = sqlite3_step(s);
    // Must run before the reset, which ends the life of the column data pOnRow reads.
    if (rc == SQLITE_ROW) pOnRow(s);
    std::string error = (rc == SQLITE_ROW || rc == SQLITE_DONE) ? std::string() : Message(_Db);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);  // the bound key points into the caller's memory
    if (error.empty()) return;
    // Read before the fallback, which turns InMemory() true. A store that was already in memory
    // gets no second try.
    bool wasInMemory = InMemory();
    FallBackToMemory(error);
    if (wasInMemory) return;
  }
}

bool SettingsStore::HasKey(std::string_view pKey) {
  bool found = false;
  Run(
      &SettingsStore::_HasStatement, [&](sqlite3_stmt* s) { BindText(s, 1, pKey); },
      [&](sqlite3_stmt*) { found = true; });
  return found;
}

int SettingsStore::GetInt(std::string_view pKey, int pDefault) {
  int result = pDefault;
  Run(
      &SettingsStore::_GetStatement, [&](sqlite3_stmt* s) { BindText(s, 1, pKey); },
      [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return;
        int64_t v = sqlite3_column_int64(s, 0);
        // A stored 3000000000 is above 2147483647, so the default stays instead of a wrapped
        // number.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) result = static_cast<int>(v);
      });
  return result;
}

std::string SettingsStore::GetString(std::string_view pKey, std::string_view pDefault) {
  std::string result(pDefault);
  Run(
      &SettingsStore::_GetStatement, [&](sqlite3_stmt* s) { BindText(s, 1, pKey); },
      [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return;
        const unsigned char* text = sqlite3_column_text(s, 0);
        // The length comes from SQLite, not from a terminator, so a text with zero bytes inside
        // comes back whole. It is asked for after sqlite3_column_text, the order SQLite advises.
        result.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      });
  return result;
}

void SettingsStore::SetInt(std::string_view pKey, int pValue) {
  auto bind = [&](sqlite3_stmt* s) {
    BindText(s, 1, pKey);
    sqlite3_bind_int(s, 2, pValue);
  };
  Run(&SettingsStore::_SetStatement, bind, [](sqlite3_stmt*) {});
}

void SettingsStore::SetString(std::string_view pKey, std::string_view pValue) {
  auto bind = [&](sqlite3_stmt* s) {
    BindText(s, 1, pKey);
    BindText(s, 2, pValue);
  };
  Run(&SettingsStore::_SetStatement, bind, [](sqlite3_stmt*) {});
}

void SettingsStore::DeleteAll() {
  Run(
      &SettingsStore::_DeleteAllStatement, [](sqlite3_stmt*) {}, [](sqlite3_stmt*) {});
}

namespace {
std::unique_ptr<SettingsStore>& TheCurrent() {
  static std::unique_ptr<SettingsStore> s;
  return s;
}
}  // namespace

SettingsStore& SettingsStore::Current() {
  if (!TheCurrent()) TheCurrent() = std::make_unique<SettingsStore>();
  return *TheCurrent();
}

void SettingsStore::SetCurrent(std::unique_ptr<SettingsStore> pStore) { TheCurrent() = std::move(pStore); }

}  // namespace pebble
