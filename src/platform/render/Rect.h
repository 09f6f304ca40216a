// An axis-aligned rectangle (x, y from the bottom-left corner, width, height): viewports, pixel areas.
#pragma once

#include "platform/core/Math.h"

namespace pebble {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float pX, float pY, float pWidth, float pHeight) : x(pX), y(pY), width(pWidth), height(pHeight) {}
  friend bool operator==(const Rect&, const Rect&) = default;

  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(Vector2 pPoint) const {
    return pPoint.x >= x && pPoint.x < x + width && pPoint.y >= y && pPoint.y < y + height;
  }
};

}  // namespace pebble
