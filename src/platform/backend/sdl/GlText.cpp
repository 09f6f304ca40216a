/*
 * Bakes a font's glyphs into one single-channel distance-field texture and turns strings into
 * coloured quads that sample it. FreeType renders each glyph's coverage, a distance transform
 * makes a field of it, and the fields are packed on shelves; only the last step, the upload,
 * touches GL, so the rest can run ahead on a worker. Layout parses a text into coloured
 * characters, breaks them into lines measured in em, then scales to pixels. Layout and size
 * fitting share the atlas's scratch vectors, so one atlas handles one text at a time.
 */
#include "platform/backend/sdl/GlText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/render/Font.h"

namespace pebble::gl {

namespace {

constexpr int kBakeSize = 48;  // pixels per em in the atlas
constexpr int kSpread = 6;     // texels from the outline to the field's ends
// The outermost texels of a cell lie 7 from the bitmap's nearest pixel, where 0.5 - 7/12 clamps to
// 0, so a quad's border samples nothing but clear field.
constexpr int kPad = kSpread + 1;
constexpr int kAtlasWidth = 1024;
constexpr uint32_t kReplacement = 0xFFFD;

// What the game's texts can hold: printable ASCII and Latin-1, typographic punctuation and a few symbols.
std::vector<uint32_t> Charset() {
  // A code left out of this set, or absent from the font, is drawn with the missing glyph. Both
  // ranges skip the control codes; U+FFFD is in the list because the bake looks for it as that
  // glyph.
  std::vector<uint32_t> set;
  for (uint32_t c = 32; c < 127; ++c) set.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) set.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2192u,
                     0x2605u, 0x2713u, 0x266Au, 0x25B6u, 0x2764u, 0xFFFDu}) {
    set.push_back(c);
  }
  return set;
}

// Squared Euclidean distance transform along one row or column (Felzenszwalb and Huttenlocher): the lower
// envelope of the parabolas rooted at every sample.
void Transform1D(double* pGrid, size_t pOffset, size_t pStride, int pLength, std::vector<double>& f,
                 std::vector<double>& z, std::vector<int>& v) {
  // Large but finite: the difference of two unset samples must come out as 0, where real
  // infinities would give NaN and break the comparisons below.
  constexpr double kInf = 1e20;
  // The samples are copied out first, since the results overwrite the same cells of the grid.
  for (int q = 0; q < pLength; ++q) f[static_cast<size_t>(q)] = pGrid[pOffset + static_cast<size_t>(q) * pStride];
  // Where the parabolas rooted at q and r cross. With both samples 0, q = 4 and r = 0 give 16 / 8
  // = 2, halfway between them.
  const auto meet = [&](int q, int r) {
    return ((f[static_cast<size_t>(q)] + q * q) - (f[static_cast<size_t>(r)] + r * r)) / (2.0 * q - 2.0 * r);
  };
  // v[0..k] are the roots of the envelope's parabolas from left to right, and parabola k is the
  // lowest between z[k] and z[k + 1].
  size_t k = 0;
  v[0] = 0;
  z[0] = -kInf;
  z[1] = kInf;
  for (int q = 1; q < pLength; ++q) {
    // A new parabola that crosses the last one at or before that one's start hides it entirely, so
    // the last is dropped and the crossing is taken again with the one before.
    double s = meet(q, v[k]);
    // z[0] is minus infinity, so this stops at k = 0 at the latest.
    while (s <= z[k]) s = meet(q, v[--k]);
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = kInf;
  }
  // Reading back goes left to right, so k only moves forward and the whole pass stays linear in
  // the length.
  k = 0;
  for (int q = 0; q < pLength; ++q) {
    while (z[k + 1] < q) ++k;
    const int r = v[k];
    pGrid[pOffset + static_cast<size_t>(q) * pStride] = (q - r) * (q - r) + f[static_cast<size_t>(r)];
  }
}

