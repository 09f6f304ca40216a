// Runs the game in a window: real frame time, the audio device, the mouse as the finger; or one screenshot and exit.
#pragma once

#include "app/CommandLine.h"

namespace pebble {

// The window loop, with the same set-up as the headless run (data folder, seed, trace, assets, the bot when
// --autoplay). With --screenshot it steps frames by 1/60 s until the scene clock reaches --at, writes that frame
// as a PNG and returns; without a display it renders through SDL's offscreen driver. Returns the exit code.
int RunWindow(const CommandLine& pOptions);

}  // namespace pebble
