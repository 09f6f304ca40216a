// Grows a rectangle with the canvas's text scale (the player's large text), about its pivot, along the axes asked
// for: a caption's or a notice's panel and its text's box, so a line at the larger size still fits where it shows.
// A size its owner sets in between is kept as the laid-out one.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class GrowWithText : public Component {
 public:
  Vector2 _Axes{0, 1};  // scene: 1 where the rectangle grows, 0 where it keeps its laid-out size

  // On showing too, so whatever places it in the same frame sees its grown size.
  void OnEnable() override { Keep(); }
  void Update() override { Keep(); }

 private:
  void Keep();

  Vector2 _Designed{0, 0};
  Vector2 _Grown{0, 0};
  bool _Kept = false;
};

}  // namespace pebble
