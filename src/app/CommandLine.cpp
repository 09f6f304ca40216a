#include "app/CommandLine.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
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
  // Splits at the first x, so "540x960x2" fails because "960x2" is not a number.
  const size_t x = pText.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!ParseNumber(pText.substr(0, x), w) || !ParseNumber(pText.substr(x + 1), h)) return false;
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
  // Written only once both sides have passed, so a refused size leaves the caller's values alone.
  pWidth = w;
  pHeight = h;
  return true;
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

// The one line a refused command line prints; thrown out of CLI11's parse from an option's callback, so the first
// slip on the line is the one named, as it is read.
struct Refusal {
  std::string line;
};

// The words CLI11 reads otherwise than this command line always has are marked with a NUL, which argv cannot hold: an
// empty "--x=" or "--x={}" (a bare --x to CLI11), "--" (the end of the options) and "-hx" (-h, then -x).
constexpr char kMark = '\0';
std::string Marked(const std::string& pArg) {
  const size_t eq = pArg.find('=');
  const bool emptyInline = pArg.starts_with("--") && eq != std::string::npos && eq > 2 &&
                           (eq + 1 == pArg.size() || pArg.substr(eq + 1) == "{}");
  if (emptyInline || pArg == "--") return pArg + kMark;
  if (pArg.size() > 2 && pArg[0] == '-' && pArg[1] != '-') return kMark + pArg;
  return pArg;
}
std::string Unmarked(std::string pArg) {
  std::erase(pArg, kMark);
  return pArg;
}
std::string Unknown(const std::string& pWord) { return "unknown option '" + Unmarked(pWord) + "' (try --help)"; }
// What a bare flag hands its callback; "--x=" + kMark hands kMark.
const std::string kBare = std::string(1, kMark) + "bare";

