// PNG pictures by path, and the built picture atlases of the asset pack.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Crc32.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLoader.h"
#include "support/ResourceFolderFixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace pebble {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

// pRows top row first, as a PNG stores them.
Bytes EncodePng(int pWidth, int pHeight, const std::vector<Color32>& pRows) {
  // The encoder hands its output to the callback through the context pointer, and each call
  // appends, so the result does not depend on how many pieces arrive. pRows must hold pWidth *
  // pHeight colours, four bytes each with no padding between rows.
  Bytes out;
  stbi_write_png_to_func(
      [](void* pContext, void* pData, int pSize) {
        auto* bytes = static_cast<Bytes*>(pContext);
        bytes->insert(bytes->end(), static_cast<unsigned char*>(pData), static_cast<unsigned char*>(pData) + pSize);
      },
      &out, pWidth, pHeight, 4, pRows.data(), pWidth * 4);
  return out;
}

struct PngHeader {
  uint32_t width, height;
  uint8_t depth, colourType;
  bool interlaced;
};

// The bytes a picture's pixels inflate to: each row's filter byte and packed samples, over the seven passes of an
// interlaced picture (Adam7: pass p takes every kDx-th column from kX0 and every kDy-th row from kY0).
size_t InflatedBytes(const PngHeader& pHeader) {
  static constexpr uint32_t kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kY0[7] = {0, 0, 4, 0, 2, 0, 1};
  static constexpr uint32_t kDx[7] = {8, 8, 4, 4, 2, 2, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
  const uint32_t samples = std::array<uint32_t, 7>{1, 0, 3, 1, 2, 0, 4}[pHeader.colourType];
  size_t bytes = 0;
  for (int p = 0; p < (pHeader.interlaced ? 7 : 1); ++p) {
    const uint32_t x0 = pHeader.interlaced ? kX0[p] : 0, y0 = pHeader.interlaced ? kY0[p] : 0;
    const uint32_t dx = pHeader.interlaced ? kDx[p] : 1, dy = pHeader.interlaced ? kDy[p] : 1;
    const uint32_t columns = pHeader.width > x0 ? (pHeader.width - x0 + dx - 1) / dx : 0;
    const uint32_t rows = pHeader.height > y0 ? (pHeader.height - y0 + dy - 1) / dy : 0;
    if (columns > 0) bytes += rows * (1 + (columns * samples * pHeader.depth + 7) / 8);
  }
  return bytes;
}

// A PNG whose compressed pixels inflate to pInflated zero bytes (every row's filter byte and a valid pixel in every
// format; a palette picture gets two colours).
Bytes ZeroPng(const PngHeader& pHeader, size_t pInflated) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto chunk = [&](const char* pType, const Bytes& pData) {
    for (int i = 0; i < 4; ++i) png.push_back(static_cast<unsigned char>(pData.size() >> (24 - 8 * i)));
    const size_t typeAt = png.size();
    png.insert(png.end(), pType, pType + 4);
    png.insert(png.end(), pData.begin(), pData.end());
    const uint32_t crc = Crc32(std::as_bytes(std::span(png).subspan(typeAt)));
    for (int i = 0; i < 4; ++i) png.push_back(static_cast<unsigned char>(crc >> (24 - 8 * i)));
  };
  Bytes header;
  for (uint32_t value : {pHeader.width, pHeader.height}) {
    for (int i = 0; i < 4; ++i) header.push_back(static_cast<unsigned char>(value >> (24 - 8 * i)));
  }
  header.insert(header.end(), {pHeader.depth, pHeader.colourType, 0, 0, pHeader.interlaced});
  chunk("IHDR", header);
  if (pHeader.colourType == 3) chunk("PLTE", {0, 0, 0, 255, 255, 255});
  Bytes zeros(pInflated, 0);
  int size = 0;
  unsigned char* compressed = stbi_zlib_compress(zeros.data(), static_cast<int>(zeros.size()), &size, 8);
  chunk("IDAT", Bytes(compressed, compressed + size));
  STBIW_FREE(compressed);
  chunk("IEND", {});
  return png;
}