// Squared distances add up by axis, so columns and then rows give the exact 2D result: a zero
// sample 4 rows and 3 columns away gives 16 first, then 16 + 9 = 25.
void Transform2D(std::vector<double>& pGrid, int pWidth, int pHeight) {
  const int longest = std::max(pWidth, pHeight);
  // One set of scratch serves both passes, so it is sized for the longer side; z needs one entry
  // more because a boundary is written after the last parabola.
  std::vector<double> f(static_cast<size_t>(longest)), z(static_cast<size_t>(longest) + 1);
  std::vector<int> v(static_cast<size_t>(longest));
  for (int x = 0; x < pWidth; ++x) {
    Transform1D(pGrid.data(), static_cast<size_t>(x), static_cast<size_t>(pWidth), pHeight, f, z, v);
  }
  for (int y = 0; y < pHeight; ++y) {
    Transform1D(pGrid.data(), static_cast<size_t>(y) * static_cast<size_t>(pWidth), 1, pWidth, f, z, v);
  }
}

// A distance field from an anti-aliased coverage bitmap: partly covered pixels place the outline inside them, so
// the field keeps the sub-pixel shape the rasterizer found.
void DistanceField(const uint8_t* pCoverage, int pPitch, int pW, int pH, std::vector<uint8_t>& pOut, int& pOutW,
                   int& pOutH) {
  constexpr double kInf = 1e20;
  pOutW = pW + 2 * kPad;
  pOutH = pH + 2 * kPad;
  const size_t n = static_cast<size_t>(pOutW) * static_cast<size_t>(pOutH);
  // outer will hold the distance to the ink and inner the distance out of it. These starting
  // values make the padding count as outside, as the loop below visits only the bitmap's own
  // pixels.
  std::vector<double> outer(n, kInf), inner(n, 0.0);
  for (int y = 0; y < pH; ++y) {
    for (int x = 0; x < pW; ++x) {
      // The pitch is the byte step between rows and may be more than the width.
      const double a = pCoverage[y * pPitch + x] / 255.0;
      const size_t i = static_cast<size_t>(y + kPad) * static_cast<size_t>(pOutW) + static_cast<size_t>(x + kPad);
      if (a >= 1.0) {
        outer[i] = 0;
        inner[i] = kInf;
      } else if (a > 0.0) {
        // Half coverage puts the outline through the pixel's centre. Coverage 0.25 means 0.25
        // texels outside (outer 0.0625, inner 0), and 0.75 the same distance inside.
        const double d = 0.5 - a;
        outer[i] = d > 0 ? d * d : 0;
        inner[i] = d < 0 ? d * d : 0;
      }
    }
  }
  Transform2D(outer, pOutW, pOutH);
  Transform2D(inner, pOutW, pOutH);
  pOut.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double d = std::sqrt(outer[i]) - std::sqrt(inner[i]);  // texels, positive outside
    // The outline maps to 0.5 and six texels either way to 0 or 1: 3 texels outside gives 0.5 -
    // 3/12 = 0.25, stored as 64.
    const double value = std::clamp(0.5 - d / (2.0 * kSpread), 0.0, 1.0);
    pOut[i] = static_cast<uint8_t>(std::lround(value * 255.0));
  }
}

// A '#' value needs at least six digits, and takes its alpha from two more when they are there; a
// name must match exactly, case included. Anything else gives the fallback.
Color ParseColor(std::string_view pValue, Color pFallback) {
  if (pValue.size() >= 7 && pValue[0] == '#') {
    const auto hex = [&](size_t i) {
      // Setting bit 0x20 folds upper-case letters onto lower case: 'F' becomes 'f', which is 5 +
      // 10 = 15.
      const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
      return static_cast<float>(digit(pValue[i]) * 16 + digit(pValue[i + 1])) / 255.0f;
    };
    return {hex(1), hex(3), hex(5), pValue.size() >= 9 ? hex(7) : 1.0f};
  }
  static const struct {
    const char* name;
    Color color;
  } kNamed[] = {{"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}},
                {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},  {"yellow", {1, 0.92f, 0.016f, 1}},
                {"orange", {1, 0.65f, 0, 1}}, {"lime", {0, 1, 0, 1}}};
  for (const auto& n : kNamed) {
    if (pValue == n.name) return n.color;
  }
  return pFallback;
}

}  // namespace

