#include "platform/backend/gl/FontBake.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include <zlib.h>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>

namespace pebble::gl {

namespace {

// Raise it whenever the bake's texels or metrics come out differently, so the pack's file is refused and made again.
constexpr uint32_t kBakerVersion = 1;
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

// One glyph's field on its way into the atlas.
struct Baked {
  size_t face;
  uint32_t code;
  std::vector<uint8_t> field;
  int w = 0, h = 0;
};

// A share of one face's glyphs, rendered on a thread with a FreeType of its own (a library and its faces serve one
// thread at a time).
struct Share {
  const std::string* path;
  size_t face;
  float em;  // atlas texels per em of layout
  std::vector<uint32_t> codes;
  std::vector<Baked> fields;
  std::vector<std::pair<uint32_t, BakedGlyph>> metrics;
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
      BakedGlyph m;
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

bool BakeFont(const FontFiles& pFiles, BakedFont& pOut, std::string* pError) {
  BakedFont out;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    if (pError) *pError = "FreeType failed to start";
    return false;
  }
  out.bakeSize = kBakeSize;
  out.spread = static_cast<float>(kSpread);
  std::vector<Share> shares;
  float capHeight = 0;  // the body face's (the first), which the others follow
  for (size_t f = 0; f < kTextFaces; ++f) {
    float lines[3];
    float cap = capHeight;
    if (!MeasureFace(library, pFiles[f], f, lines, cap, out.faces[f].kerning, shares, pError)) {
      FT_Done_FreeType(library);
      return false;
    }
    out.faces[f].ascender = lines[0], out.faces[f].descender = lines[1], out.faces[f].lineHeight = lines[2];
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
    for (auto& [code, m] : share.metrics) out.faces[share.face].glyphs[code] = m;
    std::move(share.fields.begin(), share.fields.end(), std::back_inserter(baked));
  }

  std::vector<stbrp_rect> rects;
  out.width = kAtlasWidth;
  out.height = Pack(baked, rects);
  if (out.height == 0) {
    if (pError) *pError = "the fonts' glyphs do not fit one atlas";
    return false;
  }
  out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  for (const stbrp_rect& r : rects) {
    const Baked& b = baked[static_cast<size_t>(r.id)];
    // Memory row 0 is texture row v = 0: a glyph's top row sits at its lowest v.
    for (int row = 0; row < b.h; ++row) {
      std::copy_n(
          &b.field[static_cast<size_t>(row) * static_cast<size_t>(b.w)], b.w,
          &out.pixels[static_cast<size_t>(r.y + row) * static_cast<size_t>(out.width) + static_cast<size_t>(r.x)]);
    }
    BakedGlyph& g = out.faces[b.face].glyphs[b.code];
    g.u0 = static_cast<float>(r.x) / static_cast<float>(out.width);
    g.u1 = static_cast<float>(r.x + b.w) / static_cast<float>(out.width);
    g.v0 = static_cast<float>(r.y + b.h) / static_cast<float>(out.height);  // bottom edge
    g.v1 = static_cast<float>(r.y) / static_cast<float>(out.height);        // top edge
  }
  // What a face lacks (a symbol the display face has none of) it draws in the body face, rather than as missing.
  for (size_t f = 1; f < kTextFaces; ++f) {
    for (const auto& [code, glyph] : out.faces[0].glyphs) out.faces[f].glyphs.try_emplace(code, glyph);
  }
  for (BakedFace& face : out.faces) {
    const auto missing = face.glyphs.contains(kReplacement) ? face.glyphs.find(kReplacement) : face.glyphs.find('?');
    if (missing != face.glyphs.end()) face.missing = missing->second;
  }
  pOut = std::move(out);
  return true;
}

const BakedGlyph& BakedFace::Find(uint32_t pCode) const {
  const auto it = glyphs.find(pCode);
  return it != glyphs.end() ? it->second : missing;
}

float BakedFace::Kerning(uint32_t pLeft, uint32_t pRight) const {
  if (kerning.empty() || pLeft == 0) return 0.0f;
  const auto it = kerning.find((static_cast<uint64_t>(pLeft) << 32) | pRight);
  return it != kerning.end() ? it->second : 0.0f;
}

bool KeyOf(const FontFiles& pFiles, FontKey& pOut, std::string* pError) {
  FontKey key;
  key.version = kBakerVersion;
  std::vector<unsigned char> bytes;
  for (size_t f = 0; f < kTextFaces; ++f) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(pFiles[f].c_str(), "rb"), std::fclose);
    if (!file) {
      if (pError) *pError = "cannot open the font " + pFiles[f];
      return false;
    }
    uLong crc = crc32(0, nullptr, 0);
    bytes.resize(size_t{1} << 16);
    for (size_t got; (got = std::fread(bytes.data(), 1, bytes.size(), file.get())) > 0;) {
      crc = crc32(crc, bytes.data(), static_cast<uInt>(got));
      key.sizes[f] += got;
    }
    if (std::ferror(file.get())) {
      if (pError) *pError = "cannot read the font " + pFiles[f];
      return false;
    }
    key.checksums[f] = static_cast<uint32_t>(crc);
  }
  pOut = key;
  return true;
}