// The texture cache outlives a single test, so it is emptied on both sides of each one. Otherwise
// a path such as "Pictures/probe", which several tests write with their own content, could return
// an earlier test's picture.
class TextureLoaderTest : public test::ResourceFolderFixture {
 protected:
  void SetUp() override {
    ResourceFolderFixture::SetUp();
    ClearTextureCache();
  }
  void TearDown() override {
    // The base class finishes with its folders first; clearing afterwards leaves nothing cached
    // from before or during that step.
    ResourceFolderFixture::TearDown();
    ClearTextureCache();
  }
};

const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
// The grey keeps its colour under zero alpha and the yellow is half transparent, so a loader that
// multiplied colour by alpha would change both.
const Color32 kWhite{255, 255, 255, 255}, kClearGrey{90, 90, 90, 0}, kHalfYellow{255, 255, 0, 128};

TEST_F(TextureLoaderTest, LoadsPngBottomRowFirstAndCachesByPath) {
  // Top row red, green, blue; bottom row white, clear grey, half-transparent yellow.
  Write("pack", "Pictures/probe.png", EncodePng(3, 2, {kRed, kGreen, kBlue, kWhite, kClearGrey, kHalfYellow}));
  const std::shared_ptr<Texture> texture = LoadTexture("Pictures/probe");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(texture->name(), "Pictures/probe");
  EXPECT_FALSE(texture->premultiplied) << "colours stay straight; the renderer premultiplies";
  const std::vector<Color32> expected = {kWhite, kClearGrey, kHalfYellow, kRed, kGreen, kBlue};
  EXPECT_EQ(texture->pixels(), expected) << "pixel (0, 0) is the picture's bottom-left";
  EXPECT_EQ(LoadTexture("Pictures/probe"), texture) << "cached by path";

  // A drop-in in the override folder shows once the folders change or the cache is cleared.
  Write("override", "Pictures/probe.png", EncodePng(1, 1, {kBlue}));
  EXPECT_EQ(LoadTexture("Pictures/probe"), texture);
  ClearTextureCache();
  EXPECT_EQ(LoadTexture("Pictures/probe")->width(), 1);
  Assets::SetOverrideFolder({});
  EXPECT_EQ(LoadTexture("Pictures/probe")->width(), 3) << "a folder change forgets what it loaded";
  EXPECT_TRUE(_Warnings.empty());
}

TEST_F(TextureLoaderTest, MissingIsNullAndSilentDamagedIsAPlaceholderWithOneWarning) {
  EXPECT_EQ(LoadTexture("Pictures/nothing"), nullptr);
  EXPECT_EQ(LoadTexture("Pictures/nothing"), nullptr);
  EXPECT_TRUE(_Warnings.empty());

  Bytes cut = EncodePng(4, 4, std::vector<Color32>(16, kRed));
  cut.resize(cut.size() / 2);
  Bytes garbage(64, 0x5a);
  Bytes badChunk = EncodePng(2, 2, {kRed, kGreen, kBlue, kWhite});
  badChunk[40] ^= 0xff;  // the image data's chunk name, after a header that still reads as PNG
  // One byte of the compressed pixels changed: the decoder alone would show it; the chunk's checksum catches it.
  Bytes badPixels = EncodePng(2, 2, {kRed, kGreen, kBlue, kWhite});
  badPixels[badPixels.size() - 12 - 6] ^= 0x01;
  const struct {
    const char* path;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"Pictures/cut", cut, "cut short"},
      {"Pictures/garbage", garbage, "not a PNG"},
      {"Pictures/empty", {}, "not a PNG"},
      {"Pictures/chunk", badChunk, "checksum"},
      {"Pictures/pixels", badPixels, "checksum of a IDAT chunk"},
      {"Pictures/huge", EncodePng(kMaxPictureSide + 1, 1, std::vector<Color32>(kMaxPictureSide + 1, kRed)),
       "over the limit of 4096"},
      // Decoded, the extra bytes would be dropped after they were inflated, all of them, into memory.
      {"Pictures/inflating", ZeroPng({1, 1, 8, 6, false}, 1 << 20), "inflate past what 1 x 1 pixels need"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    _Warnings.clear();
    const fs::path file = Write("pack", std::string(c.path) + ".png", c.bytes);
    const std::shared_ptr<Texture> placeholder = LoadTexture(c.path);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->width(), 2);
    EXPECT_EQ(placeholder->height(), 2);
    EXPECT_EQ(placeholder->GetPixel(0, 0), (Color32{255, 0, 255, 255}));
    EXPECT_EQ(LoadTexture(c.path), placeholder);
    ClearTextureCache();  // reads the file again, but has warned already
    EXPECT_NE(LoadTexture(c.path), nullptr);
    ASSERT_EQ(_Warnings.size(), 1u);
    EXPECT_NE(_Warnings[0].find(file.string()), std::string::npos) << _Warnings[0];
    EXPECT_NE(_Warnings[0].find(c.reason), std::string::npos) << _Warnings[0];
  }
}

