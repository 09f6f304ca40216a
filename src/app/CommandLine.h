// The game's command line: parsed strictly (with CLI11), so a typo is one clear line and exit code 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pebble {

struct CommandLine {
  bool headless = false;
  std::optional<uint64_t> seed;
  std::string dataDir;
  bool autoplay = false;
  float accuracy = 1.0f;
  bool useItems = false;  // the bot uses boosters
  int games = 1;
  double maxSeconds = 0.0;  // 0: no limit
  std::string traceFile;
  std::string assetsDir;
  int windowWidth = 540;  // the window's size in points; portrait
  int windowHeight = 960;
  std::string screenshotFile;  // write the frame at screenshotAt as a PNG, then exit
  double screenshotAt = 0.0;   // seconds since the program started, across scene reloads
  bool verbose = false;        // every log line on the terminal, not only errors
  bool help = false;
  bool noIntro = false;
  bool stats = false;        // a frame-time summary at exit, and as a trace event
  float renderScale = 0.0f;  // the world's drawing scale in a window; 0: auto
};

struct ParseResult {
  std::optional<CommandLine> options;
  std::string error;  // one line naming the option and what it expects
};

// The log's name in its folder (the previous run's is kept as pebbleton.log.1).
inline constexpr const char* kLogFileName = "pebbleton.log";

// --at beyond this is refused: the frames up to it are stepped one by one.
inline constexpr double kMaxScreenshotAt = 3600.0;

// Refuses an unknown or repeated option, a value that is missing or is itself an option (or a file or folder name
// that starts with a dash), a bad number, an --assets that is not a folder, and a --trace or --screenshot that is
// something other than a regular file or a new name, or is one of the data folder's own files.
ParseResult ParseCommandLine(const std::vector<std::string>& pArgs);
std::string UsageText();  // one line per option
// pArgs, meant for a window, as a command that runs where no display is: without the window's size, which the
// headless screen refuses, and with the bot when it was not asked for, since nobody can play there. Each argument is
// quoted for a shell where it needs to be.
std::string HeadlessCommand(const std::string& pProgram, const std::vector<std::string>& pArgs);
std::vector<std::string> OptionNames();

}  // namespace pebble
