#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend/gl/FontBake.h"

namespace pebble {
namespace {

using gl::BakedFont;
using gl::FontKey;

const gl::FontFiles kFonts{PEBBLE_BODY_FONT, PEBBLE_DISPLAY_FONT};

class FontBakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "pebble-fontbake-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _Dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(_Dir, ec);
  }
  std::vector<uint8_t> Bytes(const std::filesystem::path& pFile) {
    std::ifstream in(pFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Put(const std::filesystem::path& pFile, const std::vector<uint8_t>& pBytes) {
    std::ofstream(pFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(pBytes.data()), static_cast<std::streamsize>(pBytes.size()));
  }
  std::filesystem::path _Dir;
};

// A small atlas by hand, with something in every part of the file.
BakedFont Tiny() {
  BakedFont f;
  f.bakeSize = 32, f.spread = 4;
  f.width = 4, f.height = 2;
  f.pixels = {0, 10, 20, 30, 40, 50, 60, 255};
  f.faces[0].glyphs['A'] = {0.6f, 0.01f, 0.7f, 0.58f, 0.7f, 0, 0.5f, 0.5f, 0, true};
  f.faces[0].glyphs[' '] = {0.3f, 0, 0, 0, 0, 0, 0, 0, 0, false};
  f.faces[0].kerning[(uint64_t{'A'} << 32) | 'V'] = -0.07f;
  f.faces[1].glyphs[0xFFFD] = {0.9f, 0, 0.8f, 0.9f, 0.9f, 0.5f, 1, 1, 0.5f, true};
  f.faces[1].missing = f.faces[1].glyphs[0xFFFD];
  f.faces[1].ascender = 0.8f, f.faces[1].descender = -0.2f, f.faces[1].lineHeight = 1.05f;
  return f;
}

// The atlas the build put in the pack is, texel for texel and metric for metric, the one baked in this process, and
// so is one written and read back.
TEST_F(FontBakeTest, ThePacksAtlasIsTheOneBakedHere) {
  std::string why;
  FontKey key;
  BakedFont baked;
  ASSERT_TRUE(gl::KeyOf(kFonts, key, &why)) << why;
  ASSERT_TRUE(gl::BakeFont(kFonts, baked, &why)) << why;
  ASSERT_GT(baked.faces[0].glyphs.size(), 150u);

  const auto file = _Dir / "text.atlas";
  ASSERT_TRUE(gl::WriteBakedFont(file, key, baked, &why)) << why;
  BakedFont read;
  ASSERT_TRUE(gl::ReadBakedFont(file, key, read, &why)) << why;
  EXPECT_TRUE(read.faces == baked.faces);
  EXPECT_TRUE(read.pixels == baked.pixels);
  EXPECT_TRUE(read == baked);

  const auto pack = std::filesystem::path(PEBBLETON_EXE).parent_path() / "assets" / "Fonts" / "text.atlas";
  if (!std::filesystem::exists(pack)) GTEST_SKIP() << "this build makes no asset pack";
  BakedFont packed;
  ASSERT_TRUE(gl::ReadBakedFont(pack, key, packed, &why)) << why;
  EXPECT_TRUE(packed.faces == baked.faces);
  EXPECT_TRUE(packed.pixels == baked.pixels);
  EXPECT_TRUE(packed == baked);
}

// A file is taken only whole and for the key asked for; anything else leaves the caller's atlas as it was.
TEST_F(FontBakeTest, AFileIsTakenOnlyWholeAndForItsKey) {
  const BakedFont tiny = Tiny();
  const FontKey key{3, {1000, 2000}, {0xAB, 0xCD}};
  const auto file = _Dir / "tiny.atlas";
  std::string why;
  ASSERT_TRUE(gl::WriteBakedFont(file, key, tiny, &why)) << why;
  BakedFont read;
  ASSERT_TRUE(gl::ReadBakedFont(file, key, read, &why)) << why;
  EXPECT_TRUE(read == tiny);
  const std::vector<uint8_t> whole = Bytes(file);
  // The same atlas, its glyphs gathered in another order, writes the same file.
  BakedFont reordered = tiny;
  reordered.faces[0].glyphs.clear();
  for (uint32_t code : {uint32_t{' '}, uint32_t{'A'}}) reordered.faces[0].glyphs[code] = tiny.faces[0].glyphs.at(code);
  ASSERT_TRUE(gl::WriteBakedFont(file, key, reordered, &why));
  EXPECT_EQ(Bytes(file), whole);

  // The tag, then the key (version, each face's size and checksum), the atlas's scale and size, then the body face's
  // lines and stand-in before its glyph count.
  constexpr size_t kGlyphCount = 8 + 4 + 2 * 12 + 16 + 12 + 37;
  const auto set32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  struct Case {
    const char* what;
    FontKey key;
    std::function<void(std::vector<uint8_t>&)> edit;
  };
  const auto none = [](std::vector<uint8_t>&) {};
  const Case cases[] = {
      {"another baker", {4, key.sizes, key.checksums}, none},
      {"a font of another size", {key.version, {1000, 2001}, key.checksums}, none},
      {"a font with other bytes", {key.version, key.sizes, {0xAB, 0xCE}}, none},
      {"not an atlas", key, [](auto& b) { b[0] = 'X'; }},
      {"empty", key, [](auto& b) { b.clear(); }},
      {"cut in the key", key, [](auto& b) { b.resize(20); }},
      {"cut in the glyphs", key, [](auto& b) { b.resize(kGlyphCount + 10); }},
      {"a texel short", key, [](auto& b) { b.pop_back(); }},
      {"a byte too many", key, [](auto& b) { b.push_back(0); }},
      {"more glyphs than the file holds", key, [&](auto& b) { set32(b, kGlyphCount, 0x7FFFFFFF); }},
      {"a size the texels do not fill", key, [&](auto& b) { set32(b, 8 + 4 + 24 + 8, 8); }},
  };
  const auto damaged = _Dir / "damaged.atlas";
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = whole;
    c.edit(bytes);
    Put(damaged, bytes);
    BakedFont out = tiny;
    out.faces[0].ascender = 0.5f;
    const BakedFont before = out;
    why.clear();
    EXPECT_FALSE(gl::ReadBakedFont(damaged, c.key, out, &why)) << c.what;
    EXPECT_NE(why, "") << c.what;
    EXPECT_TRUE(out == before) << c.what;
  }
  EXPECT_FALSE(gl::ReadBakedFont(_Dir / "none.atlas", key, read, &why));
}

// The key follows every byte of every face's file, and a font that cannot be read has none.
TEST_F(FontBakeTest, TheKeyFollowsTheFontsBytes) {
  const auto a = _Dir / "a.ttf", b = _Dir / "b.ttf";
  std::vector<uint8_t> bytes(100000, 7);
  Put(a, bytes);
  Put(b, bytes);
  std::string why;
  FontKey first, second;
  ASSERT_TRUE(gl::KeyOf({a.string(), b.string()}, first, &why)) << why;
  EXPECT_EQ(first.sizes[0], 100000u);
  EXPECT_NE(first.version, 0u);
  bytes[77777] = 8;
  Put(b, bytes);
  ASSERT_TRUE(gl::KeyOf({a.string(), b.string()}, second, &why)) << why;
  EXPECT_EQ(second.checksums[0], first.checksums[0]);
  EXPECT_NE(second.checksums[1], first.checksums[1]);
  EXPECT_FALSE(gl::KeyOf({a.string(), (_Dir / "gone.ttf").string()}, second, &why));
  EXPECT_NE(why.find("gone.ttf"), std::string::npos) << why;
}

}  // namespace
}  // namespace pebble
