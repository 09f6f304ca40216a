// Playing from the keyboard: keys 1 to 7 tap a leaf, counted clockwise from the top of the clover as the screen
// shows it, and Space taps GO. The keys become taps on the screen, the input the bot and a finger use.
#pragma once

#include <optional>

#include "platform/core/Math.h"

namespace pebble {

class CloverManager;
class Engine;

namespace KeyboardPlayer {
// Adds the key and controller handling (this and the focus, FocusPlayer.h) to the engine's input, ahead of the
// pointer routing.
void Install(Engine& pEngine);
// The digit keys and Space of one frame's input (what Install adds after the focus).
void OnInput(Engine& pEngine);
// The screen point that key pKey (1 to 7) or Space (0) taps, if that leaf or GO is shown.
std::optional<Vector2> TargetOf(CloverManager& pManager, int pKey);
}  // namespace KeyboardPlayer

}  // namespace pebble
