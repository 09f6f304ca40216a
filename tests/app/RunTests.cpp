// The game as a process: the seed, the log file, the data folder's lock, checked writes and stop signals.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/RunProgram.h"

namespace pebble {
namespace {

namespace fs = std::filesystem;
using test::Program;
using test::ProgramRun;
using test::ReadFileText;
using test::RunProgram;

// gtest builds a new fixture for each test, so no save, log or lock carries over from one test to
// another. Runs within one test share the folder unless the test clears it.
class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and _Dir can be set only
    // after the call.
    std::string pattern = (fs::temp_directory_path() / "pebble-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _Dir = pattern;
    // Runs without --data-dir must not reach the real home folder.
    _Env = {{"XDG_DATA_HOME", (_Dir / "xdg-data").string()}, {"XDG_STATE_HOME", (_Dir / "xdg-state").string()}};
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(_Dir, ec);
  }
  ProgramRun Run(std::vector<std::string> pArgs) { return RunProgram(pArgs, _Dir, _Env); }
  // The turns a trace shows, in order.
  static std::string Turns(const std::string& pTrace) {
    std::string turns;
    // Each piece runs from the event field to the end of its line; whatever precedes that field is
    // dropped. A last line without a newline still works: npos minus at exceeds what is left, and
    // substr stops at the end.
    for (size_t at = pTrace.find("\"event\":\"turn\""); at != std::string::npos;
         at = pTrace.find("\"event\":\"turn\"", at + 1))
      turns += pTrace.substr(at, pTrace.find('\n', at) - at) + "\n";
    return turns;
  }
  fs::path _Dir;
  std::map<std::string, std::string> _Env;
};

TEST_F(RunTest, UnseededRunsDifferAndALoggedSeedReplaysTheTraceByteForByte) {
  std::vector<std::string> traces, seeds;
  for (int i = 0; i < 2; ++i) {
    // Both runs start without a data folder, so progress saved by the first can't be what makes
    // the second differ.
    fs::remove_all(_Dir / "data");
    ProgramRun run = Run({"--headless", "--autoplay", "--data-dir", (_Dir / "data").string(), "--trace",
                          (_Dir / ("t" + std::to_string(i))).string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    traces.push_back(ReadFileText(_Dir / ("t" + std::to_string(i))));
    const std::string log = ReadFileText(_Dir / "data" / "pebbleton.log");
    const size_t at = log.find("with --seed ");
    ASSERT_NE(at, std::string::npos) << log;
    const size_t from = at + std::string("with --seed ").size();
    // Takes the run of digits after the marker: "with --seed 42 ..." yields "42". If the digits
    // end the log, npos minus from makes substr take the rest.
    seeds.push_back(log.substr(from, log.find_first_not_of("0123456789", from) - from));
    ASSERT_FALSE(seeds.back().empty()) << log;
    // The closing brace pins the whole number: a logged 12 doesn't match a trace that says 123.
    EXPECT_NE(traces[i].find("\"event\":\"seed\",\"seed\":" + seeds[i] + "}"), std::string::npos);
  }
  EXPECT_NE(seeds[0], seeds[1]);
  // Compares turns, not whole traces, because the seed line alone would already make the traces
  // differ.
  EXPECT_NE(Turns(traces[0]), Turns(traces[1]));

  // The replay gets the same empty start as the recorded run, so nothing that run saved can change
  // what is played.
  fs::remove_all(_Dir / "data");
  ProgramRun replay = Run({"--headless", "--autoplay", "--data-dir", (_Dir / "data").string(), "--trace",
                           (_Dir / "replay").string(), "--seed", seeds[1]});
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_EQ(ReadFileText(_Dir / "replay"), traces[1]);
}

TEST_F(RunTest, LogLinesGoToTheLogFileAndTheTerminalGetsErrorsOnly) {
  const fs::path data = _Dir / "data";
  ProgramRun quiet = Run({"--headless", "--autoplay", "--data-dir", data.string()});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_NE(quiet.out.find("game 1:"), std::string::npos);
  EXPECT_NE(ReadFileText(data / "pebbleton.log").find("[warning] Game Complete"), std::string::npos);

  ProgramRun verbose = Run({"--headless", "--autoplay", "--data-dir", data.string(), "--verbose"});
  ASSERT_EQ(verbose.exitCode, 0);
  EXPECT_NE(verbose.err.find("Game Complete"), std::string::npos);
  EXPECT_NE(verbose.err.find("[info] Seed"), std::string::npos);
  EXPECT_NE(ReadFileText(data / "pebbleton.log.1").find("Game Complete"), std::string::npos) << "previous run's log";

  // Without --data-dir: the state folder.
  ASSERT_EQ(Run({"--headless", "--max-seconds", "0.1"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(_Dir / "xdg-state" / "pebbleton" / "pebbleton.log"));
  EXPECT_TRUE(fs::exists(_Dir / "xdg-data" / "pebbleton" / "savedata2.bytes"));
}

// Another copy (this test, holding the folder's lock) runs on the folder: one line, exit 1, and nothing touched.
TEST_F(RunTest, SecondCopyOnOneDataFolderSaysSoAndExits) {
  const fs::path data = _Dir / "data";
  fs::create_directories(data);
  // flock ties the lock to this open descriptor, so it must stay open until the second copy has
  // exited. O_CREAT is needed because no run has made the file yet.
  const int fd = ::open((data / "pebbleton.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // With LOCK_NB an unavailable lock fails the assertion instead of hanging the test.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ProgramRun second = Run({"--headless", "--autoplay", "--data-dir", data.string()});
  ::close(fd);
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_NE(second.err.find("another copy of the game is running on the data folder " + data.string()),
            std::string::npos)
      << second.err;
  EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
  EXPECT_FALSE(fs::exists(data / "savedata2.bytes"));
  EXPECT_FALSE(fs::exists(data / "pebbleton.log"));

  // The lock goes with its holder.
  EXPECT_EQ(Run({"--headless", "--autoplay", "--data-dir", data.string()}).exitCode, 0);
}

// Outside text on the terminal (a settings file's bytes, an option, a file name) shows its control bytes escaped.
TEST_F(RunTest, OutsideTextReachesTheTerminalWithItsControlBytesEscaped) {
  const fs::path data = _Dir / "data";
  fs::create_directories(data);
  const std::string hostile = "\x1b]0;owned\x07\x1b[2J";
  const std::string shown = "\\x1b]0;owned\\x07\\x1b[2J";
  std::ofstream(data / "services.conf") << hostile << " = 1\n";
  const std::vector<std::string> runs[] = {
      {"--headless", "--max-seconds", "0.1", "--data-dir", data.string()},
      {"--bogus" + hostile},
      {"--headless", "--max-seconds", "0.1", "--data-dir", (_Dir / "other").string(), "--trace",
       (_Dir / hostile / "t.jsonl").string()},
  };
  for (const std::vector<std::string>& args : runs) {
    const ProgramRun run = Run(args);
    EXPECT_NE(run.err.find(shown), std::string::npos) << args.back() << ": " << run.err;
    EXPECT_EQ(run.err.find_first_of("\x1b\x07"), std::string::npos) << args.back() << ": " << run.err;
  }
}

TEST_F(RunTest, TraceThatCannotBeWrittenInFullFailsTheRunWithOneLine) {
  const fs::path full = _Dir / "full.jsonl", missing = _Dir / "missing" / "run.jsonl";
  const std::pair<fs::path, std::string> cases[] = {
      {full, "Cannot write the trace file " + full.string() + ": File too large"},
      {missing, "Cannot write the trace file " + missing.string() + ": No such file or directory"},
  };
  for (const auto& [path, said] : cases) {
    SCOPED_TRACE(path);
    // A game's trace is larger than this; the stores and the record are not.
    Program program(
        {"--headless", "--autoplay", "--games", "2", "--data-dir", (_Dir / "data").string(), "--trace", path}, _Dir,
        _Env, 64 << 10);
    const ProgramRun run = program.Wait().value_or(ProgramRun{});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST_F(RunTest, StopSignalsEndTheRunPromptlyWithTheRecordWhole) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    // A million games keep the run from finishing by itself before the signal arrives, which would
    // give an ordinary exit code.
    Program run({"--headless", "--autoplay", "--games", "1000000", "--data-dir", (_Dir / "data").string(), "--trace",
                 (_Dir / "t").string()},
                _Dir, _Env);
    // Signalled once it plays (the trace has its first turn), however slow the machine is today.
    for (int i = 0; i < 2000 && ReadFileText(_Dir / "t").find("\"event\":\"turn\"") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    run.Signal(signal);
    std::optional<ProgramRun> ended = run.Wait(5);
    ASSERT_TRUE(ended) << "still running 5 s after the signal";
    // Shell convention for an end by signal: 130 for SIGINT (2), 143 for SIGTERM (15).
    EXPECT_EQ(ended->exitCode, 128 + signal);
    const std::string trace = ReadFileText(_Dir / "t");
    // Calling back() on an empty string is undefined, so this has to stop the test first.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n') << "the trace ends mid-line";
    // The record reads back: a new run starts without an error.
    ProgramRun after = Run({"--headless", "--max-seconds", "0.1", "--data-dir", (_Dir / "data").string()});
    EXPECT_EQ(after.exitCode, 0);
    EXPECT_EQ(after.err, "");
  }
}

// A screenshot is a look at the game: without --data-dir it plays in a throwaway folder, and --at counts from the
// program's start across reloads. A PNG that cannot be written in full is an error, never "wrote".
TEST_F(RunTest, ScreenshotRunsLeaveThePlayersFolderAloneAndCheckTheirWrite) {
  const fs::path png = _Dir / "shot.png";
  ProgramRun shot = Run({"--screenshot", png.string(), "--at", "30", "--autoplay=0.3", "--seed", "3"});
  if (shot.exitCode != 0 && !fs::exists(png)) GTEST_SKIP() << "no offscreen rendering here: " << shot.err;
  ASSERT_EQ(shot.exitCode, 0) << shot.err;
  EXPECT_NE(shot.out.find("30.02 s since the start"), std::string::npos) << shot.out;
  EXPECT_FALSE(fs::exists(_Dir / "xdg-data" / "pebbleton")) << "the player's data folder was used";

  Program tooLarge({"--screenshot", png.string()}, _Dir, _Env, 4 << 10);
  const ProgramRun full = tooLarge.Wait().value_or(ProgramRun{});
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.out.find("wrote"), std::string::npos) << full.out;
  EXPECT_NE(full.err.find("File too large"), std::string::npos) << full.err;
}

// A FIFO (or any file that is not a regular one) as the trace or the screenshot held the run at its start for ever,
// deaf to SIGTERM; and a trace named after the data folder's record truncated it. Both are refused at once.
TEST_F(RunTest, TraceAndScreenshotAreNeverAPipeOrTheDataFoldersOwnFiles) {
  const fs::path data = _Dir / "data", fifo = _Dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(Run({"--headless", "--max-seconds", "0.1", "--data-dir", data.string()}).exitCode, 0);
  const std::string record = ReadFileText(data / "savedata2.bytes");
  ASSERT_FALSE(record.empty());
  const std::vector<std::string> runs[] = {
      {"--headless", "--autoplay", "--data-dir", data.string(), "--trace", fifo.string()},
      {"--screenshot", fifo.string()},
      {"--headless", "--autoplay", "--data-dir", data.string(), "--trace", (data / "savedata2.bytes").string()},
      {"--screenshot", (data / "pebbleton.lock").string(), "--data-dir", data.string()},
  };
  for (const std::vector<std::string>& args : runs) {
    std::string line;
    for (const std::string& a : args) line += a + " ";
    SCOPED_TRACE(line);
    Program program(args, _Dir, _Env);
    const std::optional<ProgramRun> run = program.Wait(10);
    ASSERT_TRUE(run) << "still running after 10 s";
    EXPECT_EQ(run->exitCode, 2);
    EXPECT_EQ(std::count(run->err.begin(), run->err.end(), '\n'), 1) << run->err;
  }
  EXPECT_EQ(ReadFileText(data / "savedata2.bytes"), record);
}

// Options meant for a window, where no display is: the hint is a command that runs, quoting and all.
TEST_F(RunTest, WithoutADisplayWindowOptionsGetAHeadlessCommandThatRuns) {
  const fs::path data = _Dir / "it's mine";
  std::map<std::string, std::string> env = _Env;
  env["DISPLAY"] = env["WAYLAND_DISPLAY"] = "";
  const ProgramRun window =
      RunProgram({"--window", "600x800", "--seed", "3", "--no-intro", "--data-dir", data.string()}, _Dir, env);
  ASSERT_EQ(window.exitCode, 1) << window.err;
  const std::string lead = "run without a window: ";
  const size_t at = window.err.find(lead);
  ASSERT_NE(at, std::string::npos) << window.err;
  const std::string hint = window.err.substr(at + lead.size(), window.err.find('\n', at) - at - lead.size());
  EXPECT_EQ(hint.find("--window"), std::string::npos) << hint;
  // Whatever the hint, it runs away from the player's own folders.
  const std::string shell = "env XDG_DATA_HOME='" + _Env["XDG_DATA_HOME"] + "' XDG_STATE_HOME='" +
                            _Env["XDG_STATE_HOME"] + "' " + hint + " >'" + (_Dir / "hint.out").string() + "' 2>&1";
  const int status = std::system(shell.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << hint;
  EXPECT_EQ(WEXITSTATUS(status), 0) << hint << "\n" << ReadFileText(_Dir / "hint.out");
  EXPECT_NE(ReadFileText(_Dir / "hint.out").find("game 1:"), std::string::npos) << "the bot plays";
  EXPECT_TRUE(fs::exists(data / "savedata2.bytes"));
}

}  // namespace
}  // namespace pebble
