// The text atlas's contents without GL: glyph metrics, kerning and distance-field texels, baked with FreeType or
// read back from the file the build bakes into the asset pack (tools/fonts), so a start-up loads texels instead of
// rendering glyphs.
//
// A baked file carries its key, the baker's version and every face file's size and checksum; a file whose key is not
// the fonts' own is refused, and the caller bakes. Reading one gives exactly what the bake gave, texel for texel.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Font.h"

namespace pebble::gl {

// The font file of each face, by TextFace.
using FontFiles = std::array<std::string, kTextFaces>;

struct BakedGlyph {
  float advance = 0;            // em
  float left = 0, top = 0;      // em, from the pen position to the bitmap's top-left
  float width = 0, height = 0;  // em
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  bool visible = false;
  bool operator==(const BakedGlyph&) const = default;
};

struct BakedFace {
  std::unordered_map<uint32_t, BakedGlyph> glyphs;
  std::unordered_map<uint64_t, float> kerning;  // em, only the pairs that have some
  BakedGlyph missing;
  float ascender = 0.93f, descender = -0.24f, lineHeight = 1.16f;  // em
  const BakedGlyph& Find(uint32_t pCode) const;
  float Kerning(uint32_t pLeft, uint32_t pRight) const;
  bool operator==(const BakedFace&) const = default;
};

struct BakedFont {
  std::array<BakedFace, kTextFaces> faces;
  float bakeSize = 48, spread = 6;  // atlas texels per em; texels from the outline to the field's ends
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // one distance value a texel, row 0 at v = 0
  bool operator==(const BakedFont&) const = default;
};

// The printable Latin-1 range and a few symbols of every face's file, both faces in one atlas.
bool BakeFont(const FontFiles& pFiles, BakedFont& pOut, std::string* pError);

// What a baked file must match: the baker's version and the faces' bytes. False when a font cannot be read.
struct FontKey {
  uint32_t version = 0;
  std::array<uint64_t, kTextFaces> sizes{};
  std::array<uint32_t, kTextFaces> checksums{};
  bool operator==(const FontKey&) const = default;
};
bool KeyOf(const FontFiles& pFiles, FontKey& pOut, std::string* pError);

bool WriteBakedFont(const std::filesystem::path& pFile, const FontKey& pKey, const BakedFont& pFont,
                    std::string* pError);
// False (and pOut left as it was) for a missing, damaged or short file, or one baked for another key.
bool ReadBakedFont(const std::filesystem::path& pFile, const FontKey& pKey, BakedFont& pOut, std::string* pError);

}  // namespace pebble::gl
