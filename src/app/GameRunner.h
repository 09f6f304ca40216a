// Runs the game: sets up the data folder, the trace and the engine, then plays frames until done.
#pragma once

#include "app/CommandLine.h"

namespace pebble {

// Headless: the real scene on the headless backend, as fast as the machine allows, at a fixed 1/60 s step.
// Prints one summary line a game. Returns the process exit code.
int RunHeadless(const CommandLine& pOptions);

}  // namespace pebble
