/*
 * Feeds argument lists to ParseCommandLine and checks the options it yields, or the error text
 * when it yields none. HeadlessCommand is then checked on the shell line it builds from a window's
 * arguments. The last test joins the two by splitting such a line into words and parsing them
 * again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace pebble {
namespace {

TEST(WindowOptions, SizeScreenshotAndTimeParse) {
  // Mixes both spellings of a value, the next word and the text after "=", so each is covered.
  auto ok = ParseCommandLine({"--window", "600x800", "--screenshot=/tmp/a.png", "--at", "6.5", "--autoplay"});
  ASSERT_TRUE(ok.options) << ok.error;
  EXPECT_EQ(ok.options->windowWidth, 600);
  EXPECT_EQ(ok.options->windowHeight, 800);
  EXPECT_EQ(ok.options->screenshotFile, "/tmp/a.png");
  EXPECT_DOUBLE_EQ(ok.options->screenshotAt, 6.5);
  EXPECT_FALSE(ok.options->headless);

  auto plain = ParseCommandLine({});
  ASSERT_TRUE(plain.options);
  EXPECT_EQ(plain.options->windowWidth, 540);
  EXPECT_EQ(plain.options->windowHeight, 960);
  EXPECT_TRUE(plain.options->screenshotFile.empty());
  EXPECT_DOUBLE_EQ(plain.options->screenshotAt, 0.0);
}

TEST(WindowOptions, MalformedOrContradictoryOptionsNameTheOption) {
  struct Case {
    std::vector<std::string> args;
    // The option the error must mention. In a conflict it is the one that clashes with --headless,
    // not the first one given.
    std::string named;
  };
  const std::vector<Case> bad = {
      {{"--window", "540"}, "--window"},
      {{"--window", "540x"}, "--window"},
      {{"--window", "x960"}, "--window"},
      {{"--window", "8x960"}, "--window"},
      {{"--window", "540x960x2"}, "--window"},
      {{"--window", "-540x960"}, "--window"},
      {{"--window"}, "--window"},
      {{"--screenshot"}, "--screenshot"},
      {{"--screenshot", "a.png", "--at", "-1"}, "--at"},
      {{"--screenshot", "a.png", "--at", "nan"}, "--at"},
      {{"--at", "2"}, "--at"},  // a time without a screenshot
      {{"--headless", "--screenshot", "a.png"}, "--screenshot"},
      {{"--headless", "--window", "540x960"}, "--window"},
      {{"--render-scale", "0.6"}, "--render-scale"},  // between the steps
      {{"--render-scale", "2"}, "--render-scale"},
      {{"--render-scale", "Auto"}, "--render-scale"},
      {{"--render-scale"}, "--render-scale"},
      {{"--headless", "--render-scale", "0.5"}, "--render-scale"},  // headless draws nothing
  };
  for (const Case& c : bad) {
    auto r = ParseCommandLine(c.args);
    // Each row needs at least one argument, since args[0] is read unchecked; the second is guarded
    // for rows such as a lone "--window".
    EXPECT_FALSE(r.options) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
  }
}

TEST(WindowOptions, RenderScaleIsAutoUnlessFixed) {
  EXPECT_EQ(ParseCommandLine({}).options->renderScale, 0.0f);
  // 0 stands for auto. The fixed scales are exact in binary, so plain equality is enough.
  for (const auto& [text, scale] : {std::pair{"auto", 0.0f}, {"1", 1.0f}, {"0.75", 0.75f}, {"0.5", 0.5f}}) {
    const auto r = ParseCommandLine({"--render-scale", text});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->renderScale, scale) << text;
  }
}

TEST(WindowOptions, HeadlessCommandDropsTheWindowAndAddsTheBotWhenNotAsked) {
  const struct {
    std::vector<std::string> args;
    // The expected line puts --headless and --autoplay first; an --autoplay=0.5 already given
    // keeps its value and is not doubled. Quoting keeps the shell from splitting "my games" or
    // expanding $HOME, and an apostrophe closes the quotes, stands in double quotes, then reopens
    // them.
    std::string command;
  } cases[] = {
      {{"--window", "600x800", "--seed", "3"}, "./play --headless --autoplay --seed 3"},
      {{"--window=600x800", "--autoplay=0.5", "--render-scale", "0.5", "--no-intro"},
       "./play --headless --autoplay=0.5 --no-intro"},
      {{"--render-scale=auto", "--games", "2"}, "./play --headless --autoplay --games 2"},
      {{"--data-dir", "my games", "--trace", "it's"},
       "./play --headless --autoplay --data-dir 'my games' --trace 'it'\"'\"'s'"},
      {{"--data-dir", "$HOME"}, "./play --headless --autoplay --data-dir '$HOME'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeadlessCommand("./play", c.args), c.command);
    ASSERT_TRUE(ParseCommandLine(c.args).options) << c.command;  // a window's command to begin with
  }
  // Every window option at once: what is left is a headless command the game takes.
  const std::string command =
      HeadlessCommand("p", {"--window", "600x800", "--render-scale", "1", "--no-intro", "--seed", "4"});
  std::vector<std::string> words;
  // Starting at the first space skips the program name: for "p --headless ..." at is 1 and next is
  // 12, giving the 10 characters from 2. After the last word next is npos, and substr clamps the
  // huge count to the end. Quoted spaces would be split, so the arguments above have none.
  for (size_t at = command.find(' '); at != std::string::npos;) {
    const size_t next = command.find(' ', at + 1);
    words.push_back(command.substr(at + 1, next - at - 1));
    at = next;
  }
  const ParseResult parsed = ParseCommandLine(words);
  EXPECT_TRUE(parsed.options) << command << ": " << parsed.error;
}

}  // namespace
}  // namespace pebble