// Each lead byte tells how many continuation bytes follow, and each of those adds six bits. E2 82
// AC starts at 2, goes to 0x82 and ends as 0x20AC, the euro sign.
void DecodeUtf8(std::string_view pText, std::vector<uint32_t>& pOut) {
  pOut.clear();
  for (size_t i = 0; i < pText.size();) {
    const auto b = static_cast<uint8_t>(pText[i]);
    if (b < 0x80) {
      pOut.push_back(b);
      ++i;
      continue;
    }
    size_t extra = 0;
    uint32_t code = 0;
    if ((b & 0xE0) == 0xC0) {
      extra = 1, code = b & 0x1Fu;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, code = b & 0x0Fu;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, code = b & 0x07u;
    }
    // extra stays 0 for a stray continuation byte or an unknown lead, and a sequence cut off by
    // the end of the text fails here before any byte past it is read.
    bool ok = extra > 0 && i + extra < pText.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<uint8_t>(pText[i + k]);
      ok = (c & 0xC0) == 0x80;
      code = (code << 6) | (c & 0x3Fu);
    }
    pOut.push_back(ok ? code : kReplacement);
    // After a bad sequence only its first byte is skipped, so a valid character right behind it is
    // still decoded.
    i += ok ? extra + 1 : 1;
  }
}

namespace {

// A bake started ahead, and what it gave.
struct Ahead {
  std::mutex mutex;  // the thread and the path; the atlas and error are the worker's until it is joined
  std::thread worker;
  std::string path;
  FontAtlas* atlas = nullptr;
  bool ok = false;
  std::string error;
  ~Ahead() {
    // The worker writes into the atlas, so it has to end before the delete; destroying a thread
    // that is still joinable would also terminate the program.
    Join();
    delete atlas;
  }
  void Join() {
    if (worker.joinable()) worker.join();
  }
};
Ahead& TheAhead() {
  static Ahead ahead;
  return ahead;
}

}  // namespace

// Waits for an earlier bake and throws its result away, so one prepared atlas exists at a time.
// The worker never takes the mutex, which is why joining it under the lock cannot deadlock.
void FontAtlas::BakeAhead(const std::string& pPath) {
  Ahead& ahead = TheAhead();
  std::lock_guard lock(ahead.mutex);
  ahead.Join();
  delete ahead.atlas;
  ahead.atlas = new FontAtlas;
  ahead.path = pPath;
  try {
    // The path is captured by value because the caller's string may be gone before the worker
    // reads it; ahead is a static and outlives the thread.
    ahead.worker = std::thread([&ahead, pPath] { ahead.ok = ahead.atlas->BakeGlyphs(pPath, &ahead.error); });
  } catch (const std::system_error&) {
    // No thread: Bake does it all itself.
    delete ahead.atlas;
    ahead.atlas = nullptr;
  }
}

// Needs a current GL context, for the upload and for freeing an earlier texture. When it fails the
// atlas is left without glyphs, and Layout then yields no quads.
bool FontAtlas::Bake(const std::string& pPath, std::string* pError) {
  Release();
  {
    Ahead& ahead = TheAhead();
    std::lock_guard lock(ahead.mutex);
    ahead.Join();
    // A result for another path stays where it is, for a later Bake of that file.
    if (ahead.atlas && ahead.path == pPath) {
      FontAtlas& baked = *ahead.atlas;
      const bool ok = ahead.ok;
      if (!ok && pError) *pError = ahead.error;
      if (ok) {
        // Every value BakeGlyphs sets has to be carried over here; a new metric added there must
        // be added to this list too. The texture is not among them, as the worker makes none.
        _Glyphs = std::move(baked._Glyphs);
        _Kerning = std::move(baked._Kerning);
        _Missing = baked._Missing;
        _Ascender = baked._Ascender, _Descender = baked._Descender, _LineHeight = baked._LineHeight;
        _BakeSize = baked._BakeSize, _Spread = baked._Spread;
        _Width = baked._Width, _Height = baked._Height;
        _Pixels = std::move(baked._Pixels);
      }
      // A prepared bake is used once, whether it worked or not; its failure is reported and not
      // tried again here.
      delete ahead.atlas;
      ahead.atlas = nullptr;
      if (!ok) return false;
      Upload();
      return true;
    }
  }
  if (!BakeGlyphs(pPath, pError)) return false;
  Upload();
  return true;
}

