#include "platform/render/TextureLoader.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/audio/Resources.h"
#include "platform/render/Texture.h"

// Static, so another library that also carries stb_image cannot clash with this copy at link time.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO  // files are read here, so paths need no C stdio
#include <stb/stb_image.h>

namespace pebble {

namespace {

namespace fs = std::filesystem;

struct TextureEntry {
  std::shared_ptr<Texture> texture;     // nullptr: missing, remembered so the disk is asked once
  fs::path overrideFolder, packFolder;  // the folders it was looked up in; a change makes it stale
};

// Pixels without a Texture around them, so a worker can make them and the Texture is still made on the main thread.
struct DecodedPicture {
  int width = 0, height = 0;
  std::vector<Color32> pixels;  // bottom row first
};

struct FileResult {
  std::optional<DecodedPicture> picture;  // nullopt: unreadable, for the reason in error
  std::string error;
};

// A prefetch under way: what it read and the folders it was found in, to check against the folders at load time.
struct PendingEntry {
  std::future<FileResult> result;
  fs::path file, overrideFolder, packFolder;
};

struct TextureCache {
  std::mutex mutex;
  std::unordered_map<std::string, TextureEntry> entries;
  std::unordered_map<std::string, PendingEntry> pending;
};

TextureCache& TheCache() {
  static TextureCache cache;
  return cache;
}

// Plain and loud, so a broken picture is seen and never mistaken for a real one.
std::shared_ptr<Texture> MakePlaceholder(std::string pName) {
  auto texture = std::make_shared<Texture>(2, 2, std::move(pName));
  const Color32 magenta{255, 0, 255, 255}, grey{128, 128, 128, 255};
  texture->pixels() = {magenta, grey, grey, magenta};
  texture->filter = TextureFilter::POINT;
  texture->MarkDirty();
  return texture;
}

std::optional<std::vector<unsigned char>> ReadFile(const fs::path& pFile) {
  std::ifstream in(pFile, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::atomic<bool> g_PixelsNeeded{true};

std::optional<DecodedPicture> DecodePixels(const void* pData, size_t pSize, std::string& pError) {
  if (pSize > static_cast<size_t>(INT32_MAX)) {
    pError = "file too large";
    return std::nullopt;
  }
  int width = 0, height = 0, channels = 0;
  if (!g_PixelsNeeded &&
      stbi_info_from_memory(static_cast<const stbi_uc*>(pData), static_cast<int>(pSize), &width, &height, &channels)) {
    return DecodedPicture{width, height, {}};
  }
  stbi_uc* decoded =
      stbi_load_from_memory(static_cast<const stbi_uc*>(pData), static_cast<int>(pSize), &width, &height, &channels, 4);
  if (!decoded) {
    // stb's reasons are terse and may quote raw chunk bytes; keep the log line printable.
    pError = "not a readable PNG (";
    for (const char* c = stbi_failure_reason(); c && *c; ++c) pError += (*c >= ' ' && *c <= '~') ? *c : '?';
    pError += ")";
    return std::nullopt;
  }
  DecodedPicture picture{width, height, std::vector<Color32>(static_cast<size_t>(width) * static_cast<size_t>(height))};
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  auto* pixels = reinterpret_cast<unsigned char*>(picture.pixels.data());
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels + static_cast<size_t>(y) * rowBytes, decoded + static_cast<size_t>(height - 1 - y) * rowBytes,
                rowBytes);
  stbi_image_free(decoded);
  return picture;
}

// Touches nothing shared and logs nothing, so it can run on a worker.
FileResult ReadAndDecode(const fs::path& pFile) {
  FileResult result{std::nullopt, "cannot read the file"};
  if (std::optional<std::vector<unsigned char>> bytes = ReadFile(pFile))
    result.picture = DecodePixels(bytes->data(), bytes->size(), result.error);
  return result;
}

std::shared_ptr<Texture> MakeTexture(DecodedPicture pPicture, std::string pName) {
  auto texture = std::make_shared<Texture>(pPicture.width, pPicture.height, std::move(pName), false);
  texture->pixels() = std::move(pPicture.pixels);
  texture->MarkDirty();
  return texture;
}

}  // namespace

std::shared_ptr<Texture> DecodePng(const void* pData, size_t pSize, std::string pName, std::string& pError) {
  std::optional<DecodedPicture> picture = DecodePixels(pData, pSize, pError);
  return picture ? MakeTexture(std::move(*picture), std::move(pName)) : nullptr;
}

void PrefetchTextures(std::vector<std::string> pPaths) {
  TextureCache& cache = TheCache();
  const fs::path overrideFolder = Resources::overrideFolder(), packFolder = Resources::packFolder();
  for (std::string& key : pPaths) {
    {
      std::lock_guard lock(cache.mutex);
      if (cache.pending.count(key)) continue;
      auto it = cache.entries.find(key);
      if (it != cache.entries.end() && it->second.overrideFolder == overrideFolder &&
          it->second.packFolder == packFolder)
        continue;
    }
    // Looked up here, on the caller's thread, so the worker only reads and decodes.
    std::optional<fs::path> file = Resources::Find(key, {".png"});
    if (!file) continue;
    PendingEntry entry{{}, *file, overrideFolder, packFolder};
    try {
      entry.result = std::async(std::launch::async, [file = *file] { return ReadAndDecode(file); });
    } catch (const std::system_error&) {
      continue;  // no thread to be had: LoadTexture reads it itself
    }
    std::lock_guard lock(cache.mutex);
    cache.pending.emplace(std::move(key), std::move(entry));
  }
}

std::shared_ptr<Texture> LoadTexture(std::string_view pPath) {
  TextureCache& cache = TheCache();
  const std::string key(pPath);
  const fs::path overrideFolder = Resources::overrideFolder(), packFolder = Resources::packFolder();
  {
    std::lock_guard lock(cache.mutex);
    auto it = cache.entries.find(key);
    if (it != cache.entries.end() && it->second.overrideFolder == overrideFolder && it->second.packFolder == packFolder)
      return it->second.texture;
  }
  std::optional<PendingEntry> prefetched;
  {
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.pending.find(key); it != cache.pending.end()) {
      prefetched = std::move(it->second);
      cache.pending.erase(it);
    }
  }
  std::optional<fs::path> file;
  std::optional<FileResult> loaded;
  if (prefetched) {
    try {
      FileResult result = prefetched->result.get();  // waits for the worker, outside the lock
      if (prefetched->overrideFolder == overrideFolder && prefetched->packFolder == packFolder) {
        file = std::move(prefetched->file);
        loaded = std::move(result);
      }
    } catch (const std::exception&) {
      // The worker gave up (out of memory, say): read it here, as a plain load would.
    }
  }
  if (!loaded) {
    file = Resources::Find(pPath, {".png"});
    if (file) loaded = ReadAndDecode(*file);
  }
  std::shared_ptr<Texture> texture;
  if (loaded && loaded->picture) {
    texture = MakeTexture(std::move(*loaded->picture), key);
  } else if (loaded) {
    Resources::WarnOnce(
        key, "Picture '" + key + "' unreadable: " + file->string() + ": " + loaded->error + "; showing a placeholder");
    texture = MakePlaceholder(key);
  }
  std::lock_guard lock(cache.mutex);
  TextureEntry& entry = cache.entries[key];
  // Another thread may have loaded it meanwhile; keep its texture so every caller shares one.
  if (!entry.texture || entry.overrideFolder != overrideFolder || entry.packFolder != packFolder)
    entry = TextureEntry{texture, overrideFolder, packFolder};
  return entry.texture;
}

void SetTexturePixelsNeeded(bool pNeeded) { g_PixelsNeeded = pNeeded; }

void ClearTextureCache() {
  TextureCache& cache = TheCache();
  std::unordered_map<std::string, PendingEntry> dropped;  // declared first: waits for its workers after the unlock
  std::lock_guard lock(cache.mutex);
  cache.entries.clear();
  dropped.swap(cache.pending);
}

}  // namespace pebble
