// Asset lookup by path, shared by every loader: "Sounds/correct" is looked up in the override folder first, then in
// the built asset pack.
//
// A path has no extension; each loader names the extensions it can read, tried in order within a folder, and a
// file in the override folder wins over any in the pack (so a designer's drop-in replaces the built asset whatever
// its format). Paths use '/' and stay inside the folders: a leading '/' or a ".." segment is refused.
//
// Failure policy, shared by every asset kind: a missing asset is silent (callers treat "none" as normal); a file
// that exists but cannot be read, or a refused path, logs one warning naming it, once per key until the warnings
// are forgotten. Any thread: a mutex guards the folders and the warned keys.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace pebble {

class Assets {
 public:
  // Either folder may be empty (not searched).
  static void SetOverrideFolder(std::filesystem::path pFolder);
  static void SetPackFolder(std::filesystem::path pFolder);
  static std::filesystem::path overrideFolder();
  static std::filesystem::path packFolder();
  // Goes up whenever a folder is set: a loader's cache made under another value is stale.
  static uint64_t folderGeneration();

  // The first existing regular file for pPath + one of pExtensions (".wav"), override folder before pack folder.
  // A refused path gives nullopt and its warning.
  static std::optional<std::filesystem::path> Find(std::string_view pPath,
                                                   std::initializer_list<const char*> pExtensions);
  // False for an empty path, a leading '/' or '\', a ".." segment or a backslash; silent.
  static bool IsSafePath(std::string_view pPath);
  // Logs pText as a warning the first time pKey asks.
  static void WarnOnce(std::string_view pKey, std::string_view pText);
  // The refusal's warning for pPath, once.
  static void WarnRefused(std::string_view pPath);
  static void ForgetWarnings();
};

}  // namespace pebble
