#include "app/CommandLine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>
#include <type_traits>

#include "platform/services/LocalGameService.h"
#include "platform/services/ServiceConfig.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "progress/SaveDataHandler.h"

namespace pebble {

namespace {

// Every option, in the order --help lists them; VALUE empty for a flag.
struct Option {
  const char* name;
  const char* value;
  const char* help;
};
constexpr Option kOptions[] = {
    {"--headless", "", "run without a window, as fast as the machine allows (1/60 s steps)"},
    {"--seed", "N", "fix the game's random numbers (default: drawn from the system's entropy and logged)"},
    {"--data-dir", "DIR", "keep the save file, settings and log in DIR (default $XDG_DATA_HOME/pebbleton)"},
    {"--autoplay", "[=ACC]", "let the bot play; ACC is its chance of answering right, 0 to 1 (default 1)"},
    {"--games", "N", "headless: stop after N games (default 1)"},
    {"--max-seconds", "S", "stop after S seconds (headless: simulated seconds)"},
    {"--trace", "FILE", "write game events to FILE as JSON Lines"},
    {"--assets", "DIR", "look for sounds and pictures in the folder DIR before the built pack"},
    {"--window", "WxH", "the window's size in points, 16 to 16384 (default 540x960); a smaller display shrinks it"},
    {"--screenshot", "FILE", "write one frame as a PNG and exit; a throwaway data folder unless --data-dir"},
    {"--at", "SECONDS", "with --screenshot: seconds since the program started, across reloads (0 to 3600; default 0)"},
    {"--no-intro", "", "open on the main menu, without the nine-second intro"},
    {"--use-items", "", "with --autoplay: the bot uses time clocks, crop dusters and good weathers"},
    {"--verbose", "", "print every log line on the terminal, not only errors (all go to the log file)"},
    {"--render-scale", "auto|1|0.75|0.5",
     "the world's scale in a window; auto (default) lowers it while frames run late"},
    {"--stats", "", "at exit, print frame times (median, p99, max, slow ones; logic, drawing, waiting) and trace them"},
    {"--help", "", "print this help and exit (also -h)"},
};

template <class T>
bool ParseNumber(const std::string& pText, T& pOut) {
  const char* end = pText.data() + pText.size();
#ifdef __EMSCRIPTEN__
  // The browser build's standard library reads only integers with from_chars; strtod takes the same decimals
  // once what from_chars refuses (leading space or '+', hex) is refused first.
  if constexpr (std::is_floating_point_v<T>) {
    if (pText.empty() || pText.find_first_of("xX") != std::string::npos ||
        !(std::isdigit(static_cast<unsigned char>(pText[0])) || pText[0] == '-' || pText[0] == '.'))
      return false;
    char* stop = nullptr;
    const double value = std::strtod(pText.c_str(), &stop);
    if (stop != end) return false;
    pOut = static_cast<T>(value);
    return true;
  } else
#endif
  {
    auto [ptr, ec] = std::from_chars(pText.data(), end, pOut);
    return ec == std::errc() && ptr == end && !pText.empty();
  }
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

const Option* FindOption(const std::string& pName) {
  for (const Option& o : kOptions)
    if (pName == o.name) return &o;
  return nullptr;
}

// The data folder's file that pPath would write over, or empty: the record, the stores, the lock, the log, each with
// the names that start with its own (kept copies, journals, the previous log) or with a dot and it (temporary
// files), found by name or, for a path that exists, as the same file (a link). The folders are --data-dir's, the
// default data folder (the player's record, whatever --data-dir says) and the log's.
std::string OwnFileAt(const std::string& pPath, const std::string& pDataDir) {
  namespace fs = std::filesystem;
  const std::string_view names[] = {SaveDataHandler::FILE_NAME, SettingsStore::FileName,    LocalGameService::FileName,
                                    ServiceConfig::FileName,    DataFolder::LOCK_FILE_NAME, kLogFileName};
  const auto owned = [&](const std::string& pName) {
    const std::string_view name = pName.starts_with('.') ? std::string_view(pName).substr(1) : std::string_view(pName);
    return !name.empty() &&
           std::any_of(std::begin(names), std::end(names), [&](std::string_view n) { return name.starts_with(n); });
  };
  std::error_code ec;
  const fs::path target = fs::weakly_canonical(fs::absolute(pPath, ec), ec);
  struct stat targetStat {};
  const bool exists = ::stat(pPath.c_str(), &targetStat) == 0;
  for (const fs::path& folder :
       {pDataDir.empty() ? fs::path() : fs::path(pDataDir), DataFolder::Root(), DataFolder::StateRoot()}) {
    if (folder.empty()) continue;
    if (!target.empty() && target.parent_path() == fs::weakly_canonical(folder, ec) &&
        owned(target.filename().string())) {
      return (folder / target.filename()).string();
    }
    if (!exists) continue;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
      struct stat st {};
      if (owned(e.path().filename().string()) && ::stat(e.path().c_str(), &st) == 0 && st.st_dev == targetStat.st_dev &&
          st.st_ino == targetStat.st_ino) {
        return e.path().string();
      }
    }
  }
  return {};
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& pArgs) {
  CommandLine c;
  std::set<std::string> seen;
  auto fail = [](const std::string& pWhat) { return ParseResult{std::nullopt, pWhat}; };
  for (size_t i = 0; i < pArgs.size(); ++i) {
    const std::string& arg = pArgs[i];
    const size_t eq = arg.find('=');
    const bool hasInline = arg.rfind("--", 0) == 0 && eq != std::string::npos;
    const std::string n = arg == "-h" ? "--help" : hasInline ? arg.substr(0, eq) : arg;
    const Option* option = FindOption(n);
    if (!option) return fail("unknown option '" + arg + "' (try --help)");
    // A second value would silently win over the first; say which one is doubled instead.
    if (!seen.insert(n).second) return fail(n + " is given twice");
    const bool isFlag = *option->value == '\0';
    if (isFlag && hasInline) return fail(n + " takes no value");
    if (isFlag) {
      (n == "--headless"    ? c.headless
       : n == "--verbose"   ? c.verbose
       : n == "--no-intro"  ? c.noIntro
       : n == "--stats"     ? c.stats
       : n == "--use-items" ? c.useItems
                            : c.help) = true;
      continue;
    }
    if (n == "--autoplay") {
      c.autoplay = true;
      if (hasInline) {
        float a = 0;
        const std::string v = arg.substr(eq + 1);
        if (!ParseNumber(v, a) || !std::isfinite(a) || a < 0 || a > 1) {
          return fail("--autoplay=ACCURACY expects a number from 0 to 1, got '" + v + "'");
        }
        c.accuracy = a;
      }
      continue;
    }
    std::optional<std::string> value;
    if (hasInline) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < pArgs.size()) {
      value = pArgs[++i];
    }
    const std::string v = value.value_or("");
    // "--data-dir --headless" would otherwise make a folder named --headless.
    if (!value || v.rfind("--", 0) == 0 || v == "-h") {
      return fail(n + " expects " + option->value + (value ? ", got the option '" + v + "'" : ""));
    }
    if (n == "--seed") {
      uint64_t s = 0;
      if (!ParseNumber(v, s)) return fail("--seed expects a whole number from 0 up, got '" + v + "'");
      c.seed = s;
    } else if (n == "--games") {
      if (!ParseNumber(v, c.games) || c.games < 1)
        return fail("--games expects a whole number from 1 up, got '" + v + "'");
    } else if (n == "--max-seconds") {
      if (!ParseNumber(v, c.maxSeconds) || !std::isfinite(c.maxSeconds) || c.maxSeconds <= 0) {
        return fail("--max-seconds expects a number of seconds above 0, got '" + v + "'");
      }
    } else if (n == "--window") {
      if (!ParseSize(v, c.windowWidth, c.windowHeight)) {
        return fail("--window expects WIDTHxHEIGHT in points, 16 to 16384 each, like 540x960, got '" + v + "'");
      }
    } else if (n == "--render-scale") {
      if (v == "auto") {
        c.renderScale = 0.0f;
      } else if (!ParseNumber(v, c.renderScale) ||
                 (c.renderScale != 1.0f && c.renderScale != 0.75f && c.renderScale != 0.5f)) {
        return fail("--render-scale expects auto, 1, 0.75 or 0.5, got '" + v + "'");
      }
    } else if (n == "--at") {
      if (!ParseNumber(v, c.screenshotAt) || !std::isfinite(c.screenshotAt) || c.screenshotAt < 0 ||
          c.screenshotAt > kMaxScreenshotAt) {
        return fail("--at expects seconds since the program started, from 0 to " +
                    std::to_string(static_cast<int>(kMaxScreenshotAt)) + ", got '" + v + "'");
      }
    } else {
      if (v.empty()) return fail(n + " expects " + option->value + ", got an empty value");
      // A forgotten value followed by a short option reads the same; a real name that starts so is written ./-x.
      if (v[0] == '-') {
        return fail(n + " expects " + option->value + ", got '" + v + "', which reads as an option (write ./" + v +
                    " for a file of that name)");
      }
      if (struct stat st{};
          (n == "--trace" || n == "--screenshot") && ::stat(v.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return fail(n + ": '" + v + "': " + NotRegular(st.st_mode));  // a FIFO would block the run for ever
      }
      if (n == "--assets") {
        std::error_code ec;
        const auto type = std::filesystem::status(v, ec).type();
        if (type == std::filesystem::file_type::not_found) return fail("--assets: there is no folder '" + v + "'");
        if (type != std::filesystem::file_type::directory) return fail("--assets: '" + v + "' is not a folder");
      }
      std::string& target = n == "--data-dir" ? c.dataDir
                            : n == "--trace"  ? c.traceFile
                            : n == "--assets" ? c.assetsDir
                                              : c.screenshotFile;
      target = v;
    }
  }
  for (const auto& [name, file] : {std::pair{"--trace", &c.traceFile}, std::pair{"--screenshot", &c.screenshotFile}}) {
    if (file->empty()) continue;
    if (const std::string own = OwnFileAt(*file, c.dataDir); !own.empty())
      return fail(std::string(name) + ": '" + *file + "' would write over the data folder's own " + own);
  }
  if (seen.count("--at") && c.screenshotFile.empty()) return fail("--at applies only with --screenshot FILE");
  if (c.headless && !c.screenshotFile.empty()) return fail("--screenshot draws in the window backend: drop --headless");
  if (c.headless && seen.count("--window")) {
    return fail("--window sizes the window, and the headless screen is fixed: drop one");
  }
  if (c.headless && seen.count("--render-scale"))
    return fail("--render-scale applies to a window; headless draws nothing");
  return ParseResult{c, {}};
}

std::string UsageText() {
  std::string text =
      "usage: pebbleton [OPTION]...\n"
      "Without --headless or --screenshot the game opens a window: the mouse is the finger, Escape goes back,\n"
      "F11 is full screen. Log lines go to pebbleton.log beside --data-dir's files, else in\n"
      "$XDG_STATE_HOME/pebbleton (~/.local/state/pebbleton); the terminal shows errors only.\n";
  for (const Option& o : kOptions) {
    std::string left = std::string("  ") + o.name;
    if (*o.value) left += (*o.value == '[' ? "" : " ") + std::string(o.value);
    left.resize(std::max<size_t>(left.size() + 1, 24), ' ');
    text += left + o.help + "\n";
  }
  return text;
}

namespace {

std::string ShellQuoted(const std::string& pArg) {
  const bool plain = !pArg.empty() && pArg.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789_-+=.,:/@%") == std::string::npos;
  if (plain) return pArg;
  std::string quoted = "'";
  // A quote closes the quoting, stands in double quotes and opens it again: no backslash, which the terminal's
  // escaping of outside text would double.
  for (char c : pArg) quoted += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string HeadlessCommand(const std::string& pProgram, const std::vector<std::string>& pArgs) {
  std::vector<std::string> args{"--headless"};
  bool bot = false;
  // The options that only a window takes, each with a value.
  const auto windowOnly = [](const std::string& pArg, bool pInline) {
    for (const char* name : {"--window", "--render-scale"}) {
      if (pInline ? pArg.rfind(std::string(name) + "=", 0) == 0 : pArg == name) return true;
    }
    return false;
  };
  for (size_t i = 0; i < pArgs.size(); ++i) {
    if (windowOnly(pArgs[i], false)) {
      ++i;  // and its value
      continue;
    }
    if (windowOnly(pArgs[i], true) || pArgs[i] == "--headless") continue;
    bot = bot || pArgs[i] == "--autoplay" || pArgs[i].rfind("--autoplay=", 0) == 0;
    args.push_back(pArgs[i]);
  }
  if (!bot) args.insert(args.begin() + 1, "--autoplay");
  std::string command = ShellQuoted(pProgram);
  for (const std::string& a : args) command += " " + ShellQuoted(a);
  return command;
}

std::vector<std::string> OptionNames() {
  std::vector<std::string> names;
  for (const Option& o : kOptions) names.emplace_back(o.name);
  return names;
}

}  // namespace pebble
