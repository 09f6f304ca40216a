// Keeps its object turned the way the main camera looks, so a flat text or sign in the scene always faces the
// player, upright, wherever its parent turns.
#pragma once

#include "platform/scene/Component.h"

namespace pebble {

class Billboard : public Component {
 public:
  void LateUpdate() override;
};

}  // namespace pebble
