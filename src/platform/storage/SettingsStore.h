// The key-value settings store: small named integers and texts kept between runs, in SQLite.
//
// One table, settings(key TEXT PRIMARY KEY, value) with no declared type on value, so each value
// keeps the storage class it was written with: SetInt stores an INTEGER, SetString a TEXT. A key
// holds one value; writing it with the other setter changes its type. Reading a key as the other
// type (or an integer outside 32 bits) gives the default, as a missing key does; HasKey is still true.
//
// The file is read once when the store opens; from then on reads come from memory and every write
// changes memory at once and reaches the file behind the frame, on the worker (StoreFile.h: how a
// damaged, locked or unwritable file is handled and said). The game never waits for the disk.
//
// Frame thread only. Current() is the process-wide store; SetCurrent() destroys the previous one
// (which writes what is still pending, briefly), so do not keep the reference across it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace pebble {

class StoreFile;
class WorkerQueue;

class SettingsStore {
 public:
  static constexpr std::string_view FileName = "settings.db";

  SettingsStore();  // in memory from the start: for tests, or when the data folder cannot be used
  // pQueue: where the writes run; the shared worker when null.
  explicit SettingsStore(const std::filesystem::path& pDatabasePath, std::shared_ptr<WorkerQueue> pQueue = nullptr);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool HasKey(std::string_view pKey);
  int GetInt(std::string_view pKey, int pDefault);
  void SetInt(std::string_view pKey, int pValue);
  std::string GetString(std::string_view pKey, std::string_view pDefault = "");
  void SetString(std::string_view pKey, std::string_view pValue);
  void DeleteAll();

  // False while the values reach a database file; true in memory mode, by choice, or while the file cannot be
  // written.
  bool InMemory() const;
  // Tests: waits for the write in flight and says its outcome.
  void WaitForWrites();

  // The store the run set up; asking with none set is a fault: one error line, and the program stops.
  static SettingsStore& Current();
  static void SetCurrent(std::unique_ptr<SettingsStore> pStore);  // nullptr: none until the next one is set

 private:
  // A value of another storage class (REAL, BLOB, NULL) read from the file: the key exists, reads give defaults.
  struct Other {};
  using Value = std::variant<Other, int64_t, std::string>;
  void Set(std::string_view pKey, Value pValue);

  std::map<std::string, Value, std::less<>> _Values;
  std::unique_ptr<StoreFile> _File;  // null in memory mode
};

}  // namespace pebble
