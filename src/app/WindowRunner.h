// Runs the game in a window: real frame time, the audio device, the mouse as the finger; or one screenshot and exit.
#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace pebble {

// The window loop, with the same set-up as the headless run (data folder, seed, trace, assets, the bot when
// --autoplay). With --screenshot it steps frames by 1/60 s until --at seconds have passed since the start (across
// scene reloads), writes that frame as a PNG and returns; without a display it renders through SDL's offscreen
// driver. pProgram and pArgs are how the user started us, for the no-display hint. Returns the exit code.
int RunWindow(CommandLine pOptions, const std::string& pProgram, const std::vector<std::string>& pArgs);

}  // namespace pebble
