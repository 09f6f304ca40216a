#include "platform/backend/gl/GlText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/WorkerQueue.h"
#include "platform/render/Font.h"

namespace pebble::gl {

namespace {

constexpr int kBakeSize = 48;  // pixels per em in the atlas
// Texels from the outline to the field's ends; the text shaders' weights and reaches are fractions of it.
constexpr FT_Int kSpread = 6;
constexpr int kAtlasWidth = 1024;
constexpr uint32_t kReplacement = 0xFFFD;

// What the game's texts can hold: printable ASCII and Latin-1, typographic punctuation and a few symbols.
std::vector<uint32_t> Charset() {
  std::vector<uint32_t> set;
  for (uint32_t c = 32; c < 127; ++c) set.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) set.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2192u,
                     0x2605u, 0x2713u, 0x266Au, 0x25B6u, 0x2764u, 0xFFFDu}) {
    set.push_back(c);
  }
  return set;
}

Color ParseColor(std::string_view pValue, Color pFallback) {
  if (pValue.size() >= 7 && pValue[0] == '#') {
    const auto hex = [&](size_t i) {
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
    bool ok = extra > 0 && i + extra < pText.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<uint8_t>(pText[i + k]);
      ok = (c & 0xC0) == 0x80;
      code = (code << 6) | (c & 0x3Fu);
    }
    pOut.push_back(ok ? code : kReplacement);
    i += ok ? extra + 1 : 1;
  }
}

namespace {

// A bake started ahead on the worker queue, and what it gave.
struct Ahead {
  std::mutex mutex;
  std::condition_variable done;
  bool pending = false;  // the job has not ended; until it has, the atlas and error are the job's
  FontFiles files;
  FontAtlas* atlas = nullptr;
  bool ok = false;
  std::string error;
  ~Ahead() {
    std::unique_lock lock(mutex);
    Wait(lock);
    delete atlas;
  }
  void Wait(std::unique_lock<std::mutex>& pLock) {
    done.wait(pLock, [this] { return !pending; });
  }
};
Ahead& TheAhead() {
  static Ahead ahead;
  return ahead;
}

// One glyph's field on its way into the atlas.
struct Baked {
  size_t face;
  uint32_t code;
  std::vector<uint8_t> field;
  int w = 0, h = 0;
};

}  // namespace

void FontAtlas::BakeAhead(const FontFiles& pFiles) {
  // Made before the ahead, so it outlives it: the ahead's end waits for the job on the queue's thread.
  const std::shared_ptr<WorkerQueue> queue = WorkerQueue::Shared();
  Ahead& ahead = TheAhead();
  std::unique_lock lock(ahead.mutex);
  ahead.Wait(lock);
  delete ahead.atlas;
  ahead.atlas = new FontAtlas;
  ahead.files = pFiles;
  ahead.pending = true;
  lock.unlock();
  // An inline queue (the browser's) bakes here and now.
  queue->Post([&ahead, pFiles] {
    std::string error;
    const bool ok = ahead.atlas->BakeGlyphs(pFiles, &error);
    const std::lock_guard done(ahead.mutex);
    ahead.ok = ok;
    ahead.error = std::move(error);
    ahead.pending = false;
    ahead.done.notify_all();
  });
}

bool FontAtlas::Bake(const FontFiles& pFiles, std::string* pError) {
  Release();
  {
    Ahead& ahead = TheAhead();
    std::unique_lock lock(ahead.mutex);
    ahead.Wait(lock);
    if (ahead.atlas && ahead.files == pFiles) {
      FontAtlas& baked = *ahead.atlas;
      const bool ok = ahead.ok;
      if (!ok && pError) *pError = ahead.error;
      if (ok) {
        _Faces = std::move(baked._Faces);
        _BakeSize = baked._BakeSize, _Spread = baked._Spread;
        _Width = baked._Width, _Height = baked._Height;
        _Pixels = std::move(baked._Pixels);
      }
      delete ahead.atlas;
      ahead.atlas = nullptr;
      if (!ok) return false;
      Upload();
      return true;
    }
  }
  if (!BakeGlyphs(pFiles, pError)) return false;
  Upload();
  return true;
}

