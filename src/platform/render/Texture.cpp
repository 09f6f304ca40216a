/*
 * Holds pixels in one row-major array whose size can outlive its contents, and converts between
 * float and byte colours.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pebble {

namespace {
// Clamping first keeps the result within a byte; 0.5 becomes 127.5 and rounds to 128.
uint8_t ToByte(float pValue) { return static_cast<uint8_t>(std::lround(std::clamp(pValue, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Color32 ToColor32(const Color& pColor) {
  return {ToByte(pColor.r), ToByte(pColor.g), ToByte(pColor.b), ToByte(pColor.a)};
}

Color ToColor(Color32 pColor) {
  constexpr float k = 1.0f / 255.0f;
  return {pColor.r * k, pColor.g * k, pColor.b * k, pColor.a * k};
}

Texture::Texture(int pWidth, int pHeight, std::string pName, bool pWithPixels)
    : _Width(std::max(pWidth, 0)), _Height(std::max(pHeight, 0)), _Name(std::move(pName)) {
  if (pWithPixels) _Pixels.assign(static_cast<size_t>(_Width) * static_cast<size_t>(_Height), Color32{0, 0, 0, 0});
}

Color32 Texture::GetPixel(int pX, int pY) const {
  // The empty test matters after ReleasePixels, when coordinates within the size have no pixel
  // behind them.
  if (pX < 0 || pY < 0 || pX >= _Width || pY >= _Height || _Pixels.empty()) return {0, 0, 0, 0};
  return _Pixels[static_cast<size_t>(pY) * static_cast<size_t>(_Width) + static_cast<size_t>(pX)];
}

void Texture::SetPixel(int pX, int pY, Color32 pColor) {
  if (pX < 0 || pY < 0 || pX >= _Width || pY >= _Height || _Pixels.empty()) return;
  _Pixels[static_cast<size_t>(pY) * static_cast<size_t>(_Width) + static_cast<size_t>(pX)] = pColor;
  MarkDirty();
}

// Swapping with a temporary gives the memory back, where clear() would keep the capacity. The
// version stays as it is.
void Texture::ReleasePixels() { std::vector<Color32>().swap(_Pixels); }

void DrawOnly(Texture& pTexture, std::function<std::shared_ptr<Texture>()> pRemake) {
  pTexture.readable = false;
  pTexture.repaint = [remake = std::move(pRemake)](Texture& pInto) {
    const std::shared_ptr<Texture> made = remake();
    // A failed or differently sized remake leaves the pixels untouched, which RestoreTexturePixels
    // detects through HasPixels. The buffer is moved out of the remade texture, so pRemake should
    // return one that nobody else uses.
    if (made && made->width() == pInto.width() && made->height() == pInto.height()) {
      pInto.pixels() = std::move(made->pixels());
    }
  };
}

void Texture::Fill(Color32 pColor) {
  std::fill(_Pixels.begin(), _Pixels.end(), pColor);
  MarkDirty();
}

}  // namespace pebble