bool FontAtlas::BakeGlyphs(const std::string& pPath, std::string* pError) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    if (pError) *pError = "FreeType failed to start";
    return false;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, pPath.c_str(), 0, &face) != 0) {
    if (pError) *pError = "cannot open the font " + pPath;
    FT_Done_FreeType(library);
    return false;
  }
  FT_Set_Pixel_Sizes(face, 0, kBakeSize);
  _BakeSize = kBakeSize;
  _Spread = kSpread;
  const float em = static_cast<float>(kBakeSize);
  // FreeType gives these in 64ths of a pixel: 2880 is 45 px, or 45 / 48 = 0.9375 em. The descender
  // is negative, below the baseline.
  _Ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f / em;
  _Descender = static_cast<float>(face->size->metrics.descender) / 64.0f / em;
  _LineHeight = static_cast<float>(face->size->metrics.height) / 64.0f / em;

  struct Baked {
    uint32_t code;
    Glyph glyph;
    std::vector<uint8_t> field;
    int w = 0, h = 0, x = 0, y = 0;
  };
  std::vector<Baked> baked;
  const std::vector<uint32_t> charset = Charset();
  for (uint32_t code : charset) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is the font's own missing glyph. Leaving such codes out lets Find answer with
    // _Missing; the space is kept regardless, so that it has an entry with an advance.
    if (index == 0 && code != ' ') continue;
    // Unhinted outlines: the one bake is scaled to every size, so pixel-grid fitting at 48 px would only distort.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) != 0) continue;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    Baked b{code, {}, {}};
    b.glyph.advance = static_cast<float>(slot->advance.x) / 64.0f / em;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A space has no bitmap: it stays invisible, takes no room in the atlas and still moves the
    // pen by its advance.
    if (bitmap.width > 0 && bitmap.rows > 0) {
      DistanceField(bitmap.buffer, bitmap.pitch, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), b.field,
                    b.w, b.h);
      b.glyph.visible = true;
      // The quad covers the padded cell, so its corner moves out by the padding: a bitmap starting
      // 2 px right of the pen gives (2 - 7) / 48, about -0.1 em.
      b.glyph.left = static_cast<float>(slot->bitmap_left - kPad) / em;
      b.glyph.top = static_cast<float>(slot->bitmap_top + kPad) / em;
      b.glyph.width = static_cast<float>(b.w) / em;
      b.glyph.height = static_cast<float>(b.h) / em;
    }
    baked.push_back(std::move(b));
  }
  if (FT_HAS_KERNING(face)) {
    for (uint32_t l = 32; l < 127; ++l) {
      for (uint32_t r = 32; r < 127; ++r) {
        FT_Vector delta{};
        if (FT_Get_Kerning(face, FT_Get_Char_Index(face, l), FT_Get_Char_Index(face, r), FT_KERNING_UNFITTED, &delta) ==
                0 &&
            delta.x != 0) {
          // The left code fills the key's upper 32 bits and the right one the lower, so the order
          // of a pair matters. Kerning builds the same key.
          _Kerning[(static_cast<uint64_t>(l) << 32) | r] = static_cast<float>(delta.x) / 64.0f / em;
        }
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (baked.empty()) {
    if (pError) *pError = "the font " + pPath + " has none of the needed glyphs";
    return false;
  }

  // Shelf packing, tallest first.
  std::vector<Baked*> order;
  for (Baked& b : baked) {
    // These pointers go into baked, which must not grow or be reordered from here on.
    if (b.glyph.visible) order.push_back(&b);
  }
  std::sort(order.begin(), order.end(), [](const Baked* a, const Baked* b) { return a->h > b->h; });
  int x = 0, y = 0, shelf = 0;
  for (Baked* b : order) {
    // The extra texel keeps neighbours apart under linear filtering. Cells 62 wide take 63 each:
    // sixteen reach 1008, and the next would end at 1071, so it opens a new shelf.
    if (x + b->w + 1 > kAtlasWidth) {
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    b->x = x;
    b->y = y;
    x += b->w + 1;
    shelf = std::max(shelf, b->h);
  }
  _Width = kAtlasWidth;
  _Height = y + shelf;
  std::vector<uint8_t>& pixels = _Pixels;
  // Zero is the field's value far outside an outline, so the gaps between cells read as empty.
  pixels.assign(static_cast<size_t>(_Width) * static_cast<size_t>(_Height), 0);
  for (Baked& b : baked) {
    if (b.glyph.visible) {
      // Memory row 0 is texture row v = 0: a glyph's top row sits at its lowest v.
      for (int row = 0; row < b.h; ++row) {
        std::copy_n(&b.field[static_cast<size_t>(row) * static_cast<size_t>(b.w)], b.w,
                    &pixels[static_cast<size_t>(b.y + row) * static_cast<size_t>(_Width) + static_cast<size_t>(b.x)]);
      }
      b.glyph.u0 = static_cast<float>(b.x) / static_cast<float>(_Width);
      b.glyph.u1 = static_cast<float>(b.x + b.w) / static_cast<float>(_Width);
      b.glyph.v0 = static_cast<float>(b.y + b.h) / static_cast<float>(_Height);  // bottom edge
      b.glyph.v1 = static_cast<float>(b.y) / static_cast<float>(_Height);        // top edge
    }
    // Invisible glyphs are stored too, for their advance.
    _Glyphs[b.code] = b.glyph;
  }
  // Without U+FFFD or a question mark in the font, _Missing keeps the value it had.
  const auto missing = _Glyphs.find(kReplacement) != _Glyphs.end() ? _Glyphs.find(kReplacement) : _Glyphs.find('?');
  if (missing != _Glyphs.end()) _Missing = missing->second;
  return true;
}

void FontAtlas::Upload() {
  glGenTextures(1, &_Texture);
  glBindTexture(GL_TEXTURE_2D, _Texture);
  // The rows are single bytes without padding, so uploading must not assume rows aligned to four
  // bytes. The setting stays in the context afterwards.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _Width, _Height, 0, GL_RED, GL_UNSIGNED_BYTE, _Pixels.data());
  // Swapping with an empty vector gives the memory back; clear would keep it allocated.
  std::vector<uint8_t>().swap(_Pixels);
  // No mipmaps are made here, and GL's default minifying filter would need them to sample the
  // texture at all.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Passes on the characters and the missing glyph, but no kerning pairs. The font's earlier
// characters are cleared first.
void FontAtlas::Publish(Font& pFont) const {
  const auto info = [](const Glyph& g) {
    CharacterInfo c;
    // The atlas keeps a glyph's top row at its lowest v: the bottom-left corner is (u0, v0).
    c.ux = g.u0, c.uy = g.v0, c.uw = g.u1 - g.u0, c.uh = g.v1 - g.v0;
    c.gx = g.left, c.gw = g.visible ? g.width : 0.0f;
    // Height runs down from the top, hence the minus: a glyph 0.5 em high gives -0.5. Invisible
    // glyphs get no size and keep their advance.
    c.top = g.top, c.gh = g.visible ? -g.height : 0.0f;
    c.advance = g.advance;
    return c;
  };
  pFont.Clear();
  for (const auto& [code, glyph] : _Glyphs) pFont.SetCharacter(code, info(glyph));
  pFont.SetMissing(info(_Missing));
  pFont.baked = true;
}

void FontAtlas::Release() {
  // An atlas that never reached the upload makes no GL call here, so the worker's atlas can be
  // deleted without a context.
  if (_Texture) glDeleteTextures(1, &_Texture);
  _Texture = 0;
  _Glyphs.clear();
  _Kerning.clear();
  std::vector<uint8_t>().swap(_Pixels);
}

// Never fails: unknown codes get _Missing. The reference holds until the glyphs are released or
// baked again.
const FontAtlas::Glyph& FontAtlas::Find(uint32_t pCode) const {
  const auto it = _Glyphs.find(pCode);
  return it != _Glyphs.end() ? it->second : _Missing;
}

float FontAtlas::Kerning(uint32_t pLeft, uint32_t pRight) const {
  // A left code of 0 stands for the start of a line, where there is no pair to kern.
  if (_Kerning.empty() || pLeft == 0) return 0.0f;
  const auto it = _Kerning.find((static_cast<uint64_t>(pLeft) << 32) | pRight);
  return it != _Kerning.end() ? it->second : 0.0f;
}

void FontAtlas::Parse(std::string_view pText, const TextStyle& pStyle, std::vector<Char>& pOut) const {
  static thread_local std::vector<uint32_t> codes;
  DecodeUtf8(pText, codes);
  pOut.clear();
  // The bottom entry is the style's own colour and is never popped, so back() is valid even after
  // surplus closing tags.
  std::vector<Color> stack{pStyle.color};
  for (size_t i = 0; i < codes.size(); ++i) {
    if (pStyle.richText && codes[i] == '<') {
      size_t close = i + 1;
      while (close < codes.size() && codes[close] != '>' && codes[close] != '<') ++close;
      // A second '<' before any '>' ends the search, and the first is then kept as plain text: in
      // "a < b <b>" only the last bracket opens a tag.
      if (close < codes.size() && codes[close] == '>') {
        std::string tag;
        for (size_t k = i + 1; k < close; ++k) tag.push_back(codes[k] < 128 ? static_cast<char>(codes[k]) : '?');
        bool known = true;
        if (tag.rfind("color=", 0) == 0) {
          Color c = ParseColor(tag.substr(6), stack.back());
          // The style's alpha carries a canvas's fade, so a tag's own alpha is scaled by it: 80 in
          // hex under a style alpha of 0.5 gives about 0.25.
          c.a *= pStyle.color.a;
          stack.push_back(c);
        } else if (tag == "/color") {
          if (stack.size() > 1) stack.pop_back();
        } else {
          known =
              tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag.rfind("size=", 0) == 0 || tag == "/size";
        }
        if (known) {
          // The loop's own increment then steps past the '>'. Unknown tags skip this and are drawn
          // as typed.
          i = close;
          continue;
        }
      }
    }
    // Dropping the carriage return makes "\r\n" a single line break.
    if (codes[i] == '\r') continue;
    pOut.push_back({codes[i] == '\t' ? uint32_t{' '} : codes[i], stack.back()});
  }
}

// Makes half-open ranges into pChars; the newline or space a line breaks at belongs to neither
// side. There is at least one line even for no characters, so callers can take size() - 1.
void FontAtlas::Break(const std::vector<Char>& pChars, float pMaxWidthEm, bool pWrap, std::vector<Line>& pOut) const {
  pOut.clear();
  // Width of chars [begin, end) without trailing spaces.
  const auto widthOf = [&](size_t pBegin, size_t pEnd) {
    while (pEnd > pBegin && pChars[pEnd - 1].code == ' ') --pEnd;
    float w = 0;
    uint32_t previous = 0;
    for (size_t k = pBegin; k < pEnd; ++k) {
      w += Kerning(previous, pChars[k].code) + Find(pChars[k].code).advance;
      previous = pChars[k].code;
    }
    return w;
  };
  size_t begin = 0;
  // The largest value means no space seen yet on this line. A word with no space before it is
  // therefore never split and may run past the box.
  size_t lastSpace = std::numeric_limits<size_t>::max();
  float width = 0;
  uint32_t previous = 0;
  for (size_t i = 0; i < pChars.size(); ++i) {
    const uint32_t code = pChars[i].code;
    if (code == '\n') {
      pOut.push_back({begin, i, widthOf(begin, i)});
      begin = i + 1;
      lastSpace = std::numeric_limits<size_t>::max();
      width = 0;
      previous = 0;
      continue;
    }
    const float advance = Kerning(previous, code) + Find(code).advance;
    // With 0.5 em characters and 3 em of room, "abc defg" overflows at 'f': the first line becomes
    // "abc", and "de" moves down with a width of 1 em before 'f' is added.
    if (pWrap && code != ' ' && width + advance > pMaxWidthEm && lastSpace != std::numeric_limits<size_t>::max()) {
      pOut.push_back({begin, lastSpace, widthOf(begin, lastSpace)});
      begin = lastSpace + 1;
      lastSpace = std::numeric_limits<size_t>::max();
      width = widthOf(begin, i);
      previous = i > begin ? pChars[i - 1].code : 0;
    }
    if (code == ' ') lastSpace = i;
    // The advance is taken anew because a break may just have made this character the first of its
    // line, which gets no kerning.
    width += i > begin ? Kerning(previous, code) + Find(code).advance : Find(code).advance;
    previous = code;
  }
  pOut.push_back({begin, pChars.size(), widthOf(begin, pChars.size())});
}

// Adds to pOut without clearing it. The bounds it returns are those of the quads, so they include
// the field's padding around the glyphs.
Rect FontAtlas::Layout(std::string_view pText, const TextStyle& pStyle, const Rect& pBox,
                       std::vector<GlyphQuad>& pOut) const {
  if (pText.empty() || pStyle.size <= 0.0f || _Glyphs.empty()) return {};
  Parse(pText, pStyle, _Chars);
  const float size = pStyle.size;
  // Lines are measured in em, so the box's width is divided by the size; the widths come back to
  // pixels below.
  Break(_Chars, pBox.width / size, pStyle.wrap, _Lines);

  const float step = _LineHeight * pStyle.lineSpacing * size;
  // One step between each two baselines, plus one line's full height. With the default metrics,
  // three lines at size 40 give 2 * 46.4 + 46.8 = 139.6.
  const float blockHeight = static_cast<float>(_Lines.size() - 1) * step + (_Ascender - _Descender) * size;
  const int anchor = static_cast<int>(pStyle.alignment);
  // Relies on the anchors being numbered row by row from the upper left, three to a row: 7 gives
  // column 1 and row 2, the bottom centre.
  const int column = anchor % 3, row = anchor / 3;
  // With y up, a 40 px block centred in a box from 0 to 100 has its top at (100 + 40) / 2 = 70.
  const float top = row == 0   ? pBox.yMax()
                    : row == 1 ? pBox.y + (pBox.height + blockHeight) * 0.5f
                               : pBox.y + blockHeight;
  float baseline = top - _Ascender * size;

  // The bounds start inside out, so if no quad is added lo_x stays above hi_x and the empty
  // rectangle is returned.
  float lo_x = std::numeric_limits<float>::max(), lo_y = lo_x, hi_x = -lo_x, hi_y = -lo_x;
  for (const Line& line : _Lines) {
    const float width = line.width * size;
    float pen = column == 0 ? pBox.x : column == 1 ? pBox.x + (pBox.width - width) * 0.5f : pBox.xMax() - width;
    uint32_t previous = 0;
    for (size_t k = line.begin; k < line.end; ++k) {
      const Char& c = _Chars[k];
      const Glyph& g = Find(c.code);
      pen += Kerning(previous, c.code) * size;
      previous = c.code;
      // Clear characters get no quad but still advance the pen, so hiding a part of a text by
      // colour does not move the rest.
      if (g.visible && c.color.a > 0.0f) {
        GlyphQuad q;
        q.x0 = pen + g.left * size;
        q.y1 = baseline + g.top * size;
        q.x1 = q.x0 + g.width * size;
        q.y0 = q.y1 - g.height * size;
        q.u0 = g.u0, q.v0 = g.v0, q.u1 = g.u1, q.v1 = g.v1;
        q.color = c.color;
        pOut.push_back(q);
        lo_x = std::min(lo_x, q.x0), lo_y = std::min(lo_y, q.y0);
        hi_x = std::max(hi_x, q.x1), hi_y = std::max(hi_y, q.y1);
      }
      pen += g.advance * size;
    }
    baseline -= step;
  }
  if (lo_x > hi_x) return {};
  return {lo_x, lo_y, hi_x - lo_x, hi_y - lo_y};
}

float FontAtlas::FitSize(std::string_view pText, const TextStyle& pStyle, const Rect& pBox, float pMin,
                         float pMax) const {
  if (pText.empty() || _Glyphs.empty()) return pMax;
  // Characters and colours don't depend on the size, so one parse serves all the trials; only the
  // line breaks are redone for each.
  Parse(pText, pStyle, _Chars);
  const auto fits = [&](float pSize) {
    Break(_Chars, pBox.width / pSize, pStyle.wrap, _Lines);
    float widest = 0;
    for (const Line& l : _Lines) widest = std::max(widest, l.width);
    const float height =
        static_cast<float>(_Lines.size() - 1) * _LineHeight * pStyle.lineSpacing + (_Ascender - _Descender);
    // Half a pixel of slack keeps rounding from rejecting a text that fits exactly.
    return widest * pSize <= pBox.width + 0.5f && height * pSize <= pBox.height + 0.5f;
  };
  // Keeps the size above zero, as the box's width is divided by it.
  pMin = std::max(pMin, 1.0f);
  if (pMax <= pMin) return pMin;
  if (fits(pMax)) return pMax;
  // Fitting shrinks as the size grows (apart from wrapping's small jumps), so halving the range finds the edge.
  float lo = pMin, hi = pMax;
  // Twelve halvings narrow the range 4096 times: from 10 to 60 leaves about 0.012 px.
  for (int k = 0; k < 12; ++k) {
    const float mid = 0.5f * (lo + hi);
    (fits(mid) ? lo : hi) = mid;
  }
  // lo is the largest size found to fit, so rounding goes down: 31.98 gives 31. If none of the
  // trials fit, lo is still pMin, which is not itself tested.
  return std::floor(lo);
}

}  // namespace pebble::gl
