// The game's command line: parsed strictly, so a typo is one clear line and exit code 2.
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
  int games = 1;
  double maxSeconds = 0.0;  // 0: no limit
  std::string traceFile;
  std::string assetsDir;
  int windowWidth = 540;  // the window's size in points; portrait
  int windowHeight = 960;
  std::string screenshotFile;  // write the frame at screenshotAt on the scene clock as a PNG, then exit
  double screenshotAt = 0.0;
  bool help = false;
  bool noIntro = false;
};

struct ParseResult {
  std::optional<CommandLine> options;
  std::string error;  // one line naming the option and what it expects
};

ParseResult ParseCommandLine(const std::vector<std::string>& pArgs);
std::string UsageText();

}  // namespace pebble
