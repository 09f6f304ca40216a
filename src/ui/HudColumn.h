// Widens the HUD's column on a landscape window, so the item buttons at its sides stand beside the clover instead of
// over its outer leaves; a portrait window (no room to spare) keeps the reference width.
#pragma once

#include "platform/scene/Component.h"

namespace pebble {

class HudColumn : public Component {
 public:
  float _MinWidth = 1080;  // reference pixels: the portrait column
  float _MaxWidth = 1400;  // wide enough that a seven-leaf clover clears the item buttons

  // Before the late updates that place things on the HUD (the watch's anchor).
  void Update() override;
};

}  // namespace pebble
