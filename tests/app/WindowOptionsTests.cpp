#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace pebble {
namespace {

TEST(WindowOptions, SizeScreenshotAndTimeParse) {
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
    EXPECT_FALSE(r.options) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
  }
}

TEST(WindowOptions, RenderScaleIsAutoUnlessFixed) {
  EXPECT_EQ(ParseCommandLine({}).options->renderScale, 0.0f);
  for (const auto& [text, scale] : {std::pair{"auto", 0.0f}, {"1", 1.0f}, {"0.75", 0.75f}, {"0.5", 0.5f}}) {
    const auto r = ParseCommandLine({"--render-scale", text});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->renderScale, scale) << text;
  }
}

}  // namespace
}  // namespace pebble
