// Pictures by path: PNG files decoded into Textures, cached, under the shared resource failure policy.
//
// Pictures wider or taller than kMaxPictureSide, files over kMaxPictureFileBytes, and PNGs whose chunk checksums do
// not match are refused (a placeholder and one warning, as for any damaged picture) before anything is decoded; a PNG
// whose compressed pixels inflate past what its size needs is refused once they do, before they take more memory.
//
// LoadTexture("Pictures/atlas1") reads Pictures/atlas1.png from the override folder, else from the pack (see
// Resources). Rows are flipped on the way in: a PNG stores its top row first, a Texture its bottom row, so the
// texture's pixel (0, 0) is the picture's bottom-left. Colours stay straight (not premultiplied); the renderer
// premultiplies on upload.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pebble {

class Texture;

inline constexpr int kMaxPictureSide = 4096;               // well above the largest atlas (1536 px wide)
inline constexpr size_t kMaxPictureFileBytes = 64u << 20;  // what a 4096 x 4096 PNG can take

// The texture for pPath, cached by path until a resource folder changes or ClearTextureCache(). A missing picture is
// nullptr, silently; a damaged or unreadable one is a small magenta and grey checker with one warning naming the file
// (once per path until the asset warnings are forgotten), so a bad asset never stops the game. Callers share the
// texture.
std::shared_ptr<Texture> LoadTexture(std::string_view pPath);

// Starts reading and decoding the pictures for pPaths on the worker queue, so start-up can overlap them with the
// window's set-up; LoadTexture of such a path waits for its result and caches it as usual (warnings, if any, are
// logged then, on the caller's thread). Call after the resource folders are set: a folder changed in between, or
// ClearTextureCache(), drops the result. Missing, cached and already started paths are skipped.
void PrefetchTextures(std::vector<std::string> pPaths);

// Decodes PNG bytes (any bit depth or colour type) into an RGBA8 texture named pName; nullptr and pError on failure.
std::shared_ptr<Texture> DecodePng(const void* pData, size_t pSize, std::string pName, std::string& pError);

// false for a run that never draws (headless): pictures loaded from then on keep their size and no pixels, and are
// not decoded (only their header is read). Set it before the first load or prefetch.
void SetTexturePixelsNeeded(bool pNeeded);

// Every picture loaded and cached so far, for a renderer to upload ahead of its first use.
std::vector<std::shared_ptr<Texture>> LoadedTextures();

// Brings back the pixels a renderer gave back after uploading a loaded picture (a second renderer in one process
// needs them), by reading its file again. A file gone or changed in size gives a magenta texture and a warning.
bool RestoreTexturePixels(Texture& pTexture);

// Forgets every cached texture (textures already handed out live on with their holders).
void ClearTextureCache();

}  // namespace pebble
