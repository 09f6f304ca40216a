#include "platform/render/TextureLoader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Crc32.h"
#include "platform/core/WorkerQueue.h"
#include "platform/render/Texture.h"
#include "platform/storage/AtomicFile.h"

namespace pebble {
namespace {

// stb_image grows its inflate buffer for as long as the compressed data runs on, whatever the header says, so a
// 1 MB file could take a gigabyte. Each of its allocations is held to what the picture being decoded can need.
thread_local size_t t_PngAllocationLimit = SIZE_MAX;
thread_local bool t_PngOverLimit = false;

void* PngAllocate(void* pOld, size_t pBytes) {
  if (pBytes > t_PngAllocationLimit) {
    t_PngOverLimit = true;
    return nullptr;  // stb fails the decode and frees what it holds
  }
  return std::realloc(pOld, pBytes);
}

}  // namespace
}  // namespace pebble

#define STBI_MALLOC(pBytes) pebble::PngAllocate(nullptr, pBytes)
#define STBI_REALLOC(pOld, pBytes) pebble::PngAllocate(pOld, pBytes)
#define STBI_FREE(pBlock) std::free(pBlock)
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

// The PNG's own chunk checksums, which the decoder does not look at: a damaged file must say so, not show
// whatever its bytes happen to decode to. Empty when every chunk up to IEND is whole.
std::string CheckPngChunks(const unsigned char* pData, size_t pSize) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (pSize < 8 || std::memcmp(pData, kSignature, 8) != 0) return "not a PNG file (no PNG signature)";
  const auto u32 = [&](size_t pAt) {
    return static_cast<uint32_t>(pData[pAt]) << 24 | static_cast<uint32_t>(pData[pAt + 1]) << 16 |
           static_cast<uint32_t>(pData[pAt + 2]) << 8 | static_cast<uint32_t>(pData[pAt + 3]);
  };
  for (size_t at = 8; at < pSize;) {
    if (pSize - at < 12) return "damaged PNG: cut short inside a chunk";
    const uint32_t length = u32(at);
    if (length > pSize - at - 12) return "damaged PNG: cut short inside a chunk";
    std::string type;
    for (size_t i = 0; i < 4; ++i) {
      const unsigned char c = pData[at + 4 + i];
      type += std::isalpha(c) ? static_cast<char>(c) : '?';
    }
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION  // a fuzzer cannot forge checksums: let it reach the decoder
    const auto* typeAndData = reinterpret_cast<const std::byte*>(pData + at + 4);
    if (Crc32(std::span(typeAndData, length + 4)) != u32(at + 8 + length)) {
      return "damaged PNG: the checksum of a " + type + " chunk does not match its bytes";
    }
#endif
    if (type == "IEND") return {};
    at += 12 + static_cast<size_t>(length);
  }
  return "damaged PNG: cut short before its end chunk";
}

std::atomic<bool> g_PixelsNeeded{true};

