/*
 * Fills textures pixel by pixel from simple geometry and hands them out as shared pointers. The
 * accessors at the end are the way in: each keeps what it painted in a function-local static, so
 * painting happens on the first call that needs it and later callers get the same texture. The two
 * atlas accessors first ask the loader and paint only if it gives nothing usable. Atlas cells are
 * written straight into the pixel buffer, while the icons are built in layers by Paint, where a
 * later layer replaces the earlier one.
 */
#include "scene/SceneTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLoader.h"

namespace pebble::SceneTextures {

namespace {

// Only the fraction of pHue counts, so callers may pass sums above 1. Hue 0.5 gives h = 3 and x =
// c, so case 3 yields equal green and blue: cyan.
Color Hsv(float pHue, float pSaturation, float pValue) {
  const float h = (pHue - std::floor(pHue)) * 6.0f;
  const float c = pValue * pSaturation;
  const float x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f));
  const float m = pValue - c;
  float r = 0, g = 0, b = 0;
  // A tiny negative hue can round up to h = 6 exactly; the remainder brings it back to sector 0.
  switch (static_cast<int>(h) % 6) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  return {r + m, g + m, b + m, 1};
}

// COUNT must stay last: MakeAtlas uses it as the number of shapes to cycle through.
enum class Shape { CIRCLE, SQUARE, TRIANGLE, DIAMOND, RING, CROSS, COUNT };

// pU, pV in -1..1 across the cell, v up.
bool Inside(Shape pShape, float pU, float pV) {
  const float r = std::sqrt(pU * pU + pV * pV);
  switch (pShape) {
    case Shape::CIRCLE:
      return r < 0.7f;
    case Shape::SQUARE:
      return std::abs(pU) < 0.6f && std::abs(pV) < 0.6f;
    // The tip is at v = 0.7 and the sides widen downwards, to a half width of 0.65 at the base, v
    // = -0.6.
    case Shape::TRIANGLE:
      return pV > -0.6f && pV < 0.7f && std::abs(pU) < (0.7f - pV) * 0.5f;
    case Shape::DIAMOND:
      return std::abs(pU) + std::abs(pV) < 0.75f;
    case Shape::RING:
      return r > 0.38f && r < 0.72f;
    case Shape::CROSS:
      return (std::abs(pU) < 0.22f && std::abs(pV) < 0.7f) || (std::abs(pV) < 0.22f && std::abs(pU) < 0.7f);
    case Shape::COUNT:
      break;
  }
  return false;
}

// Hues step by the golden ratio, so neighbouring ids land far apart on the colour wheel; the shape steps by one
// along a row and by one more per row, so the cells above and below differ too.
std::shared_ptr<Texture> MakeAtlas(const char* pName, int pColumns, int pRows, float pHueSalt) {
  constexpr int s = kAtlasCellSize;
  auto texture = std::make_shared<Texture>(pColumns * s, pRows * s, pName);
  std::vector<Color32>& pixels = texture->pixels();
  const Color32 border{40, 40, 48, 255};
  for (int n = 0; n < pColumns * pRows; ++n) {
    const int column = n % pColumns, row = n / pColumns;
    const float hue = static_cast<float>(n) * 0.618034f + pHueSalt;
    const Color32 ink = ToColor32(Hsv(hue, 0.8f, 0.85f));
    // Half a turn of hue away from the ink and nearly white, so the shape stands out whatever the
    // hue.
    const Color32 ground = ToColor32(Hsv(hue + 0.5f, 0.12f, 0.97f));
    // In a 12-column grid n alone would repeat the shape up each column, as 12 is a multiple of 6.
    // With the row added, the cell above is 13 steps on, which is the next shape.
    const auto shape = static_cast<Shape>((n + row) % static_cast<int>(Shape::COUNT));
    for (int y = 0; y < s; ++y) {
      for (int x = 0; x < s; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / s * 2.0f - 1.0f;
        const float v = (static_cast<float>(y) + 0.5f) / s * 2.0f - 1.0f;
        const bool edge = x < 2 || y < 2 || x >= s - 2 || y >= s - 2;
        // Cell 13 of a 10-column atlas is column 3, row 1: its first pixel is x = 192, y = 64, at
        // index 64 * 640 + 192 = 41152.
        const size_t i = static_cast<size_t>(row * s + y) * static_cast<size_t>(texture->width()) +
                         static_cast<size_t>(column * s + x);
        pixels[i] = edge ? border : (Inside(shape, u, v) ? ink : ground);
      }
    }
  }
  texture->MarkDirty();
  return texture;
}

// Paints pColor where pCover says, over what is there; pCover gets the pixel centre in -1..1, y up.
template <class Cover>
void Paint(Texture& pTexture, Color32 pColor, Cover pCover) {
  for (int y = 0; y < pTexture.height(); ++y) {
    for (int x = 0; x < pTexture.width(); ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(pTexture.width()) * 2.0f - 1.0f;
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(pTexture.height()) * 2.0f - 1.0f;
      if (pCover(u, v)) pTexture.pixels()[static_cast<size_t>(y * pTexture.width() + x)] = pColor;
    }
  }
  pTexture.MarkDirty();
}

// Compares squares, which spares a root per pixel; the rim itself is outside.
bool InDisc(float pU, float pV, float pCu, float pCv, float pRadius) {
  const float du = pU - pCu, dv = pV - pCv;
  return du * du + dv * dv < pRadius * pRadius;
}

