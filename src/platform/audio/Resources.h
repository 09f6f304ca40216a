// Audio clips by path ("Sounds/correct"), found through Assets (override folder, then pack) and cached.
//
// A missing clip is silent; a damaged one logs one warning naming it (Assets' failure policy). Frame thread only,
// like the rest of the scene; a mutex keeps a stray tool thread from corrupting the cache. A folder set through
// Assets forgets what was loaded from files, not registered clips.
#pragma once

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pebble {

class AudioClip;

class Resources {
 public:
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
  // Forgets every cached clip, registered ones included, what was read ahead, and which paths have already warned
  // (of every asset kind).
  static void ClearCache();
};

}  // namespace pebble
