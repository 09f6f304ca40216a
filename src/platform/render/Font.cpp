#include "platform/render/Font.h"

namespace pebble {

bool Font::GetCharacterInfo(uint32_t pCode, CharacterInfo& pInfo) const {
  const auto it = _Glyphs.find(pCode);
  if (it == _Glyphs.end()) {
    pInfo = _Missing;
    return false;
  }
  pInfo = it->second;
  return true;
}

void Font::SetCharacter(uint32_t pCode, const CharacterInfo& pInfo) { _Glyphs[pCode] = pInfo; }

namespace {

// Printable ASCII and Latin-1 with widths near a sans face's: narrow i, l and punctuation, wide m and w.
std::shared_ptr<Font> StandIn() {
  auto font = std::make_shared<Font>("stand-in");
  const auto add = [&](uint32_t pCode, float pAdvance) {
    CharacterInfo c;
    c.advance = pAdvance;
    // Side margins are 5% of the advance: at 0.6 the box starts at 0.03 and is 0.54 wide. Top 0.73
    // with height -0.73 puts its bottom on the baseline.
    c.gx = 0.05f * pAdvance;
    c.gw = pCode == ' ' ? 0.0f : 0.9f * pAdvance;
    c.top = 0.73f;
    c.gh = pCode == ' ' ? 0.0f : -0.73f;
    font->SetCharacter(pCode, c);
  };
  for (uint32_t c = 32; c < 127; ++c) {
    float advance = 0.6f;
    if (c == ' ' || c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == ':' || c == ';' || c == '!' ||
        c == '\'' || c == '|') {
      advance = 0.32f;
    } else if (c == 'm' || c == 'w' || c == 'M' || c == 'W' || c == '@') {
      advance = 0.9f;
    }
    add(c, advance);
  }
  for (uint32_t c = 160; c < 256; ++c) add(c, 0.6f);
  CharacterInfo missing;
  // Only the advance is set, so an unknown character moves the pen but has an empty rectangle.
  missing.advance = 0.6f;
  font->SetMissing(missing);
  return font;
}

}  // namespace

std::shared_ptr<Font> Font::Of(TextFace pFace) {
  // Both start as the same stand-in, so a headless run lays out alike whichever face a text asks for.
  static const std::shared_ptr<Font> fonts[kTextFaces] = {StandIn(), StandIn()};
  return fonts[static_cast<size_t>(pFace)];
}

}  // namespace pebble