// The order of the layers matters: the leaves cover the stem's upper part, and the heart covers
// the middle where they meet.
std::shared_ptr<Texture> MakeCloverIcon(int pLeaves) {
  auto texture = std::make_shared<Texture>(128, 128, "CloverIcon" + std::to_string(pLeaves));
  texture->Fill({0, 0, 0, 0});
  const Color32 stem{40, 120, 50, 255};
  const Color32 leaf{60, 170, 70, 255};
  const Color32 heart{235, 245, 225, 255};
  // The stem leans right as it goes down: its middle is at u = 0 at the top and about 0.14 at the
  // foot.
  Paint(*texture, stem, [](float u, float v) { return v < 0 && v > -0.95f && std::abs(u + v * 0.15f) < 0.06f; });
  // The first leaf points up-right, as the clover's first leaf does.
  Paint(*texture, leaf, [pLeaves](float u, float v) {
    for (int i = 0; i < pLeaves; ++i) {
      // Four leaves sit at 45, 135, 225 and 315 degrees, about 0.68 apart, so discs 0.6 wide just
      // miss each other; from five leaves on they overlap.
      const float a = kPi / 4.0f + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(pLeaves);
      if (InDisc(u, v, 0.48f * std::cos(a), 0.48f * std::sin(a), 0.3f)) return true;
    }
    return false;
  });
  Paint(*texture, heart, [](float u, float v) { return InDisc(u, v, 0, 0, 0.16f); });
  // The maker captures the leaf count by value, so it can build the same icon without anything
  // from this call.
  DrawOnly(*texture, [pLeaves] { return MakeCloverIcon(pLeaves); });
  return texture;
}

std::shared_ptr<Texture> MakeFlowerIcon() {
  auto texture = std::make_shared<Texture>(128, 128, "FlowerIcon");
  texture->Fill({0, 0, 0, 0});
  Paint(*texture, {255, 255, 255, 255}, [](float u, float v) {
    for (int i = 0; i < 6; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / 6.0f;
      if (InDisc(u, v, 0.5f * std::cos(a), 0.5f * std::sin(a), 0.36f)) return true;
    }
    return false;
  });
  // Grey rather than white, so under a multiplying tint the middle stays a darker shade of the
  // petals' colour.
  Paint(*texture, {200, 200, 200, 255}, [](float u, float v) { return InDisc(u, v, 0, 0, 0.26f); });
  DrawOnly(*texture, MakeFlowerIcon);
  return texture;
}

std::shared_ptr<Texture> MakeTimeBurstGradient() {
  auto texture = std::make_shared<Texture>(4, 64, "TimeBurstGradient");
  const Color bottom{1.0f, 0.78f, 0.15f, 1};
  const Color top{1.0f, 1.0f, 0.75f, 1};
  for (int y = 0; y < texture->height(); ++y) {
    // Dividing by height - 1 makes row 0 exactly the bottom colour and row 63 exactly the top one.
    const float t = static_cast<float>(y) / static_cast<float>(texture->height() - 1);
    const Color32 c = ToColor32(bottom * (1.0f - t) + top * t);
    for (int x = 0; x < texture->width(); ++x) texture->pixels()[static_cast<size_t>(y * texture->width() + x)] = c;
  }
  // Clamped, so filtering at the top and bottom edges does not mix in the colour of the opposite
  // end.
  texture->wrap = TextureWrap::CLAMP;
  texture->MarkDirty();
  return texture;
}

}  // namespace

// The built atlas (or a designer's drop-in) when there is one; the painted stand-in otherwise, and also in place of
// a damaged file's tiny placeholder (under a pixel per cell), so the pictures stay told apart.
std::shared_ptr<Texture> PictureAtlas() {
  if (auto loaded = LoadTexture(kAtlasPath); loaded && loaded->width() >= 10 && loaded->height() >= 10) return loaded;
  static const std::shared_ptr<Texture> texture = MakeAtlas("PictureAtlas", 10, 10, 0.0f);
  return texture;
}

std::shared_ptr<Texture> PictureAtlas2() {
  if (auto loaded = LoadTexture(kAtlas2Path); loaded && loaded->width() >= 12 && loaded->height() >= 11) return loaded;
  // Another start on the colour wheel, so the two atlases do not repeat each other's first cells.
  static const std::shared_ptr<Texture> texture = MakeAtlas("PictureAtlas2", 12, 11, 0.31f);
  return texture;
}

std::shared_ptr<Texture> CloverIcon(int pLeaves) {
  static const std::array<std::shared_ptr<Texture>, 4> icons = {MakeCloverIcon(4), MakeCloverIcon(5), MakeCloverIcon(6),
                                                                MakeCloverIcon(7)};
  // Counts outside 4 to 7 take the nearest icon: 3 gives index 0, 9 gives index 3.
  return icons[static_cast<size_t>(std::clamp(pLeaves, 4, 7) - 4)];
}

std::shared_ptr<Texture> FlowerIcon() {
  static const std::shared_ptr<Texture> texture = MakeFlowerIcon();
  return texture;
}

// Every caller shares this one texture, so a change to its pixels or wrap mode would show wherever
// it is used.
std::shared_ptr<Texture> TimeBurstGradient() {
  static const std::shared_ptr<Texture> texture = MakeTimeBurstGradient();
  return texture;
}

}  // namespace pebble::SceneTextures
