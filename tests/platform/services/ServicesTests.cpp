// The local leaderboard service, its settings file, the browser opener and the address escaping.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/services/Browser.h"
#include "platform/services/LocalGameService.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/Services.h"
#include "platform/storage/DataFolder.h"

namespace pebble {
namespace {

// Gives each test an empty data folder of its own, known setting keys and a fresh service. Folder
// override, keys, settings, service and log listener are all static state, so whatever the
// constructor sets the destructor has to undo, or it leaks into the next test of the process.
class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the path, so leftovers are removed before the folder is made again.
    folder = std::filesystem::temp_directory_path() / ("pebble-services-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    DataFolder::SetOverride(folder);
    // Two ids and one address, so both kinds of value check can be reached; the defaults are
    // compared literally below.
    ServiceConfig::SetProgramKeys({{"board", ServiceConfig::Kind::ID, "board_default"},
                                   {"other", ServiceConfig::Kind::ID, "other_default"},
                                   {"page", ServiceConfig::Kind::ADDRESS, "https://default.test"}});
    ServiceConfig::Forget();
    LocalGameService::Shutdown();
    Log::SetPrintLevel(LogLevel::ERROR);
    // Warnings are gathered as well as errors, so a test that expects one line also rules out an
    // extra warning. The listener holds this fixture's address and must be gone before the fixture
    // is.
    Log::SetListener([this](LogLevel pLevel, std::string_view pText) {
      if (pLevel != LogLevel::INFO) lines.emplace_back(pText);
    });
  }
  ~ServicesTest() override {
    Log::SetListener(nullptr);
    Log::SetPrintLevel(LogLevel::INFO);
    LocalGameService::Shutdown();
    ServiceConfig::SetProgramKeys({});
    ServiceConfig::Forget();
    DataFolder::ClearOverride();
    // The overload taking an error code does not throw; an exception leaving a destructor would
    // end the whole test program.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // The temporary stream is closed at the end of its statement, so the text is on disk before
  // Forget() makes the next Current() read the file again.
  void WriteConfig(const std::string& pText) {
    std::ofstream(folder / ServiceConfig::FileName) << pText;
    ServiceConfig::Forget();
  }
  std::filesystem::path folder;
  std::vector<std::string> lines;
};

TEST_F(ServicesTest, SettingsFileSetsValuesAndAnyFaultMeansOneErrorAndTheDefaults) {
  const std::vector<ServiceConfig::Key> keys = ServiceConfig::Keys();
  ServiceConfig c;
  std::string error;
  // One text covers a comment, a blank line, spaces around key and value, and none at all. A
  // declared key that is not set keeps its default, an undeclared one reads as empty text.
  ASSERT_TRUE(ServiceConfig::Parse("# ours\n\n board = board.1 \nanalytics=off\npage = https://pictures.test\n", keys,
                                   c, error))
      << error;
  EXPECT_EQ(c.Text("board"), "board.1");
  EXPECT_FALSE(c.analytics());
  EXPECT_EQ(c.Text("page"), "https://pictures.test");
  EXPECT_EQ(c.Text("other"), "other_default");
  EXPECT_EQ(c.Text("never_declared"), "");

  const struct {
    const char* text;
    const char* says;
  } bad[] = {
      {"other = a\nbogus = 1\n", "line 2: unknown key \"bogus\""},
      {"analytics on\n", "line 1: expected key = value"},
      {"page = javascript:alert(1)\n", "page must be an http"},
      {"page = https://a.test/x y\n", "page must be an http"},
      {"board = id&link=evil\n", "board must be letters"},
      {"analytics = maybe\n", "analytics must be on or off"},
  };
  for (const auto& b : bad) {
    // A fresh object per row. The first row sets other = a correctly before its second line fails,
    // and still "other" must read other_default.
    ServiceConfig parsed;
    EXPECT_FALSE(ServiceConfig::Parse(b.text, keys, parsed, error)) << b.text;
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
    EXPECT_EQ(parsed.Text("other"), "other_default") << "a half-read file applies nothing";
    EXPECT_TRUE(parsed.analytics());
  }

  // The same rule through Current(): the good first line is dropped along with the bad second one,
  // and the fault is logged once.
  WriteConfig("board = mine\nwhat = 2\n");
  EXPECT_EQ(ServiceConfig::Current().Text("board"), "board_default");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("line 2"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("using the defaults"), std::string::npos) << lines[0];
}

// Whatever stands under the file's name, the start goes on at once with one line saying what it is.
TEST_F(ServicesTest, SettingsFileThatIsNoPlainFileIsRefusedAtOnceSayingWhatItIs) {
  namespace fs = std::filesystem;
  const fs::path file = folder / ServiceConfig::FileName;
  const struct {
    const char* what;
    // Returns void because the pipe case uses ASSERT_EQ, which leaves its function with a plain
    // return.
    std::function<void()> make;
    const char* says;
  } cases[] = {
      {"a folder", [&] { fs::create_directory(file); }, "it is a folder, not a file"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "it is a pipe, not a regular file"},
      {"a link to a device", [&] { fs::create_symlink("/dev/null", file); }, "it is a device, not a regular file"},
      {"a dangling link", [&] { fs::create_symlink(folder / "gone", file); }, "No such file"},
      {"a huge file", [&] { std::ofstream(file) << std::string(70 * 1024, '#'); }, "larger than the limit"},
  };
  for (const auto& c : cases) {
    // For the link cases this removes the link itself, not what it points to, so /dev/null is not
    // touched.
    fs::remove_all(file);
    c.make();
    ServiceConfig::Forget();
    lines.clear();
    // A reader that waits on a pipe for a writer would never return: be that writer until it does.
    std::atomic<bool> done{false};
    std::thread writer([&] {
      while (!done) {
        // Without a reader a non-blocking open of a pipe for writing fails at once, so this loop
        // cannot hang either. With neither O_CREAT nor O_TRUNC it makes no file behind the
        // dangling link and leaves the huge one at its size.
        const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        std::this_thread::yield();
      }
    });
    const ServiceConfig& config = ServiceConfig::Current();
    done = true;
    // Joined before the assertions: a failing ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the program.
    writer.join();
    EXPECT_EQ(config.Text("board"), "board_default") << c.what;
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << c.what << ": " << lines[0];
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
  }
}

// A file's bytes quoted in its error line reach the terminal and the log file as escapes, never as control codes.
TEST_F(ServicesTest, ErrorLineShowsTheFilesControlBytesEscaped) {
  const std::filesystem::path log = folder / "quoted.log";
  ASSERT_TRUE(Log::OpenFile(log, nullptr));
  WriteConfig(
      "\x1b]0;owned\x07\x1b[2J\x9b"
      "1m\xc2\x9b"
      "2J = 1\n");
  // Capturing starts before Current(), because that call reads the file and logs the fault.
  testing::internal::CaptureStderr();
  ServiceConfig::Current();
  const std::string terminal = testing::internal::GetCapturedStderr();
  // Closed before it is read back, so that the whole line is in the file.
  Log::CloseFile();
  std::ifstream in(log);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const std::string& shown : {terminal, written}) {
    EXPECT_NE(shown.find("unknown key \"\\x1b]0;owned\\x07\\x1b[2J\\x9b1m\\u{009b}2J\""), std::string::npos) << shown;
    EXPECT_EQ(shown.find_first_of("\x1b\x07\x9b"), std::string::npos) << shown;
  }
}

TEST_F(ServicesTest, AchievementsKeepProgressAndFirstUnlockAndTheBoardKeepsBestAndHistory) {
  LocalGameService& service = LocalGameService::Current();
  EXPECT_FALSE(service.ReportScore("board", 3)) << "nobody signed in yet";
  ASSERT_TRUE(service.SignIn());
  EXPECT_TRUE(std::filesystem::exists(folder / LocalGameService::FileName));

  EXPECT_TRUE(service.ReportProgress("half", 50));
  EXPECT_TRUE(service.ReportProgress("full", 100));
  // A copy, so its unlock time can be compared after the next report. "full" was reported second
  // but is expected at index 0, which the checks below rely on.
  const auto first = service.Achievements();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].id, "full");
  ASSERT_TRUE(first[0].unlockedAt.has_value());
  EXPECT_FALSE(first[1].unlockedAt.has_value());
  EXPECT_DOUBLE_EQ(first[1].progress, 50);
  // Progress never goes back and the unlock time stays the first one.
  EXPECT_TRUE(service.ReportProgress("full", 20));
  EXPECT_EQ(service.Achievements()[0].unlockedAt, first[0].unlockedAt);
  EXPECT_DOUBLE_EQ(service.Achievements()[0].progress, 100);

  // The best of 3, 5, 4 is 5 although 4 came last, and the history is 4, 5, 3. The 9 goes to
  // another board and must not show up in either.
  for (int v : {3, 5, 4}) EXPECT_TRUE(service.ReportScore("board", v));
  EXPECT_TRUE(service.ReportScore("other", 9));
  EXPECT_EQ(service.Best("board"), 5);
  // A board without scores has no best value, rather than a best of zero.
  EXPECT_FALSE(service.Best("empty").has_value());
  const auto history = service.History("board", 10);
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].value, 4);  // newest first
  EXPECT_EQ(history[2].value, 3);

  // A new run of the program finds it all again.
  LocalGameService::Shutdown();
  // Asked for anew after Shutdown(); the earlier reference is not used past that point.
  LocalGameService& again = LocalGameService::Current();
  ASSERT_TRUE(again.SignIn());
  EXPECT_EQ(again.Best("board"), 5);
  EXPECT_EQ(again.Achievements().size(), 2u);
}

