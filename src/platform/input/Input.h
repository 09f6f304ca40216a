// Input of one frame: the primary pointer (mouse or first finger) and the keys, filled by the backend.
//
// Screen positions are pixels with the origin at the bottom left, y up.
#pragma once

#include <bitset>

#include "platform/core/Math.h"

namespace pebble {

enum class KeyCode { ESCAPE, LEFTCONTROL, SPACE, RETURN, F11, COUNT };

struct InputState {
  bool pointerDown = false;  // went down this frame
  bool pointerHeld = false;
  bool pointerUp = false;  // went up this frame
  Vector2 pointerPosition{0, 0};
  std::bitset<static_cast<size_t>(KeyCode::COUNT)> keysDown;  // went down this frame
  std::bitset<static_cast<size_t>(KeyCode::COUNT)> keysHeld;

  // Clears what lasts only one frame.
  void BeginFrame() {
    pointerDown = false;
    pointerUp = false;
    keysDown.reset();
  }
  void PressKey(KeyCode pKey) {
    keysDown.set(static_cast<size_t>(pKey));
    keysHeld.set(static_cast<size_t>(pKey));
  }
  void ReleaseKey(KeyCode pKey) { keysHeld.reset(static_cast<size_t>(pKey)); }
};

namespace Input {
InputState& State();  // the engine's
bool GetPointerDown();
Vector2 pointerPosition();
bool GetKeyDown(KeyCode pKey);
bool GetKey(KeyCode pKey);
}  // namespace Input

}  // namespace pebble
