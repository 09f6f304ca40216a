// Widens the HUD's column on a landscape window, so its corners (the watch, pause, the boosters beside GO) frame the
// clover instead of crowding it; a portrait window (no room to spare) keeps the reference width.
#pragma once

#include "platform/scene/Component.h"

namespace pebble {

class HudColumn : public Component {
 public:
  float _MinWidth = 1080;  // reference pixels: the portrait column
  float _MaxWidth = 1400;  // reference pixels

  // Before the late updates that place things on the HUD (the watch's anchor).
  void Update() override;
};

}  // namespace pebble