TEST_F(TextureLoaderTest, PrefetchedLoadsAsAPlainLoadAndWarnsOnTheCallersThread) {
  Write("pack", "Pictures/probe.png", EncodePng(3, 2, {kRed, kGreen, kBlue, kWhite, kClearGrey, kHalfYellow}));
  const fs::path garbage = Write("pack", "Pictures/garbage.png", Bytes(64, 0x5a));
  const std::shared_ptr<Texture> plain = LoadTexture("Pictures/probe");
  ASSERT_NE(plain, nullptr);
  ClearTextureCache();

  std::vector<std::thread::id> warnedOn;
  Log::SetListener([&](LogLevel pLevel, std::string_view pText) {
    if (pLevel != LogLevel::WARNING) return;
    _Warnings.emplace_back(pText);
    warnedOn.push_back(std::this_thread::get_id());
  });
  PrefetchTextures({"Pictures/probe", "Pictures/nothing", "Pictures/garbage"});
  EXPECT_TRUE(_Warnings.empty()) << "nothing is logged until the picture is asked for";
  const std::shared_ptr<Texture> prefetched = LoadTexture("Pictures/probe");
  ASSERT_NE(prefetched, nullptr);
  EXPECT_NE(prefetched, plain);
  EXPECT_EQ(prefetched->name(), "Pictures/probe");
  EXPECT_EQ(prefetched->width(), 3);
  EXPECT_EQ(prefetched->pixels(), plain->pixels());
  EXPECT_EQ(LoadTexture("Pictures/probe"), prefetched) << "cached as usual";
  EXPECT_EQ(LoadTexture("Pictures/nothing"), nullptr);
  EXPECT_TRUE(_Warnings.empty());

  EXPECT_EQ(LoadTexture("Pictures/garbage")->GetPixel(0, 0), (Color32{255, 0, 255, 255}));
  ASSERT_EQ(_Warnings.size(), 1u);
  EXPECT_NE(_Warnings[0].find(garbage.string()), std::string::npos) << _Warnings[0];
  EXPECT_EQ(warnedOn[0], std::this_thread::get_id());

  // A folder changed after the prefetch: the load follows the new folder, not what the worker read.
  ClearTextureCache();
  PrefetchTextures({"Pictures/probe"});
  Assets::SetOverrideFolder(_Dir / "override2");
  Write("override2", "Pictures/probe.png", EncodePng(2, 1, {kBlue, kRed}));
  EXPECT_EQ(LoadTexture("Pictures/probe")->width(), 2);
}

// A run that never draws keeps each picture's size (the atlas cell layout) and no pixels.
// The memory bound on decoding never refuses a sound picture: every colour type and depth, plain and interlaced,
// at sizes whose passes are empty, ragged and whole.
TEST_F(TextureLoaderTest, EveryFormatDecodesWithinTheMemoryBound) {
  const std::pair<uint8_t, std::vector<uint8_t>> depthsByColourType[] = {
      {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
  for (const auto& [colourType, depths] : depthsByColourType) {
    for (uint8_t depth : depths) {
      for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{1, 1}, {3, 5}, {17, 9}, {64, 33}, {300, 201}}) {
        for (bool interlaced : {false, true}) {
          const PngHeader header{width, height, depth, colourType, interlaced};
          SCOPED_TRACE(testing::Message() << "colour type " << int{colourType} << ", depth " << int{depth} << ", "
                                          << width << " x " << height << (interlaced ? ", interlaced" : ""));
          const Bytes png = ZeroPng(header, InflatedBytes(header));
          std::string error;
          const std::shared_ptr<Texture> texture = DecodePng(png.data(), png.size(), "x", error);
          ASSERT_NE(texture, nullptr) << error;
          EXPECT_EQ(texture->width(), static_cast<int>(width));
        }
      }
    }
  }
}

