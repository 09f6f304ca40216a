/*
 * Feeds made-up frame times to the frame statistics and compares the results with figures worked
 * out by hand. One fixed run of a hundred frames serves both the summary test and the output test,
 * so the trace lines and the printed text are held to the same numbers. Further tests cover heap
 * growth over two million frames and the error of the quantiles on random figures. The last one
 * runs the engine itself and checks that counting starts only once it is enabled.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/time/FrameStats.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

// 100 frames of 5.5 ms paced to 10 ms, but one with 12 ms of logic and one with 20 ms of drawing; the gaps count as
// waiting, and the last frame has none to count.
FrameStats HundredFrames() {
  FrameStats stats;
  double start = 0;
  for (int i = 0; i < 100; ++i) {
    // Frame 40 works 12 + 3 + 0.5 = 15.5 ms and frame 70 works 2 + 20 + 0.5 = 22.5 ms, so both
    // overrun the 10 ms pace and leave no gap.
    const double logic = i == 40 ? 0.012 : 0.002;
    const double drawing = i == 70 ? 0.020 : 0.003;
    stats.AddFrame(start, logic, drawing, 0.0005);
    start += std::max(0.010, logic + drawing + 0.0005);
  }
  return stats;
}

TEST(FrameStatsTest, SummaryReadsTheWallClockSplitIntoItsParts) {
  const FrameStats::Summary s = HundredFrames().Summarize();
  EXPECT_EQ(s.frames, 100u);
  EXPECT_NEAR(s.frame.median, 10.0, 1e-6) << "a paced frame runs start to start";
  EXPECT_NEAR(s.frame.max, 22.5, 1e-6);
  EXPECT_NEAR(s.frame.p99, 15.5, 1e-6) << "the second slowest of 100";
  EXPECT_NEAR(s.logic.median, 2.0, 1e-6);
  EXPECT_NEAR(s.logic.max, 12.0, 1e-6);
  EXPECT_NEAR(s.drawing.max, 20.0, 1e-6);
  // 0.5 ms of reported waiting plus the 4.5 ms gap that 5.5 ms of work leaves in a 10 ms frame.
  EXPECT_NEAR(s.waiting.median, 5.0, 1e-6) << "the pause until the next frame is waiting";
  EXPECT_NEAR(s.waiting.max, 5.0, 1e-6);
  EXPECT_EQ(s.over16ms, 1u);
  // The last frame alone stays below the limit: with no next start it counts its bare 5.5 ms.
  EXPECT_EQ(s.over8ms, 99u);
  ASSERT_EQ(s.slow.size(), 1u);
  EXPECT_NEAR(s.slow[0].atSeconds, 0.7055, 1e-6)
      << "the one with 20 ms of drawing, after 69 frames of 10 ms and one of 15.5";
  EXPECT_NEAR(s.slow[0].ms, 22.5, 1e-6);
  EXPECT_NEAR(s.slow[0].drawingMs, 20.0, 1e-6) << "where the hitch went";
  EXPECT_NEAR(s.slow[0].logicMs + s.slow[0].drawingMs + s.slow[0].waitingMs, 22.5, 1e-6);
  EXPECT_EQ(FrameStats().Summarize().frames, 0u);
}

TEST(FrameStatsTest, TraceEventCarriesTheSameFigures) {
  std::vector<std::string> lines;
  Trace::SetListener([&](std::string_view pLine) { lines.emplace_back(pLine); });
  FrameStats::EmitTrace(HundredFrames().Summarize());
  // The listener writes to a local vector, so it must be gone before the test returns.
  Trace::SetListener(nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("\"event\":\"slow_frame\",\"at_s\":0.7055,\"frame_ms\":22.5,"), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[1].find("\"drawing_ms\":20,"), std::string::npos) << lines[1];
  const std::string& line = lines[0];
  for (const char* field : {"\"event\":\"stats\"", "\"frames\":100,", "\"over_16_7_ms\":1,", "\"over_8_3_ms\":99,"}) {
    EXPECT_NE(line.find(field), std::string::npos) << field << " in " << line;
  }
  const auto number = [&](const std::string& pKey) {
    const size_t at = line.find("\"" + pKey + "\":");
    // A missing key gives -1, which fails each comparison below. The 3 skips the two quotes and
    // the colon.
    return at == std::string::npos ? -1.0 : std::strtod(line.c_str() + at + pKey.size() + 3, nullptr);
  };
  EXPECT_NEAR(number("frame_median_ms"), 10.0, 1e-6);
  EXPECT_NEAR(number("frame_p99_ms"), 15.5, 1e-6);
  EXPECT_NEAR(number("logic_max_ms"), 12.0, 1e-6);
  EXPECT_NEAR(number("drawing_max_ms"), 20.0, 1e-6);
  EXPECT_NEAR(number("waiting_median_ms"), 5.0, 1e-6);
  const std::string text = FrameStats::Format(HundredFrames().Summarize());
  EXPECT_NE(text.find("frames over 16.7 ms: 1, over 8.3 ms: 99"), std::string::npos) << text;
  EXPECT_NE(text.find("(s after the first frame: ms): 0.71: 22.5\n"), std::string::npos) << text;
}

size_t HeapInUse() {
  // Large blocks may be mapped separately and are then counted in hblkhd, so both figures are
  // needed to see the growth.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A run of any length keeps the same few hundred kilobytes, and its figures stay the ones a short run gives.
TEST(FrameStatsTest, MemoryStaysBoundedHoweverLongTheRun) {
  FrameStats stats;
  double start = 0;
  const auto add = [&](int pFrames) {
    for (int i = 0; i < pFrames; ++i) {
      const double drawing = i % 50 == 0 ? 0.012 : 0.003;  // every fiftieth frame draws for 12 ms
      stats.AddFrame(start, 0.002, drawing, 0.0);
      start += std::max(0.010, 0.002 + drawing);
    }
  };
  // These frames let the statistics make their first allocations, so that the measurement sees
  // growth and not setup.
  add(1000);
  const size_t before = HeapInUse();
  if (before == 0) GTEST_SKIP() << "no heap figures from this allocator";
  add(2'000'000);  // nine hours at 60 Hz: 64 MB as a list of frames
  // The sizes are unsigned: if the heap has shrunk, the smaller value is subtracted and the growth
  // is 0 instead of a huge wrapped number.
  const size_t grown = HeapInUse() - std::min(HeapInUse(), before);
  EXPECT_LT(grown, 64u << 10) << "bytes grown over two million frames";
  const FrameStats::Summary s = stats.Summarize();
  EXPECT_EQ(s.frames, 2'001'000u);
  EXPECT_NEAR(s.frame.median, 10.0, 1e-9);
  // 40,020 of the 2,001,000 frames are slow, twice the 20,010 that lie above the 99 % rank, so
  // that rank falls among them.
  EXPECT_NEAR(s.frame.p99, 14.0, 1e-9) << "2 % of frames take 14 ms";
  EXPECT_NEAR(s.frame.max, 14.0, 1e-9);
  EXPECT_NEAR(s.drawing.median, 3.0, 1e-9);
  EXPECT_EQ(s.over8ms, s.frames - 1) << "every paced frame; the last has no pause after it";
  EXPECT_EQ(s.over16ms, 0u);
}

// Figures that are all different: each quantile within 0.3 % of the frame at its rank, the maximum exact.
TEST(FrameStatsTest, SpreadFiguresStayWithinTheirBucketOfTheTrueRank) {
  std::mt19937 random(7);
  std::lognormal_distribution<double> ms(1.5, 0.8);
  FrameStats::Distribution d;
  std::vector<double> all;
  for (int i = 0; i < 20001; ++i) {
    all.push_back(ms(random));
    d.Add(all.back());
  }
  std::sort(all.begin(), all.end());
  const FrameStats::Part part = d.Describe();
  // Index 10000 is the exact middle of 20,001 sorted figures, with 10,000 on either side.
  EXPECT_NEAR(part.median, all[10000], all[10000] * 0.003);
  EXPECT_NEAR(part.p99, all[19800], all[19800] * 0.003) << "nearest rank: the 19,801st of 20,001";
  EXPECT_EQ(part.max, all.back());
  const FrameStats::Part none = FrameStats::Distribution().Describe();
  EXPECT_EQ(none.median + none.p99 + none.max, 0.0);
}

class EngineStatsTest : public test::EngineFixture {};

TEST_F(EngineStatsTest, EveryFrameIsTimedOnceEnabled) {
  Step(3);
  EXPECT_EQ(engine->frameStats(), nullptr);
  engine->EnableFrameStats();
  Step(30);
  ASSERT_NE(engine->frameStats(), nullptr);
  const FrameStats::Summary s = engine->frameStats()->Summarize();
  // The three frames stepped before the switch must not be counted, or this would be 33.
  EXPECT_EQ(s.frames, 30u);
  EXPECT_GT(s.logic.max, 0.0);
}

}  // namespace
}  // namespace pebble
