// Build-time tool: renders the two picture atlases (and a labelled contact sheet) from a colour emoji font.
//
//   pebble_atlas --font NotoColorEmoji.ttf --list pictures.txt [--out DIR] [--cell 128]
//                [--sheet FILE.png [--sheet-order id|colour]] [--closest N]
//
// Writes DIR/atlas1.png (10 x 10 cells, ids 0..99) and DIR/atlas2.png (12 x 11 cells, ids 1000..1131). Cell n lies
// in column n mod X and row n div X counted from the texture's bottom edge, so in the PNG (stored top row first)
// cell row 0 is the image's bottom row. The sheet shows every picture marked "shown" at 64 px, labelled with its id,
// on a light ground: it is what to look at when choosing pictures. Sorted by colour, look-alikes sit side by side;
// --closest lists the pairs most alike in colour and coverage, a hint of where to look, never a verdict.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

struct Picture {
  int id = 0;
  uint32_t codepoint = 0;
  bool shown = true;
  std::string name;
};

struct AtlasGrid {
  const char* file;
  int firstId, columns, rows;
};
constexpr AtlasGrid kAtlases[] = {{"atlas1.png", 0, 10, 10}, {"atlas2.png", 1000, 12, 11}};

// Premultiplied linear-light RGBA in floats, row 0 at the top (image order); filtering happens here so edges stay
// free of dark fringes and colours do not darken when scaled.
struct Image {
  int w = 0, h = 0;
  std::vector<float> px;
  Image() = default;
  Image(int pW, int pH) : w(pW), h(pH), px(static_cast<size_t>(pW) * static_cast<size_t>(pH) * 4, 0.0f) {}
  float* at(int pX, int pY) {
    return &px[(static_cast<size_t>(pY) * static_cast<size_t>(w) + static_cast<size_t>(pX)) * 4];
  }
  const float* at(int pX, int pY) const {
    return &px[(static_cast<size_t>(pY) * static_cast<size_t>(w) + static_cast<size_t>(pX)) * 4];
  }
};

float ToLinear(float pC) { return pC <= 0.04045f ? pC / 12.92f : std::pow((pC + 0.055f) / 1.055f, 2.4f); }
float ToSrgb(float pC) {
  pC = std::clamp(pC, 0.0f, 1.0f);
  return pC <= 0.0031308f ? pC * 12.92f : 1.055f * std::pow(pC, 1.0f / 2.4f) - 0.055f;
}
uint8_t ToByte(float pC) { return static_cast<uint8_t>(std::lround(std::clamp(pC, 0.0f, 1.0f) * 255.0f)); }

// Mitchell-Netravali (B = C = 1/3): sharp enough for small pictures, without the halos of Lanczos.
float Mitchell(float pX) {
  pX = std::abs(pX);
  constexpr float b = 1.0f / 3.0f, c = 1.0f / 3.0f;
  if (pX < 1.0f) return ((12 - 9 * b - 6 * c) * pX * pX * pX + (-18 + 12 * b + 6 * c) * pX * pX + (6 - 2 * b)) / 6.0f;
  if (pX < 2.0f)
    return ((-b - 6 * c) * pX * pX * pX + (6 * b + 30 * c) * pX * pX + (-12 * b - 48 * c) * pX + (8 * b + 24 * c)) /
           6.0f;
  return 0.0f;
}

// Resamples one axis: pSrc (length pN, stride pStride floats per step) into pDst of length pM.
void ResampleLine(const float* pSrc, int pN, size_t pStride, float* pDst, int pM, size_t pDstStride) {
  const float scale = static_cast<float>(pM) / static_cast<float>(pN);
  const float widen = std::max(1.0f, 1.0f / scale);  // a downscale widens the kernel to average every source pixel
  const float support = 2.0f * widen;
  for (int i = 0; i < pM; ++i) {
    const float centre = (static_cast<float>(i) + 0.5f) / scale;
    const int lo = std::max(0, static_cast<int>(std::floor(centre - support)));
    const int hi = std::min(pN - 1, static_cast<int>(std::ceil(centre + support)));
    float sum[4] = {0, 0, 0, 0}, weights = 0;
    for (int j = lo; j <= hi; ++j) {
      const float wgt = Mitchell((static_cast<float>(j) + 0.5f - centre) / widen);
      if (wgt == 0.0f) continue;
      const float* s = pSrc + static_cast<size_t>(j) * pStride;
      for (int k = 0; k < 4; ++k) sum[k] += s[k] * wgt;
      weights += wgt;
    }
    float* d = pDst + static_cast<size_t>(i) * pDstStride;
    for (int k = 0; k < 4; ++k) d[k] = weights > 0 ? sum[k] / weights : 0.0f;
    // Mitchell's small negative lobes can overshoot; keep premultiplied colour within alpha.
    d[3] = std::clamp(d[3], 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k) d[k] = std::clamp(d[k], 0.0f, d[3]);
  }
}