// A folder in the database's place is never touched: the service works in memory for the run and says so once.
TEST_F(ServicesTest, WhereNoDatabaseCanBeTheServiceWorksInMemoryAndSaysSoOnce) {
  // The entry inside makes the folder non-empty and is looked for at the end, to show that nothing
  // cleared the place for a database.
  std::filesystem::create_directories(folder / LocalGameService::FileName / "inside");
  bool answered = false, result = false;
  Leaderboard::Authenticate([&](bool pOk) {
    answered = true;
    result = pOk;
  });
  // Checked without waiting, so the callback has to run before Authenticate() returns; it also
  // writes to locals of this test.
  EXPECT_TRUE(answered);
  EXPECT_TRUE(result);
  bool posted = false;
  Leaderboard::ReportScore("board", 4, [&](bool pOk) { posted = pOk; });
  // A report without a callback is allowed, and the lower score leaves the best at 4.
  Leaderboard::ReportScore("board", 2, nullptr);
  EXPECT_TRUE(posted);
  EXPECT_EQ(LocalGameService::Current().Best("board"), 4);
  EXPECT_TRUE(LocalGameService::Current().InMemory());
  // Shut down before counting, so a second line logged while closing would be noticed too.
  LocalGameService::Shutdown();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("services.db"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("in memory"), std::string::npos) << lines[0];
  EXPECT_TRUE(std::filesystem::exists(folder / LocalGameService::FileName / "inside"));
}