namespace {

// The file: a tag, the key, the atlas's size and scale, each face's lines, stand-in, glyphs (by code) and kerning
// (by pair), then the texels. Numbers as the machine holds them, little-endian on every target we build.
static_assert(std::endian::native == std::endian::little);
constexpr char kTag[8] = {'P', 'B', 'L', 'A', 'T', 'L', 'A', 'S'};

class Writer {
 public:
  template <typename T>
  void Put(const T& pValue) {
    static_assert(std::is_arithmetic_v<T>);
    const auto* p = reinterpret_cast<const uint8_t*>(&pValue);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  void Put(const BakedGlyph& g) {
    for (float v : {g.advance, g.left, g.top, g.width, g.height, g.u0, g.v0, g.u1, g.v1}) Put(v);
    Put(static_cast<uint8_t>(g.visible));
  }
  std::vector<uint8_t> bytes;
};

class Reader {
 public:
  Reader(const uint8_t* pData, size_t pSize) : _At(pData), _End(pData + pSize) {}
  template <typename T>
  bool Get(T& pValue) {
    static_assert(std::is_arithmetic_v<T>);
    if (static_cast<size_t>(_End - _At) < sizeof(T)) return false;
    std::memcpy(&pValue, _At, sizeof(T));
    _At += sizeof(T);
    return true;
  }
  bool Get(BakedGlyph& g) {
    uint8_t visible = 0;
    for (float* v : {&g.advance, &g.left, &g.top, &g.width, &g.height, &g.u0, &g.v0, &g.u1, &g.v1}) {
      if (!Get(*v)) return false;
    }
    if (!Get(visible) || visible > 1) return false;
    g.visible = visible != 0;
    return true;
  }
  // A count of records of pEach bytes that the rest of the file can hold.
  bool Count(uint32_t& pCount, size_t pEach) {
    return Get(pCount) && static_cast<size_t>(_End - _At) / pEach >= pCount;
  }
  const uint8_t* at() const { return _At; }
  size_t left() const { return static_cast<size_t>(_End - _At); }

