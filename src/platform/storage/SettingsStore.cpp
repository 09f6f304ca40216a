/*
 * Answers settings reads from a map in memory and mirrors each change to a one-table SQLite file
 * through StoreFile. The path constructor fills the map; after that a setter updates the map first
 * and then queues a closure that repeats the change on the database. Reads also poll the file
 * object, which reports write failures and retries them. Without a file object the same calls work
 * on the map alone.
 */
#include "platform/storage/SettingsStore.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/StoreFile.h"

namespace pebble {

namespace {
// Connect runs the schema only when a name in objects is missing from the file, and takes a file
// with any other table or index as damaged. A new table therefore has to appear in both.
StoreFile::Spec Spec() {
  return {
      .what = "Settings store",
      .holding = "settings",
      .schema = "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
      .objects = {"settings"},
      // A commit that deletes its journal deletes it by name: after the folder was removed and made again by a
      // second copy, this copy's last commit would delete that copy's journal. Truncated, the name is left alone.
      .setup = "PRAGMA journal_mode=TRUNCATE",
      .noticeKeptAside = "Your settings file was damaged. It was kept aside and settings start afresh.",
      .noticeInMemory = "Settings can't be saved right now. They are kept while the game runs.",
  };
}
}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const std::filesystem::path& pDatabasePath, std::shared_ptr<WorkerQueue> pQueue)
    : _File(std::make_unique<StoreFile>(pDatabasePath, Spec(), std::move(pQueue))) {
  _File->Open([this](sqlite3* pDb) {
    return SqlStatement(pDb, "SELECT key, value FROM settings").Rows([this](sqlite3_stmt* pRow) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(pRow, 0));
      // A null here would be undefined behaviour in the string constructor below.
      if (!key) return;
      Value value;
      if (sqlite3_column_type(pRow, 1) == SQLITE_INTEGER) {
        value = static_cast<int64_t>(sqlite3_column_int64(pRow, 1));
      } else if (sqlite3_column_type(pRow, 1) == SQLITE_TEXT) {
        // The explicit byte count keeps a text whole even with a zero byte inside it.
        value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(pRow, 1)),
                            static_cast<size_t>(sqlite3_column_bytes(pRow, 1)));
      }
      _Values[std::string(key, static_cast<size_t>(sqlite3_column_bytes(pRow, 0)))] = std::move(value);
    });
  });
}

// Defined here because unique_ptr needs the complete StoreFile to destroy it, and the header only
// declares that type.
SettingsStore::~SettingsStore() = default;

bool SettingsStore::InMemory() const { return !_File || _File->InMemory(); }

void SettingsStore::WaitForWrites() {
  if (_File) _File->WaitForWrites();
}

bool SettingsStore::HasKey(std::string_view pKey) {
  // Polling never changes _Values, so the lookup holds whatever state the file is in.
  if (_File) _File->Poll();
  return _Values.find(pKey) != _Values.end();
}

int SettingsStore::GetInt(std::string_view pKey, int pDefault) {
  if (_File) _File->Poll();
  const auto found = _Values.find(pKey);
  if (found == _Values.end()) return pDefault;
  const int64_t* v = std::get_if<int64_t>(&found->second);
  // A stored 3000000000 gives pDefault; the bare cast would turn it into -1294967296.
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return pDefault;
  return static_cast<int>(*v);
}

std::string SettingsStore::GetString(std::string_view pKey, std::string_view pDefault) {
  if (_File) _File->Poll();
  const auto found = _Values.find(pKey);
  const std::string* v = found == _Values.end() ? nullptr : std::get_if<std::string>(&found->second);
  return v ? *v : std::string(pDefault);
}

void SettingsStore::Set(std::string_view pKey, Value pValue) {
  _Values.insert_or_assign(std::string(pKey), pValue);
  if (!_File) return;
  // The closure owns its key and value because it runs later on the worker, when the caller's view
  // may be gone. It must not consume them: after a rollback the same change runs again.
  _File->Write([key = std::string(pKey), value = std::move(pValue)](sqlite3* pDb) {
    SqlStatement st(pDb, "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
    st.Text(1, key);
    if (const int64_t* i = std::get_if<int64_t>(&value)) {
      st.Int(2, *i);
    } else {
      // std::get cannot throw here, since SetInt and SetString are the only callers and neither
      // passes Other.
      st.Text(2, std::get<std::string>(value));
    }
    // Flush takes SQLITE_DONE as success; another error code rolls back the whole batch.
    return st.Step();
  });
}

void SettingsStore::SetInt(std::string_view pKey, int pValue) { Set(pKey, int64_t{pValue}); }

void SettingsStore::SetString(std::string_view pKey, std::string_view pValue) { Set(pKey, std::string(pValue)); }

void SettingsStore::DeleteAll() {
  _Values.clear();
  // Queued in order with the other changes: set a, DeleteAll, set b leaves only b in the file.
  if (_File) _File->Write([](sqlite3* pDb) { return SqlStatement(pDb, "DELETE FROM settings").Step(); });
}

namespace {
std::unique_ptr<SettingsStore>& TheCurrent() {
  static std::unique_ptr<SettingsStore> s;
  return s;
}
}  // namespace

SettingsStore& SettingsStore::Current() {
  // A stand-in made here would take the player's settings and lose them at exit without a word.
  if (!TheCurrent()) {
    Log::Error("No settings store: the run sets one up before the game asks for a setting");
    std::abort();
  }
  return *TheCurrent();
}

// pStore has already read its file when the old store's destructor writes its pending changes. If
// both use one file, set nullptr before building the new store, so that it loads them.
void SettingsStore::SetCurrent(std::unique_ptr<SettingsStore> pStore) { TheCurrent() = std::move(pStore); }

}  // namespace pebble
