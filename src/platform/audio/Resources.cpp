#include "platform/audio/Resources.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <future>
#include <limits>
#include <mutex>
#include <set>
#include <system_error>
#include <unordered_map>

#include "platform/assets/Assets.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/WorkerQueue.h"

namespace pebble {

namespace {

namespace fs = std::filesystem;

struct ClipEntry {
  std::shared_ptr<const AudioClip> clip;  // nullptr: missing or damaged, remembered so the disk is asked once
  bool registered = false;
};

struct State {
  std::mutex mutex;
  uint64_t folders = 0;  // the Assets folder generation the clips were loaded under
  std::unordered_map<std::string, ClipEntry> clips;
};

State& TheState() {
  static State s;
  return s;
}

// Clips read ahead by a worker, for the loads on the frame thread to take. The worker neither caches nor logs, so the
// cache and the warnings stay the frame thread's, in their usual order.
struct ReadAhead {
  std::optional<fs::path> file;
  std::optional<double> seconds;  // from the header, when the folder's loading asked for lengths
  bool read = false;              // false: left for its first use (too long)
  std::shared_ptr<const AudioClip> clip;
  std::string error;
};
struct Ahead {
  std::mutex mutex;
  std::future<void> reading;                         // the worker queue's job
  std::unordered_map<std::string, ReadAhead> clips;  // the job's until it has ended
  ~Ahead() { Join(); }
  void Join() {
    if (reading.valid()) reading.get();
  }
};
Ahead& TheAhead() {
  static Ahead ahead;
  return ahead;
}

// What the worker read for pKey, when it read the file that would load now (the asset folders may have changed
// since); null otherwise. Waits for the worker first.
std::optional<ReadAhead> TakeReadAhead(const std::string& pKey, const std::optional<fs::path>& pFile) {
  Ahead& ahead = TheAhead();
  std::lock_guard lock(ahead.mutex);
  ahead.Join();
  const auto found = ahead.clips.find(pKey);
  if (found == ahead.clips.end()) return std::nullopt;
  ReadAhead taken = std::move(found->second);
  ahead.clips.erase(found);
  if (taken.file != pFile) return std::nullopt;
  return taken;
}

std::optional<double> ReadAheadSeconds(const std::string& pKey, const std::optional<fs::path>& pFile, bool* pKnown) {
  Ahead& ahead = TheAhead();
  std::lock_guard lock(ahead.mutex);
  ahead.Join();
  const auto found = ahead.clips.find(pKey);
  *pKnown = found != ahead.clips.end() && found->second.file == pFile;
  return *pKnown ? found->second.seconds : std::nullopt;
}

void ForgetLoaded(State& pState) {
  std::erase_if(pState.clips, [](const auto& pEntry) { return !pEntry.second.registered; });
}

constexpr std::initializer_list<const char*> kAudioExtensions = {".wav", ".ogg"};

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool ReadAt(std::ifstream& pIn, std::streamoff pOffset, unsigned char* pOut, std::streamsize pCount) {
  pIn.seekg(pOffset);
  return static_cast<bool>(pIn.read(reinterpret_cast<char*>(pOut), pCount));
}

// A WAV file's length from its "fmt " and "data" chunk headers, without reading the samples.
std::optional<double> WavSeconds(std::ifstream& pIn, std::streamoff pFileSize) {
  unsigned char head[12];
  if (!ReadAt(pIn, 0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  uint32_t rate = 0, blockAlign = 0;
  std::optional<std::streamoff> dataBytes;
  std::streamoff at = 12;
  for (int chunk = 0; chunk < 64 && at + 8 <= pFileSize && !(rate && dataBytes); ++chunk) {
    unsigned char header[8];
    if (!ReadAt(pIn, at, header, 8)) return std::nullopt;
    const std::streamoff size = Le32(header + 4);
    if (std::memcmp(header, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !ReadAt(pIn, at + 8, fmt, 16)) return std::nullopt;
      rate = Le32(fmt + 4);
      blockAlign = Le16(fmt + 12);
    } else if (std::memcmp(header, "data", 4) == 0) {
      dataBytes = std::min(size, pFileSize - (at + 8));  // a truncated file plays what it has
    }
    at += 8 + size + (size & 1);
  }
  if (!rate || !blockAlign || !dataBytes) return std::nullopt;
  const std::streamoff frames = *dataBytes / blockAlign;  // a partial frame at the end holds no sound
  return static_cast<double>(frames) / rate;
}

// An Ogg Vorbis file's length: the sample rate from the identification header on the first page, the sample count
// from the granule position of the last page.
std::optional<double> OggSeconds(std::ifstream& pIn, std::streamoff pFileSize) {
  unsigned char first[27 + 255 + 16];
  const auto firstSize = static_cast<std::streamsize>(std::min<std::streamoff>(sizeof first, pFileSize));
  if (firstSize < 27 || !ReadAt(pIn, 0, first, firstSize) || std::memcmp(first, "OggS", 4) != 0) return std::nullopt;
  const std::streamoff packet = 27 + first[26];
  if (packet + 16 > firstSize || first[packet] != 1 || std::memcmp(first + packet + 1, "vorbis", 6) != 0) {
    return std::nullopt;
  }
  const uint32_t rate = Le32(first + packet + 12);
  // A page is at most 65,307 bytes, so the last one starts within this tail.
  const std::streamoff tailSize = std::min<std::streamoff>(pFileSize, 65536 + 27 + 255);
  std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
  if (!rate || !ReadAt(pIn, pFileSize - tailSize, tail.data(), tailSize)) return std::nullopt;
  for (std::streamoff i = tailSize - 27; i >= 0; --i) {
    const unsigned char* page = tail.data() + i;
    if (std::memcmp(page, "OggS", 4) != 0) continue;
    const uint64_t granule = static_cast<uint64_t>(Le32(page + 6)) | (static_cast<uint64_t>(Le32(page + 10)) << 32);
    if (granule == ~uint64_t{0}) continue;  // no packet ends on this page
    return static_cast<double>(granule) / rate;
  }
  return std::nullopt;
}

// Seconds of sound in pFile from its headers alone; nullopt when they do not tell.
std::optional<double> AudioFileSeconds(const fs::path& pFile) {
  std::error_code ec;
  const auto size = static_cast<std::streamoff>(fs::file_size(pFile, ec));
  std::ifstream in(pFile, std::ios::binary);
  if (ec || !in) return std::nullopt;
  const std::string ext = pFile.extension().string();
  if (ext == ".wav") return WavSeconds(in, size);
  if (ext == ".ogg") return OggSeconds(in, size);
  return std::nullopt;
}

}  // namespace

std::shared_ptr<const AudioClip> Resources::LoadAudioClip(std::string_view pPath) {
  State& s = TheState();
  const std::string key(pPath);
  {
    std::lock_guard lock(s.mutex);
    if (const uint64_t folders = Assets::folderGeneration(); folders != s.folders) {
      ForgetLoaded(s);
      s.folders = folders;
    }
    auto it = s.clips.find(key);
    if (it != s.clips.end()) return it->second.clip;
  }
  std::shared_ptr<const AudioClip> clip;
  if (std::optional<fs::path> file = Assets::Find(pPath, kAudioExtensions)) {
    std::string error;
    if (std::optional<ReadAhead> ahead = TakeReadAhead(key, file); ahead && ahead->read) {
      clip = std::move(ahead->clip);
      error = std::move(ahead->error);
    } else {
      clip = LoadAudioFile(*file, key, error);
    }
    if (!clip) Assets::WarnOnce(key, "Audio clip '" + key + "' unreadable: " + file->string() + ": " + error);
  }
  std::lock_guard lock(s.mutex);
  // Another thread may have got there first; keep its result so every caller shares one clip.
  return s.clips.try_emplace(key, ClipEntry{clip, false}).first->second.clip;
}

namespace {

// The clips below pFolder in either asset folder, by path without extension.
std::set<std::string> AudioPathsIn(std::string_view pFolder) {
  std::set<std::string> paths;
  for (const fs::path& root : {Assets::overrideFolder(), Assets::packFolder()}) {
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
  return paths;
}

// Whether a file of this length is left for its first use rather than loaded with its folder.
bool TooLongToLoadAhead(const std::optional<fs::path>& pFile, std::optional<double> pSeconds, double pMaxSeconds) {
  // A long Ogg file streams: loading it costs its file and its headers, not its sound, so it always loads.
  const bool streams = pFile && pFile->extension() == ".ogg" && pSeconds && *pSeconds > kStreamAboveSeconds;
  return pSeconds && *pSeconds > pMaxSeconds && !streams;
}

}  // namespace

int Resources::LoadAllAudioClips(std::string_view pFolder, double pMaxSeconds) {
  if (!Assets::IsSafePath(pFolder)) {
    Assets::WarnRefused(pFolder);
    return 0;
  }
  int loaded = 0;
  for (const std::string& path : AudioPathsIn(pFolder)) {
    // The length of the file that would load (the override's, when there is one), read before decoding it.
    if (pMaxSeconds < std::numeric_limits<double>::infinity()) {
      const std::optional<fs::path> file = Assets::Find(path, kAudioExtensions);
      bool known = false;
      std::optional<double> seconds = ReadAheadSeconds(path, file, &known);
      if (!known && file) seconds = AudioFileSeconds(*file);
      if (TooLongToLoadAhead(file, seconds, pMaxSeconds)) continue;
    }
    loaded += LoadAudioClip(path) != nullptr;
  }
  return loaded;
}

void Resources::LoadAllAudioClipsAhead(std::string pFolder, double pMaxSeconds) {
  if (!Assets::IsSafePath(pFolder)) return;  // LoadAllAudioClips says so
  Ahead& ahead = TheAhead();
  std::lock_guard lock(ahead.mutex);
  ahead.Join();
  ahead.clips.clear();
  ahead.reading = WorkerQueue::Shared()->Run([&ahead, folder = std::move(pFolder), pMaxSeconds] {
    for (const std::string& path : AudioPathsIn(folder)) {
      if (!Assets::IsSafePath(path)) continue;  // Find would warn here; the frame thread's load says it
      ReadAhead& r = ahead.clips[path];
      r.file = Assets::Find(path, kAudioExtensions);
      if (!r.file) continue;
      if (pMaxSeconds < std::numeric_limits<double>::infinity()) {
        r.seconds = AudioFileSeconds(*r.file);
        if (TooLongToLoadAhead(r.file, r.seconds, pMaxSeconds)) continue;
      }
      r.clip = LoadAudioFile(*r.file, path, r.error);
      r.read = true;
    }
  });
}

void Resources::RegisterClip(std::string_view pPath, std::shared_ptr<const AudioClip> pClip) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.clips[std::string(pPath)] = ClipEntry{std::move(pClip), true};
}

void Resources::ClearCache() {
  {
    Ahead& ahead = TheAhead();
    std::lock_guard lock(ahead.mutex);
    ahead.Join();
    ahead.clips.clear();
  }
  State& s = TheState();
  {
    std::lock_guard lock(s.mutex);
    s.clips.clear();
  }
  Assets::ForgetWarnings();
}

}  // namespace pebble