Image Resize(const Image& pSrc, int pW, int pH) {
  Image wide(pW, pSrc.h);
  for (int y = 0; y < pSrc.h; ++y) ResampleLine(pSrc.at(0, y), pSrc.w, 4, wide.at(0, y), pW, 4);
  Image out(pW, pH);
  for (int x = 0; x < pW; ++x)
    ResampleLine(wide.at(x, 0), pSrc.h, static_cast<size_t>(pW) * 4, out.at(x, 0), pH, static_cast<size_t>(pW) * 4);
  return out;
}

void Blit(const Image& pSrc, Image& pDst, int pX, int pY) {
  for (int y = 0; y < pSrc.h; ++y)
    for (int x = 0; x < pSrc.w; ++x) {
      if (pX + x < 0 || pY + y < 0 || pX + x >= pDst.w || pY + y >= pDst.h) continue;
      std::copy_n(pSrc.at(x, y), 4, pDst.at(pX + x, pY + y));
    }
}

// Straight-alpha sRGB bytes, as a PNG holds them; fully clear pixels are clear black.
std::vector<uint8_t> ToBytes(const Image& pImage) {
  std::vector<uint8_t> out(pImage.px.size());
  for (size_t i = 0; i < pImage.px.size(); i += 4) {
    const float a = pImage.px[i + 3];
    const uint8_t alpha = ToByte(a);
    for (size_t k = 0; k < 3; ++k) out[i + k] = alpha == 0 ? 0 : ToByte(ToSrgb(pImage.px[i + k] / a));
    out[i + 3] = alpha;
  }
  return out;
}

bool WritePng(const std::string& pPath, const Image& pImage) {
  const std::vector<uint8_t> bytes = ToBytes(pImage);
  return stbi_write_png(pPath.c_str(), pImage.w, pImage.h, 4, bytes.data(), pImage.w * 4) != 0;
}

// "id codepoint shown|hidden name...", '#' starts a comment.
bool ReadList(const std::string& pPath, std::vector<Picture>& pOut, std::string& pError) {
  std::ifstream in(pPath);
  if (!in) {
    pError = "cannot open " + pPath;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string id, codepoint, flag, name, word;
    if (!(fields >> id)) continue;
    fields >> codepoint >> flag;
    while (fields >> word) name += (name.empty() ? "" : " ") + word;
    Picture p;
    char* end = nullptr;
    p.id = static_cast<int>(std::strtol(id.c_str(), &end, 10));
    const bool idOk = *end == '\0';
    p.codepoint = static_cast<uint32_t>(std::strtoul(codepoint.c_str(), &end, 16));
    if (!idOk || codepoint.empty() || *end != '\0' || (flag != "shown" && flag != "hidden") || name.empty()) {
      pError = pPath + ":" + std::to_string(number) + ": expected 'id codepoint shown|hidden name'";
      return false;
    }
    p.shown = flag == "shown";
    p.name = name;
    pOut.push_back(p);
  }
  return true;
}

bool CheckList(const std::vector<Picture>& pList, std::string& pError) {
  std::set<int> ids;
  std::map<uint32_t, int> seen;
  for (const Picture& p : pList) {
    if (!ids.insert(p.id).second) pError += "id " + std::to_string(p.id) + " listed twice\n";
    if (auto [it, fresh] = seen.emplace(p.codepoint, p.id); !fresh)
      pError += "ids " + std::to_string(it->second) + " and " + std::to_string(p.id) + " share a picture\n";
  }
  for (const AtlasGrid& g : kAtlases)
    for (int n = 0; n < g.columns * g.rows; ++n)
      if (!ids.count(g.firstId + n)) pError += "id " + std::to_string(g.firstId + n) + " missing\n";
  if (ids.size() != 232) pError += "expected 232 ids, found " + std::to_string(ids.size()) + "\n";
  return pError.empty();
}