// A run that never draws keeps each picture's size (the atlas cell layout) and no pixels.
TEST_F(TextureLoaderTest, WithoutPixelsNeededOnlyTheSizeIsKept) {
  Write("pack", "Pictures/probe.png", EncodePng(3, 2, {kRed, kGreen, kBlue, kWhite, kClearGrey, kHalfYellow}));
  Write("pack", "Pictures/early.png", EncodePng(1, 4, {kRed, kRed, kRed, kRed}));
  Write("pack", "Pictures/garbage.png", Bytes{1, 2, 3});
  // Restores the setting on every way out, including a failed ASSERT that returns early. It is
  // global, so later tests would otherwise load pictures without pixels.
  struct Restore {
    ~Restore() { SetTexturePixelsNeeded(true); }
  } restore;
  SetTexturePixelsNeeded(false);
  // Only this path is prefetched, after the setting changed; the probe is loaded directly, so both
  // routes are covered.
  PrefetchTextures({"Pictures/early"});
  for (const auto& [path, width, height] : {std::tuple{"Pictures/probe", 3, 2}, std::tuple{"Pictures/early", 1, 4}}) {
    const std::shared_ptr<Texture> texture = LoadTexture(path);
    ASSERT_NE(texture, nullptr) << path;
    EXPECT_EQ(texture->width(), width) << path;
    EXPECT_EQ(texture->height(), height) << path;
    EXPECT_FALSE(texture->HasPixels()) << path;
    // With no pixels kept, a read gives transparent black even though the picture's corner is
    // opaque.
    EXPECT_EQ(texture->GetPixel(0, 0), (Color32{0, 0, 0, 0})) << path;
  }
  EXPECT_EQ(LoadTexture("Pictures/garbage")->GetPixel(0, 0), (Color32{255, 0, 255, 255})) << "still a placeholder";
}

// ---- the built pack (skipped when this build made none, as the sanitizer build)

constexpr int kExcluded[] = {46,   1008, 1009, 1012, 1017, 1019, 1027, 1032, 1034, 1040, 1058, 1068,
                             1083, 1090, 1097, 1107, 1108, 1109, 1110, 1117, 1123, 1128, 1130, 1131};

// Ids run along a row and then up to the next: id = firstId + row * columns + column. In the
// second atlas, id 1015 is cell 15, which is column 3 of row 1.
struct Atlas {
  const char* path;
  int firstId, columns, rows;
};
constexpr Atlas kAtlases[] = {{"Pictures/atlas1", 0, 10, 10}, {"Pictures/atlas2", 1000, 12, 11}};
// Side of a square cell in pixels. It divides evenly by 4, so each square of the coverage map is
// 32 pixels wide.
constexpr int kCell = 128;

// What a glance takes in: a 4 x 4 x 4 colour histogram and a 4 x 4 map of where the picture covers its cell, both
// weighted by alpha and normalised.
struct Glance {
  std::array<float, 64> colours{};
  std::array<float, 16> cover{};
};

Glance Look(const Texture& pAtlas, int pColumn, int pRow) {
  Glance g;
  float total = 0;
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      const Color32 c = pAtlas.GetPixel(pColumn * kCell + x, pRow * kCell + y);
      const float a = c.a / 255.0f;
      // Dividing by 64 leaves 0 to 3 per channel, so the index runs from 0 to 63: opaque red falls
      // in 48, white in 63. Transparent pixels add nothing.
      g.colours[static_cast<size_t>((c.r / 64) * 16 + (c.g / 64) * 4 + c.b / 64)] += a;
      // For x = 40, y = 100 the map square is 3 * 4 + 1 = 13.
      g.cover[static_cast<size_t>((y * 4 / kCell) * 4 + x * 4 / kCell)] += a;
      total += a;
    }
  // A wholly transparent cell keeps its zeros, since dividing by a zero total would fill it with
  // NaN.
  if (total > 0) {
    for (float& v : g.colours) v /= total;
    for (float& v : g.cover) v /= total;
  }
  return g;
}

