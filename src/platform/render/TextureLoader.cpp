#include "platform/render/TextureLoader.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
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

struct TextureCache {
  std::mutex mutex;
  std::unordered_map<std::string, TextureEntry> entries;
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

}  // namespace

std::shared_ptr<Texture> DecodePng(const void* pData, size_t pSize, std::string pName, std::string& pError) {
  if (pSize > static_cast<size_t>(INT32_MAX)) {
    pError = "file too large";
    return nullptr;
  }
  int width = 0, height = 0, channels = 0;
  stbi_uc* decoded =
      stbi_load_from_memory(static_cast<const stbi_uc*>(pData), static_cast<int>(pSize), &width, &height, &channels, 4);
  if (!decoded) {
    // stb's reasons are terse and may quote raw chunk bytes; keep the log line printable.
    pError = "not a readable PNG (";
    for (const char* c = stbi_failure_reason(); c && *c; ++c) pError += (*c >= ' ' && *c <= '~') ? *c : '?';
    pError += ")";
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(width, height, std::move(pName));
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  auto* pixels = reinterpret_cast<unsigned char*>(texture->pixels().data());
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels + static_cast<size_t>(y) * rowBytes, decoded + static_cast<size_t>(height - 1 - y) * rowBytes,
                rowBytes);
  stbi_image_free(decoded);
  texture->MarkDirty();
  return texture;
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
  std::shared_ptr<Texture> texture;
  if (std::optional<fs::path> file = Resources::Find(pPath, {".png"})) {
    std::string error = "cannot read the file";
    if (std::optional<std::vector<unsigned char>> bytes = ReadFile(*file))
      texture = DecodePng(bytes->data(), bytes->size(), key, error);
    if (!texture) {
      Resources::WarnOnce(
          key, "Picture '" + key + "' unreadable: " + file->string() + ": " + error + "; showing a placeholder");
      texture = MakePlaceholder(key);
    }
  }
  std::lock_guard lock(cache.mutex);
  TextureEntry& entry = cache.entries[key];
  // Another thread may have loaded it meanwhile; keep its texture so every caller shares one.
  if (!entry.texture || entry.overrideFolder != overrideFolder || entry.packFolder != packFolder)
    entry = TextureEntry{texture, overrideFolder, packFolder};
  return entry.texture;
}

void ClearTextureCache() {
  TextureCache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  cache.entries.clear();
}

}  // namespace pebble