class EmojiFont {
 public:
  bool Open(const std::string& pPath, std::string& pError) {
    if (FT_Init_FreeType(&_Library) != 0) {
      pError = "FreeType did not start";
      return false;
    }
    if (FT_New_Face(_Library, pPath.c_str(), 0, &_Face) != 0) {
      pError = "cannot open font " + pPath;
      return false;
    }
    // A colour bitmap font has fixed strikes only; the first is the one size it ships.
    if (_Face->num_fixed_sizes < 1 || FT_Select_Size(_Face, 0) != 0) {
      pError = pPath + " has no bitmap size to select";
      return false;
    }
    return true;
  }
  ~EmojiFont() {
    if (_Face) FT_Done_Face(_Face);
    if (_Library) FT_Done_FreeType(_Library);
  }

  // The glyph as premultiplied linear RGBA, cropped to its visible pixels; empty when the font lacks it.
  Image Render(uint32_t pCodepoint, std::string& pError) {
    const FT_UInt glyph = FT_Get_Char_Index(_Face, pCodepoint);
    if (glyph == 0 || FT_Load_Glyph(_Face, glyph, FT_LOAD_COLOR) != 0 ||
        (_Face->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(_Face->glyph, FT_RENDER_MODE_NORMAL) != 0)) {
      pError = "no glyph";
      return {};
    }
    const FT_Bitmap& bm = _Face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA) {
      pError = "not a colour glyph";
      return {};
    }
    int x0 = static_cast<int>(bm.width), y0 = static_cast<int>(bm.rows), x1 = -1, y1 = -1;
    for (int y = 0; y < static_cast<int>(bm.rows); ++y)
      for (int x = 0; x < static_cast<int>(bm.width); ++x)
        if (bm.buffer[y * bm.pitch + x * 4 + 3] > 8) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (x1 < 0) {
      pError = "empty glyph";
      return {};
    }
    Image out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < out.h; ++y)
      for (int x = 0; x < out.w; ++x) {
        const uint8_t* s = bm.buffer + (y0 + y) * bm.pitch + (x0 + x) * 4;  // premultiplied BGRA, sRGB encoded
        float* d = out.at(x, y);
        const float a = s[3] / 255.0f;
        d[3] = a;
        if (a <= 0) continue;
        for (int k = 0; k < 3; ++k) d[k] = ToLinear(std::min(1.0f, s[2 - k] / 255.0f / a)) * a;
      }
    return out;
  }

 private:
  FT_Library _Library = nullptr;
  FT_Face _Face = nullptr;
};

// A picture fitted into a transparent cell: scaled down to fit inside the margin, never up, centred.
Image MakeCell(const Image& pGlyph, int pCell) {
  const int margin = std::max(1, pCell / 16);  // keeps neighbours out of linear and mipmapped samples
  const int inner = pCell - 2 * margin;
  const float scale = std::min(1.0f, static_cast<float>(inner) / static_cast<float>(std::max(pGlyph.w, pGlyph.h)));
  const int w = std::max(1, static_cast<int>(std::lround(pGlyph.w * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(pGlyph.h * scale)));
  Image cell(pCell, pCell);
  Blit(Resize(pGlyph, w, h), cell, (pCell - w) / 2, (pCell - h) / 2);
  return cell;
}

// ---- contact sheet

constexpr std::array<const char*, 10> kDigits = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"};

void FillRect(Image& pImage, int pX, int pY, int pW, int pH, const float* pColor) {
  for (int y = std::max(0, pY); y < std::min(pImage.h, pY + pH); ++y)
    for (int x = std::max(0, pX); x < std::min(pImage.w, pX + pW); ++x) std::copy_n(pColor, 4, pImage.at(x, y));
}

void DrawNumber(Image& pImage, int pX, int pY, int pNumber, const float* pColor) {
  const std::string text = std::to_string(pNumber);
  constexpr int dot = 2;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* glyph = kDigits[static_cast<size_t>(text[i] - '0')];
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c)
        if (glyph[r * 3 + c] == '1')
          FillRect(pImage, pX + static_cast<int>(i) * 4 * dot + c * dot, pY + r * dot, dot, dot, pColor);
  }
}