TEST_F(ServicesTest, AnalyticsStoresBothEventsUnlessSwitchedOff) {
  Analytics::GameStarted();
  Analytics::GameFinished(1200);
  LocalGameService& service = LocalGameService::Current();
  EXPECT_EQ(service.EventCount("game_started"), 1);
  EXPECT_EQ(service.EventCount("game_finished"), 1);
  EXPECT_FALSE(service.SignedIn()) << "analytics needs no sign-in";

  // Only the settings are forgotten here, not the service, so the reference stays in use. The
  // count staying at 1 shows that the switch is looked up again after the change.
  WriteConfig("analytics = off\n");
  Analytics::GameStarted();
  EXPECT_EQ(service.EventCount("game_started"), 1);
}

// A space becomes a plus, so a real plus has to become %2b to stay distinct. Other escaped bytes
// are written as two lower-case hex digits, one byte at a time: the two bytes of an accented e
// give %c3%a9.
TEST(BrowserTest, EscapesForAQueryByteForByte) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"I REACHED LEVEL 7", "I+REACHED+LEVEL+7"},
      {"", ""},
      {"@&;:<>=?\"'/\\!#%+$,{}|^[]`", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
      {"az-_.~*()09", "az-_.~*()09"},
      {"\x1f\x7f\n", "%1f%7f%0a"},
      {"\xc3\xa9", "%c3%a9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Browser::EscapeURL(c.in), c.out) << c.in;
}

TEST(BrowserTest, TheOpenerGetsTheAddressAsOneArgumentWithNoShell) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pebble-opener-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path script = dir / "xdg-open", out = dir / "argv";
  // Acts as the opener and records the argument count and the first argument, so an address passed
  // whole gives "1|" followed by the address.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // A shell would end the quoted text at the apostrophe and run touch, leaving the file "pwned";
  // as a plain argument the text arrives unchanged.
  const std::string address = "https://a.test/?q='; touch " + (dir / "pwned").string() + "; echo '$(id)";
  const pid_t pid = Browser::StartOpener(script.string(), address);
  ASSERT_GT(pid, 0);
  int status = 0;
  // The script must have finished before its output is read. This also needs the returned id to be
  // that of a direct child.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  std::stringstream got;
  got << std::ifstream(out).rdbuf();
  EXPECT_EQ(got.str(), "1|" + address);
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

  // Without an opener on PATH: one warning, however often an address is opened.
  std::vector<std::string> warnings;
  // The warning is given once per process, so an earlier one would otherwise swallow the one
  // counted here.
  Browser::ForgetWarningForTests();
  Log::SetPrintLevel(LogLevel::ERROR);
  Log::SetListener([&](LogLevel pLevel, std::string_view pText) {
    if (pLevel == LogLevel::WARNING) warnings.emplace_back(pText);
  });
  // Copied into a string, because the setenv below may invalidate what getenv returned.
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", (dir / "empty").string().c_str(), 1);
  Engine engine(std::make_unique<HeadlessBackend>());  // no desktop: nothing would be opened after the warning
  Browser::OpenURL(engine, "https://a.test/1");
  Browser::OpenURL(engine, "https://a.test/2");
  ::setenv("PATH", path.c_str(), 1);
  Log::SetListener(nullptr);
  Log::SetPrintLevel(LogLevel::INFO);
  EXPECT_EQ(warnings.size(), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pebble
