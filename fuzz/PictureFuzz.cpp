// The picture loader's decoder (chunk checks, size limit, PNG decoding): any bytes, no crash, no undefined behaviour.
#include <span>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/core/Crc32.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLoader.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// Feeds raw bytes to the PNG decoder and aborts if a returned texture has a side above
// kMaxPictureSide; a null texture is an accepted result. Seeds makes small valid pictures to
// mutate, and Reseal then rewrites their chunk checksums so damage inside a chunk gets past that
// comparison.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
  std::string error;
  const std::shared_ptr<pebble::Texture> texture = pebble::DecodePng(pData, pSize, "fuzz", error);
  if (texture && (texture->width() > pebble::kMaxPictureSide || texture->height() > pebble::kMaxPictureSide)) {
    std::abort();
  }
  return 0;
}

namespace pebble::fuzz {

std::vector<Input> Seeds() {
  std::vector<Input> seeds;
  // Colour types and depths stb writes: grey, grey + alpha, RGB, RGBA.
  for (int channels = 1; channels <= 4; ++channels) {
    const int w = 3 + channels, h = 2 + channels;
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * channels));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
    Input png;
    // The callback appends, so the picture stays whole even if its bytes arrive in several calls.
    stbi_write_png_to_func(
        [](void* pContext, void* pBytes, int pCount) {
          auto* out = static_cast<Input*>(pContext);
          out->insert(out->end(), static_cast<uint8_t*>(pBytes), static_cast<uint8_t*>(pBytes) + pCount);
        },
        &png, w, h, channels, pixels.data(), w * channels);
    seeds.push_back(std::move(png));
  }
  return seeds;
}

void Reseal(Input& pInput) {
  const auto u32 = [&](size_t pAt) {
    return static_cast<uint32_t>(pInput[pAt]) << 24 | static_cast<uint32_t>(pInput[pAt + 1]) << 16 |
           static_cast<uint32_t>(pInput[pAt + 2]) << 8 | static_cast<uint32_t>(pInput[pAt + 3]);
  };
  // Starts after the 8-byte signature. A chunk takes 12 bytes besides its data: with 13 data bytes
  // at 8, the checksum sits at 29 and the next chunk at 33.
  for (size_t at = 8; at + 12 <= pInput.size();) {
    const uint32_t length = u32(at);
    // The loop condition keeps this subtraction from wrapping; an overlong length ends the walk,
    // leaving the remaining bytes untouched.
    if (length > pInput.size() - at - 12) return;
    const auto* typeAndData = reinterpret_cast<const std::byte*>(pInput.data() + at + 4);
    // The checksum covers the 4 type bytes and the data, not the length.
    const uint32_t crc = Crc32(std::span(typeAndData, length + 4));
    for (int i = 0; i < 4; ++i) pInput[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + static_cast<size_t>(length);
  }
}

}  // namespace pebble::fuzz
