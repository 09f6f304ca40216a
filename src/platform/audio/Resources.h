// Resources by path: "Sounds/correct" is looked up in the override folder first, then in the built asset pack.
//
// A path has no extension; each loader names the extensions it can read, tried in order within a folder, and a
// file in the override folder wins over any in the pack (so a designer's drop-in replaces the built asset whatever
// its format). Paths use '/' and stay inside the folders: a leading '/' or a ".." segment is refused.
//
// Failure policy, shared by every resource kind: a missing resource is silent (callers treat "none" as normal); a
// file that exists but cannot be read, or a refused path, logs one warning naming it, once per path until the
// cache is cleared. Frame thread only, like the rest of the scene; a mutex keeps a stray tool thread from corrupting
// the cache.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pebble {

class AudioClip;

class Resources {
 public:
  // Either folder may be empty (not searched). Changing one forgets what was loaded from files, not registered clips.
  static void SetOverrideFolder(std::filesystem::path pFolder);
  static void SetPackFolder(std::filesystem::path pFolder);
  static std::filesystem::path overrideFolder();
  static std::filesystem::path packFolder();

  // The first existing regular file for pPath + one of pExtensions (".wav"), override folder before pack folder.
  // A refused path gives nullopt and its warning.
  static std::optional<std::filesystem::path> Find(std::string_view pPath,
                                                   std::initializer_list<const char*> pExtensions);
  // False for an empty path, a leading '/' or '\', a ".." segment or a backslash; silent.
  static bool IsSafePath(std::string_view pPath);
  // Logs pText as a warning the first time pKey asks; loaders of other kinds use it for their damaged files.
  static void WarnOnce(std::string_view pKey, std::string_view pText);

  // The clip for pPath (".wav", then ".ogg"), cached by path, or nullptr (missing: silent; damaged: one warning).
  static std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view pPath);
  // Loads every audio file below pFolder ("Sounds/") in both folders into the cache; returns how many clips it holds.
  // A file whose header says it is longer than pMaxSeconds is skipped (it loads when first asked for), unless it
  // is an Ogg file long enough to stream (it then costs only its file); one whose length cannot be read from its
  // header is loaded.
  static int LoadAllAudioClips(std::string_view pFolder, double pMaxSeconds = std::numeric_limits<double>::infinity());
  // Reads and decodes, on a worker, what LoadAllAudioClips(pFolder, pMaxSeconds) will load; the loads then take
  // those clips (and log what is damaged as they always did) instead of reading them on the caller's thread. The
  // asset folders must be set first; a clip whose file changes with them is read again.
  static void LoadAllAudioClipsAhead(std::string pFolder, double pMaxSeconds);
  // Puts an in-memory clip in the cache under pPath; it then wins over files until the cache is cleared.
  static void RegisterClip(std::string_view pPath, std::shared_ptr<const AudioClip> pClip);
  // Forgets every cached clip, registered ones included, what was read ahead, and which paths have already warned.
  static void ClearCache();
};

}  // namespace pebble