// The options, in the order --help lists them, each declared here only: its name, value, help and what it sets.
// The callbacks run as each option is read; pSeen holds the names read so far.
void AddOptions(CLI::App& pApp, CommandLine& c, std::set<std::string>& pSeen) {
  pApp.set_help_flag();
  pApp.allow_extras();
  const auto refuse = [](const std::string& pLine) { throw Refusal{pLine}; };
  // Every option's first steps: a slip read before it wins, and a second value would silently win over the first.
  const auto reading = [&pApp, &pSeen, refuse](const std::string& pName) {
    if (const auto left = pApp.remaining(); !left.empty()) refuse(Unknown(left[0]));
    if (!pSeen.insert(pName).second) refuse(pName + " is given twice");
  };
  const auto flag = [&](const char* pName, const char* pHelp, bool& pTarget) {
    pApp.add_option(
            pName,
            [=, &pTarget](const CLI::results_t& pValues) {
              const std::string name = CLI::detail::split_names(pName).front();
              reading(name);
              if (pValues.front() != kBare) refuse(name + " takes no value");
              pTarget = true;
              return true;
            },
            pHelp)
        ->type_size(0)
        ->default_str(kBare)
        ->trigger_on_parse();
  };
  // An option with a value: pSet stores it, or returns the line that refuses it.
  const auto valued = [&](const char* pName, const char* pValue, const char* pHelp,
                          std::function<std::string(const std::string&)> pSet) {
    pApp.add_option(
            pName,
            [=](const CLI::results_t& pValues) {
              reading(pName);
              const std::string v = Unmarked(pValues.front());
              // "--data-dir --headless" would otherwise make a folder named --headless.
              if (v.rfind("--", 0) == 0 || v == "-h")
                refuse(std::string(pName) + " expects " + pValue + ", got the option '" + v + "'");
              if (std::string line = pSet(v); !line.empty()) refuse(line);
              return true;
            },
            pHelp)
        ->type_name(pValue)
        ->trigger_on_parse();
  };
  // A file or folder name: a forgotten value followed by a short option reads the same, so a real name that starts
  // so is written ./-x.
  const auto path = [&](const char* pName, const char* pValue, const char* pHelp, std::string& pTarget,
                        std::function<std::string(const std::string&)> pCheck) {
    valued(pName, pValue, pHelp, [=, &pTarget](const std::string& v) {
      const std::string n = pName;
      if (v.empty()) return n + " expects " + pValue + ", got an empty value";
      if (v[0] == '-') {
        return n + " expects " + pValue + ", got '" + v + "', which reads as an option (write ./" + v +
               " for a file of that name)";
      }
      if (std::string line = pCheck(v); !line.empty()) return line;
      pTarget = v;
      return std::string();
    });
  };
  const auto anyPath = [](const std::string&) { return std::string(); };
  // A FIFO would block the run for ever.
  const auto regularFile = [](const char* pName) {
    return [=](const std::string& v) {
      struct stat st {};
      return ::stat(v.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
                 ? std::string(pName) + ": '" + v + "': " + NotRegular(st.st_mode)
                 : std::string();
    };
  };

  flag("--headless", "run without a window, as fast as the machine allows (1/60 s steps)", c.headless);
  valued("--seed", "N", "fix the game's random numbers (default: drawn from the system's entropy and logged)",
         [&c](const std::string& v) {
           uint64_t s = 0;
           if (!ParseNumber(v, s)) return "--seed expects a whole number from 0 up, got '" + v + "'";
           c.seed = s;
           return std::string();
         });
  path("--data-dir", "DIR", "keep the save file, settings and log in DIR (default $XDG_DATA_HOME/pebbleton)", c.dataDir,
       anyPath);
  pApp.add_option(
          "--autoplay",
          [&, reading, refuse](const CLI::results_t& pValues) {
            reading("--autoplay");
            c.autoplay = true;
            if (pValues.front() == kBare) return true;
            float a = 0;
            const std::string v = Unmarked(pValues.front());
            if (!ParseNumber(v, a) || !std::isfinite(a) || a < 0 || a > 1)
              refuse("--autoplay=ACCURACY expects a number from 0 to 1, got '" + v + "'");
            c.accuracy = a;
            return true;
          },
          "let the bot play; ACC is its chance of answering right, 0 to 1 (default 1)")
      ->type_size(0)
      ->default_str(kBare)
      ->type_name("[=ACC]")
      ->trigger_on_parse();
  valued("--games", "N", "headless: stop after N games (default 1)", [&c](const std::string& v) {
    if (!ParseNumber(v, c.games) || c.games < 1) return "--games expects a whole number from 1 up, got '" + v + "'";
    return std::string();
  });
  valued("--max-seconds", "S", "stop after S seconds (headless: simulated seconds)", [&c](const std::string& v) {
    if (!ParseNumber(v, c.maxSeconds) || !std::isfinite(c.maxSeconds) || c.maxSeconds <= 0)
      return "--max-seconds expects a number of seconds above 0, got '" + v + "'";
    return std::string();
  });
  path("--trace", "FILE", "write game events to FILE as JSON Lines", c.traceFile, regularFile("--trace"));
  path("--assets", "DIR", "look for sounds and pictures in the folder DIR before the built pack", c.assetsDir,
       [](const std::string& v) {
         std::error_code ec;
         const auto type = std::filesystem::status(v, ec).type();
         if (type == std::filesystem::file_type::not_found) return "--assets: there is no folder '" + v + "'";
         if (type != std::filesystem::file_type::directory) return "--assets: '" + v + "' is not a folder";
         return std::string();
       });
  valued("--window", "WxH", "the window's size in points, 16 to 16384 (default 540x960); a smaller display shrinks it",
         [&c](const std::string& v) {
           if (!ParseSize(v, c.windowWidth, c.windowHeight))
             return "--window expects WIDTHxHEIGHT in points, 16 to 16384 each, like 540x960, got '" + v + "'";
           return std::string();
         });
  path("--screenshot", "FILE", "write one frame as a PNG and exit; a throwaway data folder unless --data-dir",
       c.screenshotFile, regularFile("--screenshot"));
  valued("--at", "SECONDS",
         "with --screenshot: seconds since the program started, across reloads (0 to 3600; default 0)",
         [&c](const std::string& v) {
           if (!ParseNumber(v, c.screenshotAt) || !std::isfinite(c.screenshotAt) || c.screenshotAt < 0 ||
               c.screenshotAt > kMaxScreenshotAt) {
             return "--at expects seconds since the program started, from 0 to " +
                    std::to_string(static_cast<int>(kMaxScreenshotAt)) + ", got '" + v + "'";
           }
           return std::string();
         });
  flag("--no-intro", "open on the main menu, without the nine-second intro", c.noIntro);
  flag("--use-items", "with --autoplay: the bot uses time clocks, crop dusters and good weathers", c.useItems);
  flag("--verbose", "print every log line on the terminal, not only errors (all go to the log file)", c.verbose);
  valued("--render-scale", "auto|1|0.75|0.5",
         "the world's scale in a window; auto (default) lowers it while frames run late", [&c](const std::string& v) {
           if (v == "auto") {
             c.renderScale = 0.0f;
           } else if (!ParseNumber(v, c.renderScale) ||
                      (c.renderScale != 1.0f && c.renderScale != 0.75f && c.renderScale != 0.5f)) {
             return "--render-scale expects auto, 1, 0.75 or 0.5, got '" + v + "'";
           }
           return std::string();
         });
  flag("--stats", "at exit, print frame times (median, p99, max, slow ones; logic, drawing, waiting) and trace them",
       c.stats);
  flag("--help,-h", "print this help and exit (also -h)", c.help);
}

// One parse: the options declared, and what they set.
struct Parser {
  CommandLine c;
  std::set<std::string> seen;
  CLI::App app;
  Parser() { AddOptions(app, c, seen); }
  // The options as --help lists them, with their values and help.
  std::vector<const CLI::Option*> Listed() const {
    return app.get_options([](const CLI::Option* pOption) { return !pOption->get_lnames().empty(); });
  }
};

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& pArgs) {
  Parser parser;
  CLI::App& app = parser.app;
  const CommandLine& c = parser.c;
  const std::set<std::string>& seen = parser.seen;
  auto fail = [](const std::string& pWhat) { return ParseResult{std::nullopt, pWhat}; };
  std::vector<std::string> args;
  for (auto it = pArgs.rbegin(); it != pArgs.rend(); ++it) args.push_back(Marked(*it));  // read from the end
  try {
    app.parse(args);
  } catch (const Refusal& r) {
    return fail(r.line);
  } catch (const CLI::ArgumentMismatch&) {
    // Only the last word can miss its value, any other option takes the next one; slips before it come first.
    const std::string& n = pArgs.back();
    if (const auto left = app.remaining(); !left.empty()) return fail(Unknown(left[0]));
    if (seen.contains(n)) return fail(n + " is given twice");
    return fail(n + " expects " + app.get_option(n)->get_type_name());
  } catch (const CLI::Error& e) {
    return fail(e.what());
  }
  if (const auto left = app.remaining(); !left.empty()) return fail(Unknown(left[0]));
  for (const auto& [name, file] : {std::pair{"--trace", &c.traceFile}, std::pair{"--screenshot", &c.screenshotFile}}) {
    if (file->empty()) continue;
    if (const std::string own = OwnFileAt(*file, c.dataDir); !own.empty())
      return fail(std::string(name) + ": '" + *file + "' would write over the data folder's own " + own);
  }
  if (seen.contains("--at") && c.screenshotFile.empty()) return fail("--at applies only with --screenshot FILE");
  if (c.headless && !c.screenshotFile.empty()) return fail("--screenshot draws in the window backend: drop --headless");
  if (c.headless && seen.contains("--window")) {
    return fail("--window sizes the window, and the headless screen is fixed: drop one");
  }
  if (c.headless && seen.contains("--render-scale"))
    return fail("--render-scale applies to a window; headless draws nothing");
  return ParseResult{c, {}};
}

std::string UsageText() {
  std::string text =
      "usage: pebbleton [OPTION]...\n"
      "Without --headless or --screenshot the game opens a window: the mouse is the finger, Escape goes back,\n"
      "F11 is full screen. Log lines go to pebbleton.log beside --data-dir's files, else in\n"
      "$XDG_STATE_HOME/pebbleton (~/.local/state/pebbleton); the terminal shows errors only.\n";
  const Parser parser;
  for (const CLI::Option* o : parser.Listed()) {
    const std::string value = o->get_type_name();
    std::string left = "  --" + o->get_lnames().front();
    if (!value.empty()) left += (value[0] == '[' ? "" : " ") + value;
    left.resize(std::max<size_t>(left.size() + 1, 24), ' ');
    text += left + o->get_description() + "\n";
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
  const Parser parser;
  for (const CLI::Option* o : parser.Listed()) names.push_back("--" + o->get_lnames().front());
  return names;
}

}  // namespace pebble
