// Input of one frame: the primary pointer (mouse or first finger) and the keys, filled by the backend.
//
// Screen positions are pixels with the origin at the bottom left, y up.
#pragma once

#include <bitset>

#include "platform/core/Math.h"

namespace pebble {

// ALPHA1 to ALPHA7: the digit keys of the main row (and the keypad's). SHIFT is either shift key.
enum class KeyCode {
  ESCAPE,
  LEFTCONTROL,
  SPACE,
  RETURN,
  F11,
  ALPHA1,
  ALPHA2,
  ALPHA3,
  ALPHA4,
  ALPHA5,
  ALPHA6,
  ALPHA7,
  UP,
  DOWN,
  LEFT,
  RIGHT,
  TAB,
  SHIFT,
  COUNT
};

// A game controller's buttons by place, as the common layouts share them: A is the bottom face button, B the right.
enum class PadButton { A, B, START, UP, DOWN, LEFT, RIGHT, COUNT };

struct InputState {
  bool pointerDown = false;   // went down this frame
  bool pointerTaken = false;  // the pointer routing gave this frame's tap to an interface element (or one swallowed it)
  bool pointerHeld = false;
  bool pointerUp = false;  // went up this frame
  Vector2 pointerPosition{0, 0};
  bool focusLost = false;      // the window lost the keyboard focus this frame
  bool screenResized = false;  // the screen changed size this frame (a resize, full screen)
  std::bitset<static_cast<size_t>(KeyCode::COUNT)> keysDown;  // went down this frame
  std::bitset<static_cast<size_t>(KeyCode::COUNT)> keysHeld;
  // The first connected game controller (its D-pad, face buttons and left stick; -1..1, y up, no dead zone).
  std::bitset<static_cast<size_t>(PadButton::COUNT)> padDown;  // went down this frame
  std::bitset<static_cast<size_t>(PadButton::COUNT)> padHeld;
  Vector2 padStick{0, 0};

  // Clears what lasts only one frame.
  void BeginFrame() {
    pointerDown = false;
    pointerTaken = false;
    pointerUp = false;
    focusLost = false;
    screenResized = false;
    keysDown.reset();
    padDown.reset();
  }
  void PressKey(KeyCode pKey) {
    keysDown.set(static_cast<size_t>(pKey));
    keysHeld.set(static_cast<size_t>(pKey));
  }
  void ReleaseKey(KeyCode pKey) { keysHeld.reset(static_cast<size_t>(pKey)); }
  void PressPad(PadButton pButton) {
    padDown.set(static_cast<size_t>(pButton));
    padHeld.set(static_cast<size_t>(pButton));
  }
  void ReleasePad(PadButton pButton) { padHeld.reset(static_cast<size_t>(pButton)); }
  // Nothing stays held when the window loses the focus: releases elsewhere never reach us.
  void ReleaseAll() {
    keysHeld.reset();
    padHeld.reset();
    padStick = {0, 0};
  }

  // A tap this frame that no interface element took: what the world behind the interface may act on. (The pointer
  // routing runs in the input phase, before any update asks.)
  bool GetPointerDown() const { return pointerDown && !pointerTaken; }
  bool GetKeyDown(KeyCode pKey) const { return keysDown.test(static_cast<size_t>(pKey)); }
  bool GetKey(KeyCode pKey) const { return keysHeld.test(static_cast<size_t>(pKey)); }
};

}  // namespace pebble
