// Text for the renderer: a distance-field font atlas, read from the asset pack or baked with FreeType when the pack
// has none for these fonts, and text layout into quads.
//
// The atlas holds one distance field per glyph (0.5 on the outline, higher inside), so one bake draws crisp text at
// every size the UI asks for. Both faces (display and body, see TextFace) share the one texture, so a frame's texts
// bind a single atlas whichever face they use. Layout works in pixels with y up, the way the canvas does.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/gl/FontBake.h"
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

class FontAtlas {
 public:
  FontAtlas() = default;
  ~FontAtlas() { Release(); }
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Makes the GL texture of every face's file: read from pBaked when that file was baked from these fonts (the
  // asset pack's; empty: none), else baked here. When BakeAhead was asked for the same files, it only waits for
  // that and uploads it.
  bool Bake(const FontFiles& pFiles, const std::filesystem::path& pBaked, std::string* pError);
  // Starts the read or the bake on the shared worker queue, before any GL context exists; the next Bake of the same
  // files takes it.
  static void BakeAhead(const FontFiles& pFiles, const std::filesystem::path& pBaked);
  void Release();
  // Hands one face's baked metrics to a game-side font (in em), so glyph meshes sample this atlas.
  void Publish(TextFace pFace, Font& pFont) const;
  // Whether the face has its own glyph for the code point (not the stand-in for missing ones).
  bool Has(TextFace pFace, uint32_t pCode) const { return FaceOf(pFace).glyphs.contains(pCode); }

  GLuint texture() const { return _Texture; }
  // Atlas texels per em, and the distance (in texels) over which the field runs from edge to 0 or 1.
  float bakeSize() const { return _Baked.bakeSize; }
  float spread() const { return _Baked.spread; }
  // Texels of field round each glyph's outline in its cell and quad (FreeType pads its fields by the spread).
  float padding() const { return _Baked.spread; }
  Vector2 atlasSize() const { return {static_cast<float>(_Baked.width), static_cast<float>(_Baked.height)}; }

  using Glyph = BakedGlyph;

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
  using Face = BakedFace;
  // The glyphs, their metrics and the atlas's texels, read or baked: no GL. pRefused says why pBaked was not taken.
  static bool Prepare(const FontFiles& pFiles, const std::filesystem::path& pBaked, BakedFont& pOut,
                      std::string* pRefused, std::string* pError);
  void Upload();
  const Face& FaceOf(TextFace pFace) const { return _Baked.faces[static_cast<size_t>(pFace)]; }
  bool Empty() const { return FaceOf(TextFace::BODY).glyphs.empty(); }
  void Parse(std::string_view pText, const TextStyle& pStyle, std::vector<Char>& pOut) const;
  // Lines of the text at a given size; widths in em.
  static void Break(const Face& pFace, const std::vector<Char>& pChars, float pMaxWidthEm, bool pWrap,
                    std::vector<Line>& pOut);

  BakedFont _Baked;  // its texels only between the bake and the upload
  GLuint _Texture = 0;
  // Scratch for layout, which runs for every text every frame.
  mutable std::vector<Char> _Chars;
  mutable std::vector<Line> _Lines;
};

// UTF-8 to code points; bad bytes become U+FFFD.
void DecodeUtf8(std::string_view pText, std::vector<uint32_t>& pOut);

}  // namespace pebble::gl
