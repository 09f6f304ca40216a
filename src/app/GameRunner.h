// Runs the game: sets up the data folder, the trace and the engine, then plays frames until done.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace pebble {

class AutoplayBot;
class CloverManager;
class Engine;

// Headless: the real scene on the headless backend, as fast as the machine allows, at a fixed 1/60 s step.
// Prints one summary line a game. Returns the process exit code.
int RunHeadless(CommandLine pOptions);

// The set-up every runner does before its engine exists: terminal log level, data folder (a throwaway one for a
// screenshot without --data-dir) and its lock, log file, trace file, seed (drawn from the system's entropy
// without --seed, and stored in pOptions), settings store, asset folders (the pack beside the executable, an
// override from --assets).
struct Prepared {
  int exitCode = 0;   // not 0: end the run with FinishRun(exitCode)
  std::string error;  // the one line to show, when not already said
};
Prepared PrepareRun(CommandLine& pOptions);
// Closes the trace, checking that every write reached it (a failure is one line and exit code 1), the log file
// and a throwaway data folder; a stop signal makes the exit code 128 + the signal. Returns the exit code.
int FinishRun(int pExitCode);
// Puts the game on pEngine: its random stream seeded from pOptions, the bot when --autoplay asks for it, the
// pointer routing, the scene. Keep the bot (null without --autoplay) until the engine is gone.
std::unique_ptr<AutoplayBot> StartGame(Engine& pEngine, const CommandLine& pOptions);
// With --stats: the frame-time summary of the run on the terminal and as a "stats" trace event.
void ReportFrameStats(const Engine& pEngine);

// Watches the controller for the start and the end of each game; one line per game, each scene load reported once
// (a game never outlives its scene). A lost game's line waits while its time-up screen could still continue it with a
// time clock; it is printed when the game can no longer go on (the scene reloads, nobody will continue it, the run
// ends), with the score and the length of the whole game.
struct GameWatch {
  uint64_t reported = 0;
  uint64_t started = 0;
  int cloversBefore = 0, leaves = 0, target = 0;
  double startedAt = 0;
  bool lostWaiting = false;  // on its time-up screen, not yet printed
  int lostScore = 0;
  double lostAt = 0;

  // Returns true when a game has just ended, after printing its line. pMayContinue: whether a game on its time-up
  // screen may still be continued (a person may at any time; the bot says whether it will).
  bool Poll(const CloverManager* pManager, uint64_t pLoad, double pNow, int pIndex, bool pMayContinue = true);
  // At the end of the run: prints the line of a lost game still on its time-up screen, and then returns true.
  bool Finish(int pIndex);

 private:
  bool PrintLost(int pIndex);
  void Print(int pIndex, int pScore, const char* pHow, double pLength) const;
};

}  // namespace pebble
