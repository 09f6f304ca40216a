// The key-value settings store: small named integers and texts kept between runs, in SQLite.
//
// One table, settings(key TEXT PRIMARY KEY, value) with no declared type on value, so each value
// keeps the storage class it was written with: SetInt stores an INTEGER, SetString a TEXT. A key
// holds one value; writing it with the other setter changes its type. Reading a key as the other
// type (or an integer outside 32 bits) gives the default, as a missing key does; HasKey is still true.
//
// Every write is its own committed transaction. A database that cannot be opened or read (missing
// folder, damaged file, a failed write) never stops the game: the store logs one error naming the
// file and SQLite's message and carries on in memory, starting from whatever could still be read.
// The damaged file is left as it is.
//
// Frame thread only. Current() is the process-wide store; SetCurrent() destroys the previous one,
// so do not keep the reference across it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace pebble {

class SettingsStore {
 public:
  static constexpr std::string_view FileName = "settings.db";

  SettingsStore();  // in memory from the start: for tests, or when the data folder cannot be used
  explicit SettingsStore(const std::filesystem::path& pDatabasePath);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool HasKey(std::string_view pKey);
  int GetInt(std::string_view pKey, int pDefault);
  void SetInt(std::string_view pKey, int pValue);
  std::string GetString(std::string_view pKey, std::string_view pDefault = "");
  void SetString(std::string_view pKey, std::string_view pValue);
  void DeleteAll();

  // False while the values live in a database file; true in memory mode, by choice or after a failure.
  bool InMemory() const { return _Path.empty(); }

  static SettingsStore& Current();  // makes an in-memory store on first use if none was set
  static void SetCurrent(std::unique_ptr<SettingsStore> pStore);  // nullptr: the next Current() starts afresh

 private:
  bool Open(const std::string& pLocation, std::string* pError);
  void Close();
  void FallBackToMemory(const std::string& pMessage);
  // Binds, steps once and hands a row to pOnRow; on an error falls back to memory and tries once more there.
  template <typename Bind, typename OnRow>
  void Run(sqlite3_stmt* SettingsStore::*pStatement, const Bind& pBind, const OnRow& pOnRow);

  std::filesystem::path _Path;  // empty in memory mode
  sqlite3* _Db = nullptr;
  // Prepared once: game code reads settings often.
  sqlite3_stmt* _HasStatement = nullptr;
  sqlite3_stmt* _GetStatement = nullptr;
  sqlite3_stmt* _SetStatement = nullptr;
  sqlite3_stmt* _DeleteAllStatement = nullptr;
};

}  // namespace pebble