// The most any one allocation may take while decoding this PNG, from its header (IHDR, the first chunk): the
// inflated rows (each with its filter byte, over the seven passes of an interlaced picture) with room for the
// decoder's doubling of its guess, the pixels at up to 16 bits a channel, and the compressed data gathered twice.
constexpr size_t kPngAllocationSlack = 64u << 10;
size_t PngAllocationLimit(const unsigned char* pData, size_t pSize, int pWidth, int pHeight) {
  const size_t depth = pData[24], interlaced = pData[28] != 0;
  static constexpr size_t kComponents[7] = {1, 1, 3, 1, 2, 1, 4};  // by colour type: grey, RGB, palette, +alpha
  const size_t components = pData[25] < 7 ? kComponents[pData[25]] : 4;
  const auto rows = [&](size_t pW, size_t pH) { return pH * ((pW * components * depth + 7) / 8 + 1); };
  const size_t w = static_cast<size_t>(pWidth), h = static_cast<size_t>(pHeight);
  size_t raw = rows(w, h);
  if (interlaced) {
    static constexpr size_t kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kY0[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr size_t kDx[7] = {8, 8, 4, 4, 2, 2, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
    raw = 0;
    for (int p = 0; p < 7; ++p) {
      if (w > kX0[p] && h > kY0[p]) raw += rows((w - kX0[p] + kDx[p] - 1) / kDx[p], (h - kY0[p] + kDy[p] - 1) / kDy[p]);
    }
  }
  return std::max({2 * raw, 8 * w * h, 2 * pSize}) + kPngAllocationSlack;
}

std::optional<DecodedPicture> DecodePixels(const void* pData, size_t pSize, std::string& pError) {
  if (pSize > kMaxPictureFileBytes) {
    pError = "the file is over the limit of " + std::to_string(kMaxPictureFileBytes >> 20) + " MB";
    return std::nullopt;
  }
  pError = CheckPngChunks(static_cast<const unsigned char*>(pData), pSize);
  if (!pError.empty()) return std::nullopt;
  int width = 0, height = 0, channels = 0;
  // The header is read first so a huge picture is refused before it is decoded.
  if (stbi_info_from_memory(static_cast<const stbi_uc*>(pData), static_cast<int>(pSize), &width, &height, &channels)) {
    if (width > kMaxPictureSide || height > kMaxPictureSide) {
      pError = std::to_string(width) + " x " + std::to_string(height) + " pixels, over the limit of " +
               std::to_string(kMaxPictureSide) + " a side";
      return std::nullopt;
    }
    if (!g_PixelsNeeded) return DecodedPicture{width, height, {}};
  }
  t_PngAllocationLimit = width > 0 && height > 0
                             ? PngAllocationLimit(static_cast<const unsigned char*>(pData), pSize, width, height)
                             : 2 * pSize + kPngAllocationSlack;
  t_PngOverLimit = false;
  stbi_uc* decoded =
      stbi_load_from_memory(static_cast<const stbi_uc*>(pData), static_cast<int>(pSize), &width, &height, &channels, 4);
  t_PngAllocationLimit = SIZE_MAX;
  if (!decoded && t_PngOverLimit) {
    pError = "its compressed pixels inflate past what " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels need";
    return std::nullopt;
  }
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
  FileResult result;
  if (std::optional<std::vector<std::byte>> bytes = ReadWholeFile(pFile, &result.error, kMaxPictureFileBytes))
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
#ifdef __EMSCRIPTEN__
  return;  // the browser has no threads: LoadTexture reads each picture itself
#endif
  TextureCache& cache = TheCache();
  const fs::path overrideFolder = Assets::overrideFolder(), packFolder = Assets::packFolder();
  for (std::string& key : pPaths) {
    {
      std::lock_guard lock(cache.mutex);
      if (cache.pending.contains(key)) continue;
      auto it = cache.entries.find(key);
      if (it != cache.entries.end() && it->second.overrideFolder == overrideFolder &&
          it->second.packFolder == packFolder)
        continue;
    }
    // Looked up here, on the caller's thread, so the worker only reads and decodes.
    std::optional<fs::path> file = Assets::Find(key, {".png"});
    if (!file) continue;
    PendingEntry entry{{}, *file, overrideFolder, packFolder};
    entry.result = WorkerQueue::Shared()->Run([file = *file] { return ReadAndDecode(file); });
    std::lock_guard lock(cache.mutex);
    cache.pending.emplace(std::move(key), std::move(entry));
  }
}

std::shared_ptr<Texture> LoadTexture(std::string_view pPath) {
  TextureCache& cache = TheCache();
  const std::string key(pPath);
  const fs::path overrideFolder = Assets::overrideFolder(), packFolder = Assets::packFolder();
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
    file = Assets::Find(pPath, {".png"});
    if (file) loaded = ReadAndDecode(*file);
  }
  std::shared_ptr<Texture> texture;
  if (loaded && loaded->picture) {
    texture = MakeTexture(std::move(*loaded->picture), key);
    texture->readable = false;  // drawn only: the renderer keeps the one copy, on the GPU
  } else if (loaded) {
    Assets::WarnOnce(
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

std::vector<std::shared_ptr<Texture>> LoadedTextures() {
  TextureCache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  std::vector<std::shared_ptr<Texture>> out;
  for (const auto& [path, entry] : cache.entries) {
    if (entry.texture) out.push_back(entry.texture);
  }
  return out;
}

bool RestoreTexturePixels(Texture& pTexture) {
  if (pTexture.HasPixels()) return true;
  if (pTexture.repaint) {
    pTexture.repaint(pTexture);
    if (pTexture.HasPixels()) return true;
  }
  std::optional<DecodedPicture> picture;
  if (const std::optional<fs::path> file = Assets::Find(pTexture.name(), {".png"})) {
    FileResult result = ReadAndDecode(*file);
    if (result.picture && !result.picture->pixels.empty() && result.picture->width == pTexture.width() &&
        result.picture->height == pTexture.height())
      picture = std::move(result.picture);
  }
  if (!picture) {
    // Gone or changed since it was loaded: plain magenta, at the size everything was already laid out with.
    Assets::WarnOnce(pTexture.name() + "#restore",
                     "Picture '" + pTexture.name() + "' cannot be read again; showing a placeholder");
    pTexture.pixels().assign(static_cast<size_t>(pTexture.width()) * static_cast<size_t>(pTexture.height()),
                             Color32{255, 0, 255, 255});
    return false;
  }
  pTexture.pixels() = std::move(picture->pixels);
  return true;
}

void ClearTextureCache() {
  TextureCache& cache = TheCache();
  std::unordered_map<std::string, PendingEntry> dropped;
  {
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
    dropped.swap(cache.pending);
  }
  // Outside the lock: what was being read is read to its end, so no worker touches the files after this returns.
  for (auto& [path, entry] : dropped) {
    if (entry.result.valid()) entry.result.wait();
  }
}

}  // namespace pebble