// 0 for the same picture, up to 2 for pictures that share no colour and no place.
float Distance(const Glance& pA, const Glance& pB) {
  float d = 0;
  for (size_t i = 0; i < pA.colours.size(); ++i) d += std::abs(pA.colours[i] - pB.colours[i]);
  for (size_t i = 0; i < pA.cover.size(); ++i) d += std::abs(pA.cover[i] - pB.cover[i]);
  // Two normalised histograms differ by at most 2 in sum, so both together reach 4 and the half
  // reaches 2.
  return d / 2;
}

class PicturePackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    const fs::path pack = fs::read_symlink("/proc/self/exe", ec).parent_path() / "assets";
    if (ec || !fs::exists(pack / "Pictures/atlas1.png") || !fs::exists(pack / "Pictures/atlas2.png"))
      GTEST_SKIP() << "no picture atlases in " << pack << " (this build makes no asset pack)";
    Assets::SetOverrideFolder({});
    Assets::SetPackFolder(pack);
    ClearTextureCache();
  }
  void TearDown() override {
    Assets::SetPackFolder({});
    ClearTextureCache();
  }
};

TEST_F(PicturePackTest, EveryShownCellHoldsItsOwnClearlyDifferentPicture) {
  struct Shown {
    int id;
    Glance glance;
  };
  // Gathered over both atlases, so a picture repeated from one in the other is caught too.
  std::vector<Shown> shown;
  for (const Atlas& a : kAtlases) {
    SCOPED_TRACE(a.path);
    const std::shared_ptr<Texture> atlas = LoadTexture(a.path);
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->width(), a.columns * kCell);
    ASSERT_EQ(atlas->height(), a.rows * kCell);
    for (int n = 0; n < a.columns * a.rows; ++n) {
      const int id = a.firstId + n;
      if (std::find(std::begin(kExcluded), std::end(kExcluded), id) != std::end(kExcluded)) continue;
      const int column = n % a.columns, row = n / a.columns;
      int covered = 0, edge = 0;
      for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
          // Only pixels more than half opaque count, so a faint soft rim may reach the edge of the
          // cell.
          const bool solid = atlas->GetPixel(column * kCell + x, row * kCell + y).a > 128;
          covered += solid;
          edge += solid && (x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1);
        }
      // At least an eighth of the cell must be solid: more than 2048 of its 16384 pixels.
      EXPECT_GT(covered, kCell * kCell / 8) << "id " << id << " is (nearly) empty";
      EXPECT_EQ(edge, 0) << "id " << id << " touches its cell's edge, so filtering would bleed into a neighbour";
      shown.push_back({id, Look(*atlas, column, row)});
    }
  }
  // 100 + 132 cells less the 24 excluded ids. A changed exclusion list or atlas size has to be
  // matched here.
  ASSERT_EQ(shown.size(), 208u);
  // The closest shown pair (white die and volleyball) is near 0.17; one picture twice is near 0.
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_GT(Distance(shown[i].glance, shown[j].glance), 0.12f)
          << "ids " << shown[i].id << " and " << shown[j].id << " look near-identical";
}

TEST_F(PicturePackTest, PicturesStandUprightWithCellRowZeroAtTheBottom) {
  // Id 74, the mushroom, is a wide cap on a narrow stem: more of it in the cell's upper half (larger v).
  const std::shared_ptr<Texture> atlas = LoadTexture("Pictures/atlas1");
  ASSERT_NE(atlas, nullptr);
  // Column 4 of row 7, counted from the bottom.
  const int column = 74 % 10, row = 74 / 10;
  int lower = 0, upper = 0;
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x)
      (y < kCell / 2 ? lower : upper) += atlas->GetPixel(column * kCell + x, row * kCell + y).a;
  // The upper half needs more than one and a half times the lower half's summed alpha, which a
  // flipped picture would fail.
  EXPECT_GT(upper, lower * 3 / 2);
}

}  // namespace
}  // namespace pebble
