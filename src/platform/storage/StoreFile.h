// One SQLite file of the player's data folder, used the way both stores (the settings, the local game service) need
// it: checked at open, read once on the frame thread, written behind it on the worker.
//
// Opening. The file must be a database that holds only the store's own tables and indexes: a trigger or a view
// could run statements of its own. A file that fails the check (not a database, damaged, foreign objects, tables
// without the store's columns) is kept aside under the record's naming (KeepAside.h) and a new store is made in
// its place; one that cannot be kept aside is left exactly as it is and the store runs in memory for the run. A
// file locked by another program is waited for briefly, then the run starts in memory and its writes reach the
// file when it frees. Triggers and views are switched off on the connection, and every piece of work on the file
// (the check, the load, one write) is bounded in time by a progress handler, so nothing in a file can hold the game.
//
// Writing. Write() keeps a change in memory and returns at once; the worker applies the pending changes in one
// transaction, waiting at most a short busy timeout for another program's lock. Changes that fail stay pending and
// are tried again at the next chance (the next write, or a Poll() a second after the failure); the failure is said
// once per store (an error line and a notice for the player), and again only when it changes. The destructor makes
// a last bounded attempt and says what could not be written.
//
// Frame thread: everything here but the changes, which run on the worker with the database they are given.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pebble {

class WorkerQueue;

// A prepared statement that finalizes itself; binding helpers keep their own copy of what they bind.
class SqlStatement {
 public:
  SqlStatement(sqlite3* pDb, const char* pSql);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;
  explicit operator bool() const { return _S != nullptr; }
  sqlite3_stmt* get() const { return _S; }
  SqlStatement& Text(int pIndex, std::string_view pText);
  SqlStatement& Int(int pIndex, int64_t pValue);
  SqlStatement& Real(int pIndex, double pValue);
  SqlStatement& Value(int pIndex, const sqlite3_value* pValue);
  // SQLITE_ROW, SQLITE_DONE or the error; a statement that failed to prepare gives the reason it failed.
  int Step();
  // Steps to the end, handing each row to pOnRow: SQLITE_DONE or the error.
  int Rows(const std::function<void(sqlite3_stmt*)>& pOnRow);

 private:
  sqlite3_stmt* _S = nullptr;
  int _Prepared = SQLITE_OK;
};

class StoreFile {
 public:
  struct Spec {
    std::string what;                  // names the store in log lines: "Settings store"
    std::string holding;               // what it keeps, for log lines: "settings"
    std::string schema;                // CREATE ... IF NOT EXISTS statements
    std::vector<std::string> objects;  // every table and index the schema makes
    std::string setup;                 // pragmas run after each open, failures ignored (the journal mode)
    std::string noticeKeptAside;       // told to the player when the file was set aside
    std::string noticeInMemory;        // ... when what is kept lives only in memory for now
  };
  // Reads the store's rows at open: SQLITE_OK, or the result code that stopped it.
  using Load = std::function<int(sqlite3*)>;
  // Applies one change: SQLITE_OK or SQLITE_DONE, else the error (the whole write is then rolled back).
  using Change = std::function<int(sqlite3*)>;

  StoreFile(std::filesystem::path pPath, Spec pSpec, std::shared_ptr<WorkerQueue> pQueue);
  ~StoreFile();
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // Opens the file and hands it to pLoad once. False when the run starts in memory (already said).
  bool Open(const Load& pLoad);
  void Write(Change pChange);
  // Says what the worker found and tries pending changes again when it is time. Cheap: call it at every use.
  void Poll();

  // True while changes are held in memory rather than written (for now, or for the whole run).
  bool InMemory() const;
  // Tests: waits until no write is in flight, then says its outcome.
  void WaitForWrites();

  const std::filesystem::path& path() const;

  // How long the work on the file may take, and how long a write waits for another program's lock.
  static constexpr int kWorkLimitMs = 1000;
  static constexpr int kOpenWaitMs = 300;
  static constexpr int kWriteWaitMs = 200;
  static constexpr int kRetryMs = 1000;

  struct State;

 private:
  std::shared_ptr<State> _State;
};

}  // namespace pebble