// Source-over in premultiplied space.
void Over(const Image& pSrc, Image& pDst, int pX, int pY) {
  for (int y = 0; y < pSrc.h; ++y)
    for (int x = 0; x < pSrc.w; ++x) {
      const float* s = pSrc.at(x, y);
      float* d = pDst.at(pX + x, pY + y);
      for (int k = 0; k < 4; ++k) d[k] = s[k] + d[k] * (1.0f - s[3]);
    }
}

bool WriteSheet(const std::string& pPath, const std::vector<std::pair<int, Image>>& pCells) {
  constexpr int tile = 64, label = 14, columns = 16;
  const int rows = (static_cast<int>(pCells.size()) + columns - 1) / columns;
  Image sheet(columns * tile, rows * (tile + label));
  const float ground[4] = {0.8f, 0.8f, 0.78f, 1}, ink[4] = {0.2f, 0.02f, 0.02f, 1};
  FillRect(sheet, 0, 0, sheet.w, sheet.h, ground);
  for (size_t i = 0; i < pCells.size(); ++i) {
    const int x = static_cast<int>(i) % columns * tile, y = static_cast<int>(i) / columns * (tile + label);
    Over(Resize(pCells[i].second, tile, tile), sheet, x, y);
    DrawNumber(sheet, x + 4, y + tile + 1, pCells[i].first, ink);
  }
  return WritePng(pPath, sheet);
}

// ---- looking for look-alikes

// What a glance takes in: a 4 x 4 x 4 colour histogram and a 4 x 4 map of where the picture covers its cell, both
// weighted by alpha and normalised (the pack's tests measure look-alikes the same way).
std::vector<float> Glance(const Image& pCell) {
  std::vector<float> out(64 + 16, 0.0f);
  float total = 0;
  for (int y = 0; y < pCell.h; ++y)
    for (int x = 0; x < pCell.w; ++x) {
      const float* p = pCell.at(x, y);
      if (p[3] <= 0) continue;
      int bin = 0;
      for (int k = 0; k < 3; ++k) bin = bin * 4 + std::min(3, ToByte(ToSrgb(p[k] / p[3])) / 64);
      out[static_cast<size_t>(bin)] += p[3];
      out[static_cast<size_t>(64 + (y * 4 / pCell.h) * 4 + x * 4 / pCell.w)] += p[3];
      total += p[3];
    }
  if (total > 0)
    for (float& v : out) v /= total;
  return out;
}

// 0 for the same picture, up to 2 for pictures that share no colour and no place.
float Distance(const std::vector<float>& pA, const std::vector<float>& pB) {
  float sum = 0;
  for (size_t i = 0; i < pA.size(); ++i) sum += std::abs(pA[i] - pB[i]);
  return sum / 2;
}

// Hue of the alpha-weighted mean colour, with greys and near-blacks gathered after the colours by lightness.
float ColourKey(const Image& pCell) {
  float sum[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < pCell.px.size(); i += 4)
    for (size_t k = 0; k < 4; ++k) sum[k] += pCell.px[i + k];
  if (sum[3] <= 0) return 10;
  const float r = ToSrgb(sum[0] / sum[3]), g = ToSrgb(sum[1] / sum[3]), b = ToSrgb(sum[2] / sum[3]);
  const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (hi - lo < 0.12f) return 2 + hi;
  float hue = hi == r ? (g - b) / (hi - lo) : hi == g ? 2 + (b - r) / (hi - lo) : 4 + (r - g) / (hi - lo);
  if (hue < 0) hue += 6;
  return hue / 6;
}

}  // namespace