namespace {

// A share of one face's glyphs, rendered on a thread with a FreeType of its own (a library and its faces serve one
// thread at a time).
struct Share {
  const std::string* path;
  size_t face;
  float em;  // atlas texels per em of layout
  std::vector<uint32_t> codes;
  std::vector<Baked> fields;
  std::vector<std::pair<uint32_t, FontAtlas::Glyph>> metrics;
  bool ok = false;
};

void Render(Share& pShare) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return;
  FT_Int spread = kSpread;
  FT_Face face = nullptr;
  if (FT_Property_Set(library, "bsdf", "spread", &spread) == 0 &&
      FT_New_Face(library, pShare.path->c_str(), 0, &face) == 0) {
    FT_Set_Pixel_Sizes(face, 0, kBakeSize);
    const float em = pShare.em;
    for (uint32_t code : pShare.codes) {
      // Unhinted outlines: the one bake is scaled to every size, so pixel-grid fitting at 48 px would only distort.
      if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_HINTING) != 0) continue;
      const FT_GlyphSlot slot = face->glyph;
      FontAtlas::Glyph m;
      m.advance = static_cast<float>(slot->advance.x) / 64.0f / em;
      // The field from the anti-aliased coverage (FreeType's bitmap distance fields): within a fraction of a texel
      // of the outline's at this size, at a quarter of its cost on these fonts. A blank glyph has nothing to measure.
      if (slot->outline.n_contours > 0 && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
          FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) == 0 && slot->bitmap.width > 0 && slot->bitmap.rows > 0) {
        const FT_Bitmap& bitmap = slot->bitmap;
        Baked b{pShare.face, code, {}, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)};
        b.field.resize(static_cast<size_t>(b.w) * static_cast<size_t>(b.h));
        for (int row = 0; row < b.h; ++row) {
          std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, b.w,
                      &b.field[static_cast<size_t>(row) * static_cast<size_t>(b.w)]);
        }
        m.visible = true;
        m.left = static_cast<float>(slot->bitmap_left) / em;
        m.top = static_cast<float>(slot->bitmap_top) / em;
        m.width = static_cast<float>(b.w) / em;
        m.height = static_cast<float>(b.h) / em;
        pShare.fields.push_back(std::move(b));
      }
      pShare.metrics.emplace_back(code, m);
    }
    FT_Done_Face(face);
    pShare.ok = true;
  }
  FT_Done_FreeType(library);
}

// Renders the shares, as many at once as the machine has cores (up to their number); one after the other where no
// thread can start (the browser).
void RenderAll(std::vector<Share>& pShares) {
  std::vector<std::thread> helpers;
  size_t next = 1;
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<size_t> claimed{0};
  const auto work = [&] {
    for (size_t i = claimed++; i < pShares.size(); i = claimed++) Render(pShares[i]);
  };
  for (; next < std::min(cores, pShares.size()); ++next) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& t : helpers) t.join();
}

// One face's line metrics and kerning, and the shares of its glyphs to render. Metrics are scaled so the face's
// capitals stand pCapHeight em tall (0: as the face has them), so a text set at one size looks as large in either
// face; pCapHeight returns the face's own.
bool MeasureFace(FT_Library pLibrary, const std::string& pPath, size_t pIndex, float pLines[3], float& pCapHeight,
                 std::unordered_map<uint64_t, float>& pKerning, std::vector<Share>& pShares, std::string* pError) {
  FT_Face face = nullptr;
  if (FT_New_Face(pLibrary, pPath.c_str(), 0, &face) != 0) {
    if (pError) *pError = "cannot open the font " + pPath;
    return false;
  }
  FT_Set_Pixel_Sizes(face, 0, kBakeSize);
  float em = static_cast<float>(kBakeSize);
  if (FT_Load_Char(face, 'H', FT_LOAD_NO_HINTING) == 0 && face->glyph->metrics.height > 0) {
    const float capHeight = static_cast<float>(face->glyph->metrics.height) / 64.0f / em;
    if (pCapHeight > 0.0f) em *= capHeight / pCapHeight;
    pCapHeight = capHeight;
  }
  pLines[0] = static_cast<float>(face->size->metrics.ascender) / 64.0f / em;
  pLines[1] = static_cast<float>(face->size->metrics.descender) / 64.0f / em;
  pLines[2] = static_cast<float>(face->size->metrics.height) / 64.0f / em;
  std::vector<uint32_t> codes;
  for (uint32_t code : Charset()) {
    if (code == ' ' || FT_Get_Char_Index(face, code) != 0) codes.push_back(code);
  }
  if (FT_HAS_KERNING(face)) {
    for (uint32_t l = 32; l < 127; ++l) {
      for (uint32_t r = 32; r < 127; ++r) {
        FT_Vector delta{};
        if (FT_Get_Kerning(face, FT_Get_Char_Index(face, l), FT_Get_Char_Index(face, r), FT_KERNING_UNFITTED, &delta) ==
                0 &&
            delta.x != 0) {
          pKerning[(static_cast<uint64_t>(l) << 32) | r] = static_cast<float>(delta.x) / 64.0f / em;
        }
      }
    }
  }
  FT_Done_Face(face);
  if (codes.size() <= 1) {
    if (pError) *pError = "the font " + pPath + " has none of the needed glyphs";
    return false;
  }
  // Every k-th glyph to share k, so each share holds as many capitals, small letters and accented ones.
  constexpr size_t kShares = 4;
  for (size_t k = 0; k < kShares; ++k) {
    Share share{&pPath, pIndex, em, {}, {}, {}};
    for (size_t i = k; i < codes.size(); i += kShares) share.codes.push_back(codes[i]);
    pShares.push_back(std::move(share));
  }
  return true;
}

