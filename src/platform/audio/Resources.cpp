#include "platform/audio/Resources.h"

#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace pebble {

namespace {

namespace fs = std::filesystem;

struct ClipEntry {
  std::shared_ptr<const AudioClip> clip;  // nullptr: missing or damaged, remembered so the disk is asked once
  bool registered = false;
};

struct State {
  std::mutex mutex;
  fs::path overrideFolder;
  fs::path packFolder;
  std::unordered_map<std::string, ClipEntry> clips;
  std::unordered_set<std::string> warned;
};

State& TheState() {
  static State s;
  return s;
}

void ForgetLoaded(State& pState) {
  std::erase_if(pState.clips, [](const auto& pEntry) { return !pEntry.second.registered; });
}

constexpr std::initializer_list<const char*> kAudioExtensions = {".wav", ".ogg"};

}  // namespace

void Resources::SetOverrideFolder(fs::path pFolder) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.overrideFolder = std::move(pFolder);
  ForgetLoaded(s);
}

void Resources::SetPackFolder(fs::path pFolder) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.packFolder = std::move(pFolder);
  ForgetLoaded(s);
}

fs::path Resources::overrideFolder() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.overrideFolder;
}

fs::path Resources::packFolder() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.packFolder;
}

bool Resources::IsSafePath(std::string_view pPath) {
  if (pPath.empty() || pPath.front() == '/') return false;
  if (pPath.find('\\') != std::string_view::npos || pPath.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= pPath.size()) {
    size_t end = pPath.find('/', start);
    if (end == std::string_view::npos) end = pPath.size();
    if (pPath.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

void Resources::WarnOnce(std::string_view pKey, std::string_view pText) {
  State& s = TheState();
  {
    std::lock_guard lock(s.mutex);
    if (!s.warned.emplace(pKey).second) return;
  }
  Log::Warning(pText);  // outside the lock: a log listener may call back in here
}

std::optional<fs::path> Resources::Find(std::string_view pPath, std::initializer_list<const char*> pExtensions) {
  if (!IsSafePath(pPath)) {
    WarnOnce(pPath, "Resource path '" + std::string(pPath) + "' refused: it must stay inside the asset folders");
    return std::nullopt;
  }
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
      fs::path candidate = folder / (std::string(pPath) + ext);
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return std::nullopt;
}

std::shared_ptr<const AudioClip> Resources::LoadAudioClip(std::string_view pPath) {
  State& s = TheState();
  const std::string key(pPath);
  {
    std::lock_guard lock(s.mutex);
    auto it = s.clips.find(key);
    if (it != s.clips.end()) return it->second.clip;
  }
  std::shared_ptr<const AudioClip> clip;
  if (std::optional<fs::path> file = Find(pPath, kAudioExtensions)) {
    std::string error;
    clip = LoadAudioFile(*file, key, error);
    if (!clip) WarnOnce(key, "Audio clip '" + key + "' unreadable: " + file->string() + ": " + error);
  }
  std::lock_guard lock(s.mutex);
  // Another thread may have got there first; keep its result so every caller shares one clip.
  return s.clips.try_emplace(key, ClipEntry{clip, false}).first->second.clip;
}

int Resources::LoadAllAudioClips(std::string_view pFolder) {
  if (!IsSafePath(pFolder)) {
    WarnOnce(pFolder, "Resource path '" + std::string(pFolder) + "' refused: it must stay inside the asset folders");
    return 0;
  }
  std::set<std::string> paths;
  for (const fs::path& root : {overrideFolder(), packFolder()}) {
    if (root.empty()) continue;
    std::error_code ec;
    const fs::path base = root / std::string(pFolder);
    for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const fs::path& file = it->path();
      const std::string ext = file.extension().string();
      if (ext != ".wav" && ext != ".ogg") continue;
      fs::path relative = file.lexically_relative(root);
      relative.replace_extension();
      paths.insert(relative.generic_string());
    }
  }
  int loaded = 0;
  for (const std::string& path : paths) loaded += LoadAudioClip(path) != nullptr;
  return loaded;
}

void Resources::RegisterClip(std::string_view pPath, std::shared_ptr<const AudioClip> pClip) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.clips[std::string(pPath)] = ClipEntry{std::move(pClip), true};
}

void Resources::ClearCache() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.clips.clear();
  s.warned.clear();
}

}  // namespace pebble
