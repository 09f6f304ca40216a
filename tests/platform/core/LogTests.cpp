// What the log prints, where, and from which threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace pebble {
namespace {

std::string ReadText(const std::filesystem::path& pPath) {
  std::ifstream in(pPath);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LogTest, QuietLineKeepsItsLevelInTheFileAndReachesTheTerminalOnlyWhenVerbose) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "pebble-log-quiet.log";
  ASSERT_TRUE(Log::OpenFile(file, nullptr));
  std::vector<LogLevel> heard;
  Log::SetListener([&](LogLevel pLevel, std::string_view) { heard.push_back(pLevel); });
  std::string terminal[2];
  const LogLevel printLevels[2] = {LogLevel::ERROR, LogLevel::INFO};  // a player's run, then --verbose
  for (int i = 0; i < 2; ++i) {
    Log::SetPrintLevel(printLevels[i]);
    testing::internal::CaptureStderr();
    Log::Quiet(LogLevel::ERROR, "PAUSE");
    terminal[i] = testing::internal::GetCapturedStderr();
  }
  Log::SetPrintLevel(LogLevel::INFO);
  Log::SetListener(nullptr);
  Log::CloseFile();
  EXPECT_EQ(terminal[0], "");
  EXPECT_EQ(terminal[1], "[error] PAUSE\n");
  EXPECT_EQ(heard, (std::vector<LogLevel>{LogLevel::ERROR, LogLevel::ERROR}));
  const std::string written = ReadText(file);
  size_t count = 0;
  for (size_t at = written.find("[error] PAUSE\n"); at != std::string::npos;
       at = written.find("[error] PAUSE\n", at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << written;
  std::filesystem::remove(file);
}

// Lines from several threads at once, with a file and a trace listener open: each arrives whole (ThreadSanitizer
// sees the races this guards against; README's ThreadSanitizer run covers it).
TEST(LogTest, LinesFromManyThreadsArriveWholeAndCounted) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "pebble-log-threads.log";
  ASSERT_TRUE(Log::OpenFile(file, nullptr));
  Log::SetPrintLevel(LogLevel::ERROR);
  int heard = 0;  // unguarded on purpose: the log's lock is what keeps it right
  std::vector<std::string> traced;
  Log::SetListener([&](LogLevel, std::string_view) { ++heard; });
  Trace::SetListener([&](std::string_view pLine) { traced.emplace_back(pLine); });
  constexpr int kThreads = 4, kLines = 500;
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  }
  for (std::thread& t : threads) t.join();
  Trace::SetListener(nullptr);
  Log::SetListener(nullptr);
  Log::SetPrintLevel(LogLevel::INFO);
  Log::CloseFile();
  EXPECT_EQ(heard, kThreads * kLines);
  EXPECT_EQ(traced.size(), static_cast<size_t>(kThreads * kLines));
  std::ifstream in(file);
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    ASSERT_NE(line.find("[info] thread "), std::string::npos) << line;
  }
  EXPECT_EQ(lines, kThreads * kLines);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace pebble
