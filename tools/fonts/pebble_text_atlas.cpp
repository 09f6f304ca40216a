// Build-time tool: bakes the renderer's text atlas (both faces' distance fields, metrics and kerning) into the pack,
// so the game reads it instead of rendering glyphs at start-up.
//
//   pebble_text_atlas --body DejaVuSans.ttf --display Dosis-Bold.otf --out assets/Fonts/text.atlas
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/backend/gl/FontBake.h"

int main(int argc, char** argv) {
  pebble::gl::FontFiles files;
  std::string out;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (flag == "--body") {
      files[static_cast<size_t>(pebble::TextFace::BODY)] = argv[i + 1];
    } else if (flag == "--display") {
      files[static_cast<size_t>(pebble::TextFace::DISPLAY)] = argv[i + 1];
    } else if (flag == "--out") {
      out = argv[i + 1];
    } else {
      std::fprintf(stderr, "pebble_text_atlas: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (out.empty() || files[0].empty() || files[1].empty() || argc % 2 == 0) {
    std::fprintf(stderr, "usage: pebble_text_atlas --body FONT --display FONT --out FILE\n");
    return 2;
  }
  std::string error;
  pebble::gl::FontKey key;
  pebble::gl::BakedFont font;
  if (!pebble::gl::KeyOf(files, key, &error) || !pebble::gl::BakeFont(files, font, &error) ||
      !pebble::gl::WriteBakedFont(out, key, font, &error)) {
    std::fprintf(stderr, "pebble_text_atlas: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
