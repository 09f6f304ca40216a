#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace pebble {

namespace {

template <class T>
bool ParseNumber(const std::string& pText, T& pOut) {
  const char* end = pText.data() + pText.size();
  auto [ptr, ec] = std::from_chars(pText.data(), end, pOut);
  return ec == std::errc() && ptr == end && !pText.empty();
}

// "540x960": both sides whole numbers in a range any display can show.
bool ParseSize(const std::string& pText, int& pWidth, int& pHeight) {
  const size_t x = pText.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!ParseNumber(pText.substr(0, x), w) || !ParseNumber(pText.substr(x + 1), h)) return false;
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
  pWidth = w;
  pHeight = h;
  return true;
}

// Accepts "--name VALUE" and "--name=VALUE".
struct Cursor {
  const std::vector<std::string>& args;
  size_t i = 0;
  std::string name, inlineValue;
  bool hasInline = false;

  bool Next() {
    if (i >= args.size()) return false;
    const std::string& a = args[i++];
    const size_t eq = a.find('=');
    hasInline = a.rfind("--", 0) == 0 && eq != std::string::npos;
    name = hasInline ? a.substr(0, eq) : a;
    inlineValue = hasInline ? a.substr(eq + 1) : std::string();
    return true;
  }
  std::optional<std::string> Value() {
    if (hasInline) return inlineValue;
    if (i < args.size()) return args[i++];
    return std::nullopt;
  }
};

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& pArgs) {
  CommandLine c;
  Cursor cur{pArgs, 0, {}, {}, false};
  bool windowGiven = false, atGiven = false;
  auto fail = [](const std::string& pWhat) { return ParseResult{std::nullopt, pWhat}; };
  while (cur.Next()) {
    const std::string& n = cur.name;
    if (n == "--headless" || n == "--help" || n == "-h") {
      if (cur.hasInline) return fail(n + " takes no value");
      (n == "--headless" ? c.headless : c.help) = true;
    } else if (n == "--no-intro") {
      if (cur.hasInline) return fail(n + " takes no value");
      c.noIntro = true;
    } else if (n == "--autoplay") {
      c.autoplay = true;
      if (cur.hasInline) {
        float a = 0;
        if (!ParseNumber(cur.inlineValue, a) || !std::isfinite(a) || a < 0 || a > 1) {
          return fail("--autoplay=ACCURACY expects a number from 0 to 1, got '" + cur.inlineValue + "'");
        }
        c.accuracy = a;
      }
    } else if (n == "--seed") {
      auto v = cur.Value();
      uint64_t s = 0;
      if (!v || !ParseNumber(*v, s))
        return fail("--seed expects a whole number from 0 up, got '" + v.value_or("") + "'");
      c.seed = s;
    } else if (n == "--games") {
      auto v = cur.Value();
      int g = 0;
      if (!v || !ParseNumber(*v, g) || g < 1)
        return fail("--games expects a whole number from 1 up, got '" + v.value_or("") + "'");
      c.games = g;
    } else if (n == "--max-seconds") {
      auto v = cur.Value();
      double s = 0;
      if (!v || !ParseNumber(*v, s) || !std::isfinite(s) || s <= 0) {
        return fail("--max-seconds expects a number of seconds above 0, got '" + v.value_or("") + "'");
      }
      c.maxSeconds = s;
    } else if (n == "--window") {
      auto v = cur.Value();
      if (!v || !ParseSize(*v, c.windowWidth, c.windowHeight)) {
        return fail("--window expects WIDTHxHEIGHT in points, 16 to 16384 each, like 540x960, got '" + v.value_or("") +
                    "'");
      }
      windowGiven = true;
    } else if (n == "--at") {
      auto v = cur.Value();
      double s = 0;
      if (!v || !ParseNumber(*v, s) || !std::isfinite(s) || s < 0) {
        return fail("--at expects a scene time in seconds from 0 up, got '" + v.value_or("") + "'");
      }
      c.screenshotAt = s;
      atGiven = true;
    } else if (n == "--data-dir" || n == "--trace" || n == "--assets" || n == "--screenshot") {
      auto v = cur.Value();
      if (!v || v->empty()) return fail(n + " expects a path");
      std::string& target = n == "--data-dir" ? c.dataDir
                            : n == "--trace"  ? c.traceFile
                            : n == "--assets" ? c.assetsDir
                                              : c.screenshotFile;
      target = *v;
    } else {
      return fail("unknown option '" + n + "' (try --help)");
    }
  }
  if (atGiven && c.screenshotFile.empty()) return fail("--at applies only with --screenshot FILE");
  if (c.headless && !c.screenshotFile.empty()) return fail("--screenshot draws in the window backend: drop --headless");
  if (c.headless && windowGiven) return fail("--window sizes the window, and the headless screen is fixed: drop one");
  return ParseResult{c, {}};
}

std::string UsageText() {
  return "usage: pebbleton [--headless] [--seed N] [--data-dir DIR] [--autoplay[=ACCURACY]] [--games N]\n"
         "                 [--max-seconds S] [--trace FILE] [--assets DIR] [--window WxH]\n"
         "                 [--screenshot FILE [--at SECONDS]] [--no-intro]\n"
         "  (no --headless)       play in a window; the mouse is the finger, Escape goes back, F11 fullscreen\n"
         "  --headless            run without a window, as fast as the machine allows (1/60 s steps)\n"
         "  --seed N              fix the game's random numbers\n"
         "  --data-dir DIR        keep the save file and settings in DIR\n"
         "  --autoplay[=ACC]      let the bot play; ACC is its chance of answering right (default 1)\n"
         "  --games N             headless: stop after N games (default 1)\n"
         "  --max-seconds S       stop after S seconds (headless: simulated seconds)\n"
         "  --trace FILE          write game events to FILE as JSON Lines\n"
         "  --assets DIR          look for sounds and pictures in DIR before the built pack\n"
         "  --window WxH          the window's size (default 540x960)\n"
         "  --no-intro            open on the main menu, without the nine-second intro\n"
         "  --screenshot FILE     write the frame at --at SECONDS of scene time (default 0: the first) as a PNG\n"
         "                        and exit; frames step by 1/60 s; without a display it renders offscreen\n";
}

}  // namespace pebble