int main(int pArgc, char** pArgv) {
  std::string font, list, out, sheet, order = "id";
  int cell = 128, closest = 0;
  bool unknown = pArgc % 2 == 0;  // every option takes one value
  for (int i = 1; i + 1 < pArgc; i += 2) {
    const std::string key = pArgv[i], value = pArgv[i + 1];
    if (key == "--font")
      font = value;
    else if (key == "--list")
      list = value;
    else if (key == "--out")
      out = value;
    else if (key == "--sheet")
      sheet = value;
    else if (key == "--sheet-order")
      order = value;
    else if (key == "--closest")
      closest = std::atoi(value.c_str());
    else if (key == "--cell")
      cell = std::atoi(value.c_str());
    else
      unknown = true;
  }
  if (unknown || font.empty() || list.empty() || cell < 16 || (order != "id" && order != "colour")) {
    std::fprintf(stderr,
                 "usage: pebble_atlas --font FONT --list LIST [--out DIR] [--cell 128]\n"
                 "                    [--sheet FILE.png [--sheet-order id|colour]] [--closest N]\n"
                 "  --out writes DIR/atlas1.png and DIR/atlas2.png; --sheet a labelled 64 px sheet of the shown\n"
                 "  pictures; --closest prints the N most alike pairs of shown pictures.\n");
    return 2;
  }

  std::string error;
  std::vector<Picture> pictures;
  if (!ReadList(list, pictures, error) || !CheckList(pictures, error)) {
    std::fprintf(stderr, "pebble_atlas: %s\n", error.c_str());
    return 1;
  }
  EmojiFont emoji;
  if (!emoji.Open(font, error)) {
    std::fprintf(stderr, "pebble_atlas: %s\n", error.c_str());
    return 1;
  }

  std::map<int, Image> cells;
  bool failed = false;
  for (const Picture& p : pictures) {
    Image glyph = emoji.Render(p.codepoint, error);
    if (glyph.w == 0) {
      std::fprintf(stderr, "pebble_atlas: id %d (U+%04X %s): %s\n", p.id, p.codepoint, p.name.c_str(), error.c_str());
      failed = true;
      continue;
    }
    cells[p.id] = MakeCell(glyph, cell);
  }
  if (failed) return 1;

  if (!out.empty()) {
    for (const AtlasGrid& g : kAtlases) {
      Image atlas(g.columns * cell, g.rows * cell);
      for (int n = 0; n < g.columns * g.rows; ++n) {
        const int column = n % g.columns, row = n / g.columns;
        Blit(cells[g.firstId + n], atlas, column * cell, (g.rows - 1 - row) * cell);  // row 0 at the image's bottom
      }
      const std::string path = out + "/" + g.file;
      if (!WritePng(path, atlas)) {
        std::fprintf(stderr, "pebble_atlas: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }

  std::vector<const Picture*> shown;
  for (const Picture& p : pictures)
    if (p.shown) shown.push_back(&p);
  if (!sheet.empty()) {
    std::vector<std::pair<float, int>> keyed;
    for (const Picture* p : shown)
      keyed.emplace_back(order == "id" ? static_cast<float>(p->id) : ColourKey(cells[p->id]), p->id);
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::pair<int, Image>> sorted;
    for (const auto& [key, id] : keyed) sorted.emplace_back(id, cells[id]);
    if (!WriteSheet(sheet, sorted)) {
      std::fprintf(stderr, "pebble_atlas: cannot write %s\n", sheet.c_str());
      return 1;
    }
  }
  if (closest > 0) {
    std::vector<std::vector<float>> glance;
    for (const Picture* p : shown) glance.push_back(Glance(cells[p->id]));
    std::vector<std::tuple<float, size_t, size_t>> pairs;
    for (size_t a = 0; a < shown.size(); ++a)
      for (size_t b = a + 1; b < shown.size(); ++b) pairs.emplace_back(Distance(glance[a], glance[b]), a, b);
    std::sort(pairs.begin(), pairs.end());
    for (size_t i = 0; i < std::min(pairs.size(), static_cast<size_t>(closest)); ++i) {
      const auto& [d, a, b] = pairs[i];
      std::printf("%.3f  %4d %-24s %4d %s\n", d, shown[a]->id, shown[a]->name.c_str(), shown[b]->id,
                  shown[b]->name.c_str());
    }
  }
  return 0;
}
