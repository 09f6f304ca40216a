/*
 * Lets game code ask about the frame's input without holding an engine: each call looks up the
 * current engine through State() and reads its one InputState.
 */
#include "platform/input/Input.h"

#include "platform/Engine.h"

namespace pebble::Input {

InputState& State() { return Engine::Current().input(); }
bool GetPointerDown() { return State().pointerDown && !State().pointerTaken; }
Vector2 pointerPosition() { return State().pointerPosition; }
bool GetKeyDown(KeyCode pKey) { return State().keysDown.test(static_cast<size_t>(pKey)); }
bool GetKey(KeyCode pKey) { return State().keysHeld.test(static_cast<size_t>(pKey)); }
bool FocusLost() { return State().focusLost; }
bool ScreenResized() { return State().screenResized; }

}  // namespace pebble::Input
