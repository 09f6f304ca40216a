/*
 * Feeds argument lists straight to ParseCommandLine and checks what it accepts, what it refuses
 * and how the refusal reads. The help text is compared with OptionNames, so the two cannot drift
 * apart. The tests that need real files build them in the temporary folder and remove them at the
 * end; the last one also points XDG_DATA_HOME at its own folder for a while.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace pebble {
namespace {

// Each slip is refused with one line that names the option.
TEST(CommandLineSlips, AreRefusedNamingTheOption) {
  // A path that exists but is a plain file, for the --assets case that needs a folder.
  const std::string file = (std::filesystem::temp_directory_path() / "pebble-cli-not-a-folder").string();
  std::ofstream(file).put('x');
  struct Case {
    std::vector<std::string> args;
    // Kept apart from args because the option at fault is not always the first: with "-h",
    // "--help" the error must name --help.
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"--data-dir", "--headless"}, "--data-dir"},  // would make a folder named --headless
      {{"--trace", "--autoplay"}, "--trace"},
      {{"--screenshot", "--at", "3"}, "--screenshot"},
      {{"--assets", "--headless"}, "--assets"},
      {{"--data-dir="}, "--data-dir"},
      {{"--trace", "-h"}, "--trace"},  // made a trace named -h
      {{"--data-dir", "-h"}, "--data-dir"},
      {{"--screenshot", "-x.png"}, "--screenshot"},
      {{"--assets=-v"}, "--assets"},
      {{"--seed", "-h"}, "--seed"},
      {{"--assets", "/no/such/folder"}, "--assets"},
      {{"--assets", file}, "--assets"},
      {{"--seed", "1", "--seed", "2"}, "--seed"},
      {{"--autoplay=0", "--autoplay"}, "--autoplay"},  // kept accuracy 0 before
      {{"--headless", "--headless"}, "--headless"},
      {{"--data-dir", "a", "--data-dir=b"}, "--data-dir"},
      {{"-h", "--help"}, "--help"},
      {{"--verbose=1"}, "--verbose"},
      {{"--screenshot", "a.png", "--at", "1e308"}, "--at"},
      {{"--screenshot", "a.png", "--at", "3600.5"}, "--at"},
  };
  for (const Case& c : cases) {
    const ParseResult r = ParseCommandLine(c.args);
    EXPECT_FALSE(r.options) << c.args[0];
    EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
    // A line break in the message would make it more than one line.
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
  std::filesystem::remove(file);

  // The accepted side of the same rules: a folder that exists, exactly 3600 for --at, and "./-h"
  // as the way to name a file that begins with a dash.
  const ParseResult ok = ParseCommandLine({"--assets", std::filesystem::temp_directory_path().string(), "--verbose",
                                           "--screenshot", "a.png", "--at", "3600", "--trace", "./-h"});
  ASSERT_TRUE(ok.options) << ok.error;
  EXPECT_EQ(ok.options->traceFile, "./-h");
  EXPECT_TRUE(ok.options->verbose);
  EXPECT_DOUBLE_EQ(ok.options->screenshotAt, 3600.0);
}

TEST(CommandLineHelp, ListsEveryOptionOnALineOfItsOwn) {
  const std::string help = UsageText();
  std::istringstream lines(help);
  std::set<std::string> listed;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 120u) << line;
    // Cuts the name out between the indent and the first space or bracket: "  --seed N" gives
    // "--seed". Without either, the rest of the line is the name.
    if (line.rfind("  --", 0) == 0) listed.insert(line.substr(2, line.find_first_of(" [", 2) - 2));
  }
  for (const std::string& name : OptionNames()) EXPECT_EQ(listed.count(name), 1u) << name;
  // The loop shows that no option is missing from the help; equal sizes show that the help lists
  // none besides.
  EXPECT_EQ(listed.size(), OptionNames().size());
  EXPECT_NE(help.find("since the program started"), std::string::npos);
  EXPECT_NE(help.find("3600"), std::string::npos);
  EXPECT_NE(help.find("a smaller display shrinks it"), std::string::npos);
}

// --trace and --screenshot never write over the data folder's own files, their kept copies and temporary files:
// by name, through a link or a hard link, in --data-dir's folder, the default one (the player's record) or the log's.
TEST(CommandLineOutputs, RefuseTheDataFoldersOwnFiles) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the X's in place, so the string holds the real folder's path afterwards.
  std::string pattern = (fs::temp_directory_path() / "pebble-cli-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern, data = dir / "data", xdg = dir / "xdg";
  fs::create_directories(data);
  fs::create_directories(xdg / "pebbleton");
  std::ofstream(data / "savedata2.bytes").put('x');
  std::ofstream(xdg / "pebbleton" / "savedata2.bytes").put('x');
  // Both links have harmless names, so they can be refused only by looking at the file they lead
  // to.
  fs::create_symlink(data / "savedata2.bytes", dir / "link.jsonl");
  fs::create_hard_link(data / "savedata2.bytes", dir / "hard.jsonl");
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the text getenv returned. Later savedXdg only tells
  // whether the variable was set at all.
  const std::string kept = savedXdg ? savedXdg : "";
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);

  // Of the data folder's files only savedata2.bytes exists; the others have to be refused by name,
  // before anything has created them.
  const fs::path refused[] = {
      data / "savedata2.bytes",
      data / "savedata2.bytes.unreadable-20270103T110000Z-2",
      data / ".savedata2.bytes.tmp-12-0",
      data / "settings.db-journal",
      data / "services.db",
      data / "services.conf",
      data / "pebbleton.lock",
      data / "pebbleton.log.1",
      data / ".." / "data" / "savedata2.bytes",
      dir / "link.jsonl",
      dir / "hard.jsonl",
      xdg / "pebbleton" / "savedata2.bytes",  // the player's own record, though the run uses another folder
  };
  // Only EXPECT is used from here on, so a failed case still reaches the lines that restore the
  // variable and remove the folder.
  for (const fs::path& file : refused) {
    for (const char* option : {"--trace", "--screenshot"}) {
      const ParseResult r = ParseCommandLine({"--data-dir", data.string(), option, file.string()});
      EXPECT_FALSE(r.options) << option << " " << file;
      EXPECT_NE(r.error.find("own"), std::string::npos) << r.error;
    }
  }
  // Neither the folder nor the name is enough alone: a new name inside the data folder is fine,
  // and so is the record's name in a folder that holds no data.
  for (const fs::path& file : {data / "run.jsonl", dir / "savedata2.bytes", data / "shot.png"}) {
    const ParseResult r = ParseCommandLine({"--data-dir", data.string(), "--trace", file.string()});
    EXPECT_TRUE(r.options) << r.error;
  }
  savedXdg ? setenv("XDG_DATA_HOME", kept.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pebble
