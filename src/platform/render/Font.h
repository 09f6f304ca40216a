// A font as the game's glyph meshes see it: per-character metrics in a glyph atlas, in em units.
//
// Metrics follow the text-mesh convention: the texture rectangle (ux, uy, uw, uh) runs from the glyph's bottom-left
// corner, and the vertex rectangle is given from the pen on the baseline as a left edge gx, a width gw, a top edge
// and a negative height gh (so the bottom edge is top + gh). The default font is the window renderer's atlas once a
// window has baked it; before that (and headless, where nothing is drawn) it holds stand-in metrics of a plain
// proportional face, so layout behaves the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace pebble {

// The two faces a text can be set in: the rounded display face of titles, buttons and figures, and the plain face
// of running text. A text chooses by this property; the renderer knows no text by name.
enum class TextFace : uint8_t { BODY, DISPLAY };
inline constexpr size_t kTextFaces = 2;

struct CharacterInfo {
  float ux = 0, uy = 0, uw = 0, uh = 0;
  float gx = 0, gw = 0, top = 0, gh = 0;
  float advance = 0;
  bool flipped = false;  // stored turned a quarter in the atlas
};

class Font {
 public:
  explicit Font(std::string pName = {}) : _Name(std::move(pName)) {}

  const std::string& name() const { return _Name; }
  // False when the font has no glyph for the character; pInfo is then the font's stand-in for unknown characters.
  bool GetCharacterInfo(uint32_t pCode, CharacterInfo& pInfo) const;
  void SetCharacter(uint32_t pCode, const CharacterInfo& pInfo);
  void SetMissing(const CharacterInfo& pInfo) { _Missing = pInfo; }
  void Clear() { _Glyphs.clear(); }
  // True once a renderer has filled the font from its atlas: the atlas texture is then that renderer's.
  bool baked = false;

  // The fonts the game's glyph texts draw with (see above), one a face; Default is the body face's.
  static std::shared_ptr<Font> Of(TextFace pFace);
  static std::shared_ptr<Font> Default() { return Of(TextFace::BODY); }

 private:
  std::string _Name;
  std::unordered_map<uint32_t, CharacterInfo> _Glyphs;
  CharacterInfo _Missing;
};

}  // namespace pebble
