// What --stats costs: a frame counted, and the summary at the end of a run of a million frames (the wait at exit).
#include <benchmark/benchmark.h>

#include "platform/time/FrameStats.h"

namespace pebble {
namespace {

void Fill(FrameStats& pStats, int pFrames) {
  double start = 0;
  for (int i = 0; i < pFrames; ++i) {
    const double logic = 0.001 + 0.0001 * (i % 37);  // spread, so the figures fall in many buckets
    pStats.AddFrame(start, logic, 0.002, 0.0001);
    start += 0.0166;
  }
}

void BM_FrameStatsAddFrame(benchmark::State& pState) {
  FrameStats stats;
  double start = 0;
  for (auto _ : pState) {
    stats.AddFrame(start, 0.001, 0.002, 0.0001);
    start += 0.0166;
  }
}
BENCHMARK(BM_FrameStatsAddFrame);

void BM_FrameStatsSummarizeMillionFrames(benchmark::State& pState) {
  FrameStats stats;
  Fill(stats, 1'000'000);
  for (auto _ : pState) benchmark::DoNotOptimize(stats.Summarize());
}
BENCHMARK(BM_FrameStatsSummarizeMillionFrames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
