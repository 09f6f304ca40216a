// Runs the game: sets up the data folder, the trace and the engine, then plays frames until done.
#pragma once

#include <cstdint>
#include <memory>

#include "app/CommandLine.h"

namespace pebble {

class AutoplayBot;
class CloverManager;
class Engine;

// Headless: the real scene on the headless backend, as fast as the machine allows, at a fixed 1/60 s step.
// Prints one summary line a game. Returns the process exit code.
int RunHeadless(const CommandLine& pOptions);

// The set-up every runner does before its engine exists: console log level, data folder and settings store, asset
// folders (the pack beside the executable, an override from --assets), seed, trace file. False when the trace
// cannot be opened (already said).
bool PrepareRun(const CommandLine& pOptions);
// Puts the game on pEngine: the bot when --autoplay asks for it, the pointer routing, the scene. Keep the bot (null
// without --autoplay) until the engine is gone.
std::unique_ptr<AutoplayBot> StartGame(Engine& pEngine, const CommandLine& pOptions);

// Watches the controller for the start and the end of each game; one line per game, each scene load reported once
// (a game never outlives its scene).
struct GameWatch {
  uint64_t reported = 0;
  uint64_t started = 0;
  int cloversBefore = 0, leaves = 0, target = 0;
  double startedAt = 0;

  // Returns true when a game has just ended, after printing its line.
  bool Poll(const CloverManager* pManager, uint64_t pLoad, double pNow, int pIndex);
};

}  // namespace pebble
