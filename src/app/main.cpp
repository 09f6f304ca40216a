// Pebbleton 3D: picks the backend and runs the game.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "app/StopSignals.h"
#include "platform/core/Printable.h"
#ifdef PEBBLE_HAVE_WINDOW
#include "app/WindowRunner.h"
#endif

// Turns the arguments into options and hands them to one runner, whose return value becomes the
// exit code. Arguments that don't parse end with 2 and help with 0, both before the stop signals
// are installed.
int main(int argc, char** argv) {
  using namespace pebble;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = ParseCommandLine(args);
  if (!parsed.options) {
    std::fprintf(stderr, "pebbleton: %s\n", Printable(parsed.error).c_str());
    return 2;
  }
  const CommandLine& options = *parsed.options;
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  InstallStopSignals();
  if (options.headless) return RunHeadless(options);
#ifdef PEBBLE_HAVE_WINDOW
  return RunWindow(options, argv[0], args);
#else
  // Comes before the fallback, so that a screenshot request ends with 1 instead of starting a
  // headless game.
  if (!options.screenshotFile.empty()) {
    std::fputs("pebbleton: this build has no window backend, so it cannot take a screenshot\n", stderr);
    return 1;
  }
  std::fputs("pebbleton: this build has no window backend; running headless\n", stderr);
  return RunHeadless(options);
#endif
}