 private:
  const uint8_t* _At;
  const uint8_t* _End;
};

constexpr size_t kGlyphBytes = 9 * sizeof(float) + 1;

void PutKey(Writer& w, const FontKey& pKey) {
  w.Put(pKey.version);
  for (size_t f = 0; f < kTextFaces; ++f) w.Put(pKey.sizes[f]), w.Put(pKey.checksums[f]);
}

bool GetKey(Reader& r, FontKey& pKey) {
  if (!r.Get(pKey.version)) return false;
  for (size_t f = 0; f < kTextFaces; ++f) {
    if (!r.Get(pKey.sizes[f]) || !r.Get(pKey.checksums[f])) return false;
  }
  return true;
}

}  // namespace

bool WriteBakedFont(const std::filesystem::path& pFile, const FontKey& pKey, const BakedFont& pFont,
                    std::string* pError) {
  Writer w;
  w.bytes.insert(w.bytes.end(), std::begin(kTag), std::end(kTag));
  PutKey(w, pKey);
  w.Put(pFont.bakeSize), w.Put(pFont.spread);
  w.Put(static_cast<int32_t>(pFont.width)), w.Put(static_cast<int32_t>(pFont.height));
  for (const BakedFace& face : pFont.faces) {
    w.Put(face.ascender), w.Put(face.descender), w.Put(face.lineHeight);
    w.Put(face.missing);
    // Sorted, so the same bake always writes the same file.
    std::vector<uint32_t> codes;
    for (const auto& entry : face.glyphs) codes.push_back(entry.first);
    std::sort(codes.begin(), codes.end());
    w.Put(static_cast<uint32_t>(codes.size()));
    for (uint32_t code : codes) w.Put(code), w.Put(face.glyphs.at(code));
    std::vector<std::pair<uint64_t, float>> pairs(face.kerning.begin(), face.kerning.end());
    std::sort(pairs.begin(), pairs.end());
    w.Put(static_cast<uint32_t>(pairs.size()));
    for (const auto& [pair, amount] : pairs) w.Put(pair), w.Put(amount);
  }
  w.bytes.insert(w.bytes.end(), pFont.pixels.begin(), pFont.pixels.end());

  // Written aside and renamed, so a build stopped halfway leaves no short file under the real name.
  std::filesystem::path part = pFile;
  part += ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  bool ok = file && std::fwrite(w.bytes.data(), 1, w.bytes.size(), file) == w.bytes.size();
  if (file) ok = std::fclose(file) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(part, pFile, ec);
  if (!ok || ec) {
    std::filesystem::remove(part, ec);
    if (pError) *pError = "cannot write " + pFile.string();
    return false;
  }
  return true;
}

bool ReadBakedFont(const std::filesystem::path& pFile, const FontKey& pKey, BakedFont& pOut, std::string* pError) {
  const auto fail = [&](const char* pWhy) {
    if (pError) *pError = pFile.string() + ": " + pWhy;
    return false;
  };
  std::vector<uint8_t> bytes;
  {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(pFile.c_str(), "rb"), std::fclose);
    if (!file) return fail("cannot open it");
    std::error_code ec;
    const auto size = std::filesystem::file_size(pFile, ec);
    if (ec) return fail("cannot read it");
    bytes.resize(static_cast<size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return fail("cannot read it");
  }
  if (bytes.size() < sizeof(kTag) || !std::equal(std::begin(kTag), std::end(kTag), bytes.begin())) {
    return fail("not a baked text atlas");
  }
  Reader r(bytes.data() + sizeof(kTag), bytes.size() - sizeof(kTag));
  FontKey key;
  if (!GetKey(r, key)) return fail("cut short");
  if (!(key == pKey)) return fail("baked from other fonts or by another baker");
  BakedFont font;
  int32_t width = 0, height = 0;
  if (!r.Get(font.bakeSize) || !r.Get(font.spread) || !r.Get(width) || !r.Get(height)) return fail("cut short");
  for (BakedFace& face : font.faces) {
    uint32_t glyphs = 0, pairs = 0;
    if (!r.Get(face.ascender) || !r.Get(face.descender) || !r.Get(face.lineHeight) || !r.Get(face.missing) ||
        !r.Count(glyphs, sizeof(uint32_t) + kGlyphBytes)) {
      return fail("cut short");
    }
    face.glyphs.reserve(glyphs);
    for (uint32_t i = 0; i < glyphs; ++i) {
      uint32_t code = 0;
      BakedGlyph g;
      if (!r.Get(code) || !r.Get(g)) return fail("damaged");
      face.glyphs[code] = g;
    }
    if (!r.Count(pairs, sizeof(uint64_t) + sizeof(float))) return fail("cut short");
    face.kerning.reserve(pairs);
    for (uint32_t i = 0; i < pairs; ++i) {
      uint64_t pair = 0;
      float amount = 0;
      r.Get(pair), r.Get(amount);
      face.kerning[pair] = amount;
    }
  }
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192 ||
      r.left() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return fail("its texels do not fill its size");
  }
  font.width = width, font.height = height;
  font.pixels.assign(r.at(), r.at() + r.left());
  pOut = std::move(font);
  return true;
}

}  // namespace pebble::gl
