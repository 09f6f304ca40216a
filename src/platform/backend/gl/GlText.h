// Text for the renderer: a distance-field font atlas baked at start-up with FreeType, and text layout into quads.
//
// The atlas holds one distance field per glyph (0.5 on the outline, higher inside), so one bake draws crisp text at
// every size the UI asks for. Both faces (display and body, see TextFace) share the one texture, so a frame's texts
// bind a single atlas whichever face they use. Layout works in pixels with y up, the way the canvas does.
#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/canvas/Graphic.h"
#include "platform/core/Math.h"
#include "platform/render/Font.h"
#include "platform/render/Rect.h"

namespace pebble::gl {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels
  float u0, v0, u1, v1;  // atlas
  Color color;
};

struct TextStyle {
  TextFace face = TextFace::BODY;
  float size = 40;  // pixels per em
  TextAnchor alignment = TextAnchor::UPPER_LEFT;
  float lineSpacing = 1;
  bool richText = true;  // <color=#rrggbb[aa]> ... </color> recolours; <b>, <i>, <size> are dropped
  bool wrap = true;      // break lines at spaces to stay inside the box
  Color color = Color::White();
};

// The font file of each face, by TextFace.
using FontFiles = std::array<std::string, kTextFaces>;

class FontAtlas {
 public:
  FontAtlas() = default;
  ~FontAtlas() { Release(); }
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Bakes the printable Latin-1 range and a few symbols of every face's file into a GL texture; when BakeAhead was
  // asked for the same files, it only waits for that bake and uploads it.
  bool Bake(const FontFiles& pFiles, std::string* pError);
  // Starts the bake's glyphs on the shared worker queue, before any GL context exists (FreeType's distance fields
  // are most of it); the next Bake of the same files takes them.
  static void BakeAhead(const FontFiles& pFiles);
  void Release();
  // Hands one face's baked metrics to a game-side font (in em), so glyph meshes sample this atlas.
  void Publish(TextFace pFace, Font& pFont) const;
  // Whether the face has its own glyph for the code point (not the stand-in for missing ones).
  bool Has(TextFace pFace, uint32_t pCode) const { return FaceOf(pFace).glyphs.count(pCode) > 0; }

  GLuint texture() const { return _Texture; }
  // Atlas texels per em, and the distance (in texels) over which the field runs from edge to 0 or 1.
  float bakeSize() const { return _BakeSize; }
  float spread() const { return _Spread; }
  // Texels of field round each glyph's outline in its cell and quad (FreeType pads its fields by the spread).
  float padding() const { return _Spread; }
  Vector2 atlasSize() const { return {static_cast<float>(_Width), static_cast<float>(_Height)}; }

  struct Glyph {
    float advance = 0;            // em
    float left = 0, top = 0;      // em, from the pen position to the bitmap's top-left
    float width = 0, height = 0;  // em
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool visible = false;
  };

  // Glyph quads for pText in pBox; returns the laid-out text's bounds (empty when there is nothing to draw).
  Rect Layout(std::string_view pText, const TextStyle& pStyle, const Rect& pBox, std::vector<GlyphQuad>& pOut) const;
  // The largest whole size between pMin and pMax (in pixels) at which the wrapped text fits the box.
  float FitSize(std::string_view pText, const TextStyle& pStyle, const Rect& pBox, float pMin, float pMax) const;

 private:
  struct Char {
    uint32_t code;
    Color color;
  };
  struct Line {
    size_t begin, end;  // into the chars
    float width;        // em, trailing spaces left out
  };
  struct Face {
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::unordered_map<uint64_t, float> kerning;  // em, only the pairs that have some
    Glyph missing;
    float ascender = 0.93f, descender = -0.24f, lineHeight = 1.16f;  // em
    const Glyph& Find(uint32_t pCode) const;
    float Kerning(uint32_t pLeft, uint32_t pRight) const;
  };
  // The glyphs, their metrics and the atlas's texels (kept in _Pixels until the upload): no GL.
  bool BakeGlyphs(const FontFiles& pFiles, std::string* pError);
  void Upload();
  const Face& FaceOf(TextFace pFace) const { return _Faces[static_cast<size_t>(pFace)]; }
  bool Empty() const { return FaceOf(TextFace::BODY).glyphs.empty(); }
  void Parse(std::string_view pText, const TextStyle& pStyle, std::vector<Char>& pOut) const;
  // Lines of the text at a given size; widths in em.
  static void Break(const Face& pFace, const std::vector<Char>& pChars, float pMaxWidthEm, bool pWrap,
                    std::vector<Line>& pOut);

  std::array<Face, kTextFaces> _Faces;
  float _BakeSize = 48, _Spread = 6;
  int _Width = 0, _Height = 0;
  std::vector<uint8_t> _Pixels;  // one distance value a texel, between the bake and the upload
  GLuint _Texture = 0;
  // Scratch for layout, which runs for every text every frame.
  mutable std::vector<Char> _Chars;
  mutable std::vector<Line> _Lines;
};

// UTF-8 to code points; bad bytes become U+FFFD.
void DecodeUtf8(std::string_view pText, std::vector<uint32_t>& pOut);

}  // namespace pebble::gl
