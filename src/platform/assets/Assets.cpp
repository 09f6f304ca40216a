/*
 * Resolves an extensionless asset path to a file by probing two configured folders, and remembers
 * which warnings were already logged. Everything shares one process-wide state behind one mutex,
 * and the getters return copies, so no caller holds a reference into it. Find checks the path
 * first, then copies the folders and probes the disk with the lock released.
 */
#include "platform/assets/Assets.h"

#include <mutex>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "platform/core/Log.h"

namespace pebble {

namespace {

namespace fs = std::filesystem;

struct State {
  std::mutex mutex;
  fs::path overrideFolder;
  fs::path packFolder;
  uint64_t generation = 0;
  std::unordered_set<std::string> warned;
};

// Built on first call, so code running during static initialization can use it too.
State& TheState() {
  static State s;
  return s;
}

}  // namespace

void Assets::SetOverrideFolder(fs::path pFolder) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.overrideFolder = std::move(pFolder);
  // Raised under the same lock as the folder change, even when the same folder is set again.
  ++s.generation;
}

void Assets::SetPackFolder(fs::path pFolder) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.packFolder = std::move(pFolder);
  ++s.generation;
}

fs::path Assets::overrideFolder() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.overrideFolder;
}

fs::path Assets::packFolder() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.packFolder;
}

uint64_t Assets::folderGeneration() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.generation;
}

bool Assets::IsSafePath(std::string_view pPath) {
  if (pPath.empty() || pPath.front() == '/') return false;
  if (pPath.find('\\') != std::string_view::npos || pPath.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // With <= a final empty segment is visited too. For "a/b" start goes 0, 2, 4 and stops past size
  // 3. Whole segments are compared, so "a..b" passes.
  while (start <= pPath.size()) {
    size_t end = pPath.find('/', start);
    if (end == std::string_view::npos) end = pPath.size();
    if (pPath.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

void Assets::WarnOnce(std::string_view pKey, std::string_view pText) {
  State& s = TheState();
  {
    std::lock_guard lock(s.mutex);
    // Test and insert are one step under the lock, so threads racing on a key log once.
    if (!s.warned.emplace(pKey).second) return;
  }
  Log::Warning(pText);  // outside the lock: a log listener may call back in here
}

void Assets::WarnRefused(std::string_view pPath) {
  WarnOnce(pPath, "Resource path '" + std::string(pPath) + "' refused: it must stay inside the asset folders");
}

void Assets::ForgetWarnings() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.warned.clear();
}

std::optional<fs::path> Assets::Find(std::string_view pPath, std::initializer_list<const char*> pExtensions) {
  if (!IsSafePath(pPath)) {
    WarnRefused(pPath);
    return std::nullopt;
  }
  // Copies: a folder set during the search affects only later calls.
  fs::path folders[2];
  {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    folders[0] = s.overrideFolder;
    folders[1] = s.packFolder;
  }
  for (const fs::path& folder : folders) {
    if (folder.empty()) continue;
    for (const char* ext : pExtensions) {
      // Appended, not replaced: "a.b" with ".wav" gives "a.b.wav".
      fs::path candidate = folder / (std::string(pPath) + ext);
      // With an error code, a failed check counts as not found instead of throwing.
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace pebble