// Places every field in an atlas kAtlasWidth wide, a texel apart; returns the height used (0: they do not fit).
int Pack(std::vector<Baked>& pBaked, std::vector<stbrp_rect>& pRects) {
  pRects.resize(pBaked.size());
  for (size_t i = 0; i < pBaked.size(); ++i) {
    pRects[i] = {};
    pRects[i].id = static_cast<int>(i);
    pRects[i].w = pBaked[i].w + 1;
    pRects[i].h = pBaked[i].h + 1;
  }
  for (int height = 256; height <= 8192; height *= 2) {
    std::vector<stbrp_node> nodes(kAtlasWidth);
    stbrp_context context;
    stbrp_init_target(&context, kAtlasWidth, height, nodes.data(), static_cast<int>(nodes.size()));
    if (stbrp_pack_rects(&context, pRects.data(), static_cast<int>(pRects.size())) == 1) {
      int used = 0;
      for (const stbrp_rect& r : pRects) used = std::max(used, r.y + r.h);
      return used;
    }
  }
  return 0;
}

}  // namespace

bool FontAtlas::BakeGlyphs(const FontFiles& pFiles, std::string* pError) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    if (pError) *pError = "FreeType failed to start";
    return false;
  }
  _BakeSize = kBakeSize;
  _Spread = static_cast<float>(kSpread);
  std::vector<Share> shares;
  float capHeight = 0;  // the body face's (the first), which the others follow
  for (size_t f = 0; f < kTextFaces; ++f) {
    float lines[3];
    float cap = capHeight;
    if (!MeasureFace(library, pFiles[f], f, lines, cap, _Faces[f].kerning, shares, pError)) {
      FT_Done_FreeType(library);
      return false;
    }
    _Faces[f].ascender = lines[0], _Faces[f].descender = lines[1], _Faces[f].lineHeight = lines[2];
    if (f == 0) capHeight = cap;
  }
  FT_Done_FreeType(library);
  RenderAll(shares);
  std::vector<Baked> baked;
  for (Share& share : shares) {
    if (!share.ok) {
      if (pError) *pError = "FreeType could not render the font " + *share.path + "'s distance fields";
      return false;
    }
    for (auto& [code, m] : share.metrics) _Faces[share.face].glyphs[code] = m;
    std::move(share.fields.begin(), share.fields.end(), std::back_inserter(baked));
  }

  std::vector<stbrp_rect> rects;
  _Width = kAtlasWidth;
  _Height = Pack(baked, rects);
  if (_Height == 0) {
    if (pError) *pError = "the fonts' glyphs do not fit one atlas";
    return false;
  }
  _Pixels.assign(static_cast<size_t>(_Width) * static_cast<size_t>(_Height), 0);
  for (const stbrp_rect& r : rects) {
    const Baked& b = baked[static_cast<size_t>(r.id)];
    // Memory row 0 is texture row v = 0: a glyph's top row sits at its lowest v.
    for (int row = 0; row < b.h; ++row) {
      std::copy_n(&b.field[static_cast<size_t>(row) * static_cast<size_t>(b.w)], b.w,
                  &_Pixels[static_cast<size_t>(r.y + row) * static_cast<size_t>(_Width) + static_cast<size_t>(r.x)]);
    }
    Glyph& g = _Faces[b.face].glyphs[b.code];
    g.u0 = static_cast<float>(r.x) / static_cast<float>(_Width);
    g.u1 = static_cast<float>(r.x + b.w) / static_cast<float>(_Width);
    g.v0 = static_cast<float>(r.y + b.h) / static_cast<float>(_Height);  // bottom edge
    g.v1 = static_cast<float>(r.y) / static_cast<float>(_Height);        // top edge
  }
  // What a face lacks (a symbol the display face has none of) it draws in the body face, rather than as missing.
  for (size_t f = 1; f < kTextFaces; ++f) {
    for (const auto& [code, glyph] : _Faces[0].glyphs) _Faces[f].glyphs.try_emplace(code, glyph);
  }
  for (Face& face : _Faces) {
    const auto missing = face.glyphs.count(kReplacement) ? face.glyphs.find(kReplacement) : face.glyphs.find('?');
    if (missing != face.glyphs.end()) face.missing = missing->second;
  }
  return true;
}

void FontAtlas::Upload() {
  glGenTextures(1, &_Texture);
  glBindTexture(GL_TEXTURE_2D, _Texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _Width, _Height, 0, GL_RED, GL_UNSIGNED_BYTE, _Pixels.data());
  std::vector<uint8_t>().swap(_Pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void FontAtlas::Publish(TextFace pFace, Font& pFont) const {
  const auto info = [](const Glyph& g) {
    CharacterInfo c;
    // The atlas keeps a glyph's top row at its lowest v: the bottom-left corner is (u0, v0).
    c.ux = g.u0, c.uy = g.v0, c.uw = g.u1 - g.u0, c.uh = g.v1 - g.v0;
    c.gx = g.left, c.gw = g.visible ? g.width : 0.0f;
    c.top = g.top, c.gh = g.visible ? -g.height : 0.0f;
    c.advance = g.advance;
    return c;
  };
  const Face& face = FaceOf(pFace);
  pFont.Clear();
  for (const auto& [code, glyph] : face.glyphs) pFont.SetCharacter(code, info(glyph));
  pFont.SetMissing(info(face.missing));
  pFont.baked = true;
}

void FontAtlas::Release() {
  if (_Texture) glDeleteTextures(1, &_Texture);
  _Texture = 0;
  _Faces = {};
  std::vector<uint8_t>().swap(_Pixels);
}

const FontAtlas::Glyph& FontAtlas::Face::Find(uint32_t pCode) const {
  const auto it = glyphs.find(pCode);
  return it != glyphs.end() ? it->second : missing;
}

float FontAtlas::Face::Kerning(uint32_t pLeft, uint32_t pRight) const {
  if (kerning.empty() || pLeft == 0) return 0.0f;
  const auto it = kerning.find((static_cast<uint64_t>(pLeft) << 32) | pRight);
  return it != kerning.end() ? it->second : 0.0f;
}

void FontAtlas::Parse(std::string_view pText, const TextStyle& pStyle, std::vector<Char>& pOut) const {
  static thread_local std::vector<uint32_t> codes;
  DecodeUtf8(pText, codes);
  pOut.clear();
  std::vector<Color> stack{pStyle.color};
  for (size_t i = 0; i < codes.size(); ++i) {
    if (pStyle.richText && codes[i] == '<') {
      size_t close = i + 1;
      while (close < codes.size() && codes[close] != '>' && codes[close] != '<') ++close;
      if (close < codes.size() && codes[close] == '>') {
        std::string tag;
        for (size_t k = i + 1; k < close; ++k) tag.push_back(codes[k] < 128 ? static_cast<char>(codes[k]) : '?');
        bool known = true;
        if (tag.rfind("color=", 0) == 0) {
          Color c = ParseColor(tag.substr(6), stack.back());
          c.a *= pStyle.color.a;
          stack.push_back(c);
        } else if (tag == "/color") {
          if (stack.size() > 1) stack.pop_back();
        } else {
          known =
              tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag.rfind("size=", 0) == 0 || tag == "/size";
        }
        if (known) {
          i = close;
          continue;
        }
      }
    }
    if (codes[i] == '\r') continue;
    pOut.push_back({codes[i] == '\t' ? uint32_t{' '} : codes[i], stack.back()});
  }
}

void FontAtlas::Break(const Face& pFace, const std::vector<Char>& pChars, float pMaxWidthEm, bool pWrap,
                      std::vector<Line>& pOut) {
  pOut.clear();
  // Width of chars [begin, end) without trailing spaces.
  const auto widthOf = [&](size_t pBegin, size_t pEnd) {
    while (pEnd > pBegin && pChars[pEnd - 1].code == ' ') --pEnd;
    float w = 0;
    uint32_t previous = 0;
    for (size_t k = pBegin; k < pEnd; ++k) {
      w += pFace.Kerning(previous, pChars[k].code) + pFace.Find(pChars[k].code).advance;
      previous = pChars[k].code;
    }
    return w;
  };
  size_t begin = 0;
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
    const float advance = pFace.Kerning(previous, code) + pFace.Find(code).advance;
    if (pWrap && code != ' ' && width + advance > pMaxWidthEm && lastSpace != std::numeric_limits<size_t>::max()) {
      pOut.push_back({begin, lastSpace, widthOf(begin, lastSpace)});
      begin = lastSpace + 1;
      lastSpace = std::numeric_limits<size_t>::max();
      width = widthOf(begin, i);
      previous = i > begin ? pChars[i - 1].code : 0;
    }
    if (code == ' ') lastSpace = i;
    width += i > begin ? pFace.Kerning(previous, code) + pFace.Find(code).advance : pFace.Find(code).advance;
    previous = code;
  }
  pOut.push_back({begin, pChars.size(), widthOf(begin, pChars.size())});
}

Rect FontAtlas::Layout(std::string_view pText, const TextStyle& pStyle, const Rect& pBox,
                       std::vector<GlyphQuad>& pOut) const {
  if (pText.empty() || pStyle.size <= 0.0f || Empty()) return {};
  const Face& face = FaceOf(pStyle.face);
  Parse(pText, pStyle, _Chars);
  const float size = pStyle.size;
  Break(face, _Chars, pBox.width / size, pStyle.wrap, _Lines);

  const float step = face.lineHeight * pStyle.lineSpacing * size;
  const float blockHeight = static_cast<float>(_Lines.size() - 1) * step + (face.ascender - face.descender) * size;
  const int anchor = static_cast<int>(pStyle.alignment);
  const int column = anchor % 3, row = anchor / 3;
  const float top = row == 0   ? pBox.yMax()
                    : row == 1 ? pBox.y + (pBox.height + blockHeight) * 0.5f
                               : pBox.y + blockHeight;
  float baseline = top - face.ascender * size;

  float lo_x = std::numeric_limits<float>::max(), lo_y = lo_x, hi_x = -lo_x, hi_y = -lo_x;
  for (const Line& line : _Lines) {
    const float width = line.width * size;
    float pen = column == 0 ? pBox.x : column == 1 ? pBox.x + (pBox.width - width) * 0.5f : pBox.xMax() - width;
    uint32_t previous = 0;
    for (size_t k = line.begin; k < line.end; ++k) {
      const Char& c = _Chars[k];
      const Glyph& g = face.Find(c.code);
      pen += face.Kerning(previous, c.code) * size;
      previous = c.code;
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
  if (pText.empty() || Empty()) return pMax;
  const Face& face = FaceOf(pStyle.face);
  Parse(pText, pStyle, _Chars);
  const auto fits = [&](float pSize) {
    Break(face, _Chars, pBox.width / pSize, pStyle.wrap, _Lines);
    float widest = 0;
    for (const Line& l : _Lines) widest = std::max(widest, l.width);
    const float height =
        static_cast<float>(_Lines.size() - 1) * face.lineHeight * pStyle.lineSpacing + (face.ascender - face.descender);
    return widest * pSize <= pBox.width + 0.5f && height * pSize <= pBox.height + 0.5f;
  };
  pMin = std::max(pMin, 1.0f);
  if (pMax <= pMin) return pMin;
  if (fits(pMax)) return pMax;
  // Fitting shrinks as the size grows (apart from wrapping's small jumps), so halving the range finds the edge.
  float lo = pMin, hi = pMax;
  for (int k = 0; k < 12; ++k) {
    const float mid = 0.5f * (lo + hi);
    (fits(mid) ? lo : hi) = mid;
  }
  return std::floor(lo);
}

}  // namespace pebble::gl
