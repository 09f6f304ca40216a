/*
 * Turns each frame's start and part lengths into histograms, then into medians, 99th percentiles
 * and maxima for text and trace output. AddFrame holds the newest frame in _Last until the next
 * one starts, because only then is its full waiting known, and passes it to CountFrame, which
 * fills the four distributions and the slow-frame tallies. Summarize reads these without changing
 * them, and Format and EmitTrace work from the resulting Summary alone, walking kRows. Input is in
 * seconds, the figures are in milliseconds.
 */
#include "platform/time/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Trace.h"

namespace pebble {

namespace {

constexpr double k60HzMs = 1000.0 / 60.0;
constexpr double k120HzMs = 1000.0 / 120.0;
// 256 * 26 buckets for the octaves, plus bucket 0 below the range and one at the end for what lies
// above it: 6658.
constexpr size_t kBuckets =
    size_t{FrameStats::Distribution::kBucketsPerOctave} * FrameStats::Distribution::kOctaves + 2;

// Bucket 0 holds everything under 1 us (and zero); bucket 1 + k holds [2^(k/B), 2^((k+1)/B)) us.
size_t BucketOf(double pMs) {
  const double us = pMs * 1000.0;
  // The negated test also sends NaN to bucket 0, before it can reach the integer cast below. For
  // 16.667 ms, log2(16667) * 256 is about 3590.3, so the value lands in bucket 3591.
  if (!(us >= 1.0)) return 0;
  const double at = std::floor(std::log2(us) * FrameStats::Distribution::kBucketsPerOctave);
  return std::min(static_cast<size_t>(at) + 1, kBuckets - 1);
}

// The summary's rows: the terminal's lines and the trace's fields, in order.
struct Row {
  const char* label;  // on the terminal
  const char* field;  // in the trace event
  FrameStats::Part FrameStats::Summary::*part;
};
constexpr Row kRows[] = {
    {"whole frame", "frame", &FrameStats::Summary::frame},
    {"game logic", "logic", &FrameStats::Summary::logic},
    {"drawing", "drawing", &FrameStats::Summary::drawing},
    {"waiting", "waiting", &FrameStats::Summary::waiting},
};

}  // namespace

FrameStats::Distribution::Distribution() : _Counts(kBuckets, 0), _Sums(kBuckets, 0.0) {}

void FrameStats::Distribution::Add(double pMs) {
  const size_t bucket = BucketOf(pMs);
  ++_Counts[bucket];
  _Sums[bucket] += pMs;
  _Max = _Count++ == 0 ? pMs : std::max(_Max, pMs);
}

// Walks the buckets upward until their running count reaches the rank. The rank must be at least
// 1: then the bucket that reaches it holds a value, whereas rank 0 would stop at bucket 0 even
// when that is empty and divide by zero.
double FrameStats::Distribution::AtRank(uint64_t pRank) const {
  uint64_t seen = 0;
  for (size_t i = 0; i < kBuckets; ++i) {
    seen += _Counts[i];
    if (seen >= pRank) return _Sums[i] / static_cast<double>(_Counts[i]);
  }
  return _Max;
}

FrameStats::Part FrameStats::Distribution::Describe() const {
  Part part;
  if (_Count == 0) return part;
  const uint64_t n = _Count;
  part.median = (n % 2) ? AtRank(n / 2 + 1) : (AtRank(n / 2) + AtRank(n / 2 + 1)) / 2.0;
  // Below 100 values this is the last rank: 20 values give ceil(19.8) = 20, so the p99 comes from
  // the slowest value's bucket.
  const auto rank = static_cast<uint64_t>(std::ceil(0.99 * static_cast<double>(n)));
  part.p99 = AtRank(std::max<uint64_t>(rank, 1));
  part.max = _Max;
  return part;
}

void FrameStats::AddFrame(double pStart, double pLogic, double pDrawing, double pWaiting) {
  if (_Last) {
    // The time since the previous frame's start that its parts do not account for was spent waiting for this one.
    Frame& last = *_Last;
    // A frame starting at 10.000 with 0.004 of logic and 0.006 of drawing, followed by one at
    // 10.020, waited 0.010. A larger reported waiting is kept.
    last.waiting = std::max(last.waiting, pStart - last.start - last.logic - last.drawing);
    CountFrame(last);
  } else {
    _FirstStart = pStart;
  }
  _Last = Frame{pStart, pLogic, pDrawing, pWaiting};
}

void FrameStats::CountFrame(const Frame& pFrame) {
  const double total = (pFrame.logic + pFrame.drawing + pFrame.waiting) * 1000.0;
  ++_Frames;
  _Frame.Add(total);
  _Logic.Add(pFrame.logic * 1000.0);
  _Drawing.Add(pFrame.drawing * 1000.0);
  _Waiting.Add(pFrame.waiting * 1000.0);
  // The increment runs only for frames over the limit and goes on after the list is full, so
  // Format can tell from the difference that frames were left out.
  if (total > k60HzMs && _Over16ms++ < kSlowListed) {
    _Slow.push_back(
        {pFrame.start - _FirstStart, total, pFrame.logic * 1000.0, pFrame.drawing * 1000.0, pFrame.waiting * 1000.0});
  }
  _Over8ms += total > k120HzMs;
}

FrameStats::Summary FrameStats::Summarize() const {
  // Counting the held frame on a copy means a summary taken mid-run does not count it twice.
  FrameStats settled = *this;  // the last frame counts with the waiting it has
  if (settled._Last) settled.CountFrame(*settled._Last);
  Summary s;
  s.frames = settled._Frames;
  s.frame = settled._Frame.Describe();
  s.logic = settled._Logic.Describe();
  s.drawing = settled._Drawing.Describe();
  s.waiting = settled._Waiting.Describe();
  s.over16ms = settled._Over16ms;
  s.over8ms = settled._Over8ms;
  s.slow = std::move(settled._Slow);
  return s;
}

std::string FrameStats::Format(const Summary& pSummary) {
  char line[200];
  std::string out;
  std::snprintf(line, sizeof line, "frame times of %zu frames (ms)   median      p99      max\n", pSummary.frames);
  out += line;
  for (const Row& row : kRows) {
    const Part& part = pSummary.*row.part;
    std::snprintf(line, sizeof line, "  %-28s %8.3f %8.3f %8.3f\n", row.label, part.median, part.p99, part.max);
    out += line;
  }
  std::snprintf(line, sizeof line, "  frames over 16.7 ms: %zu, over 8.3 ms: %zu\n", pSummary.over16ms,
                pSummary.over8ms);
  out += line;
  if (!pSummary.slow.empty()) {
    out += "  over 16.7 ms (s after the first frame: ms):";
    for (const Summary::Slow& slow : pSummary.slow) {
      std::snprintf(line, sizeof line, " %.2f: %.1f", slow.atSeconds, slow.ms);
      out += line;
    }
    out += pSummary.slow.size() < pSummary.over16ms ? " ...\n" : "\n";
  }
  return out;
}

void FrameStats::EmitTrace(const Summary& pSummary) {
  if (!Trace::Enabled()) return;
  Trace::Builder event = Trace::Event("stats");
  event.Int("frames", static_cast<int64_t>(pSummary.frames))
      .Int("over_16_7_ms", static_cast<int64_t>(pSummary.over16ms))
      .Int("over_8_3_ms", static_cast<int64_t>(pSummary.over8ms));
  for (const Row& row : kRows) {
    const Part& part = pSummary.*row.part;
    const std::string name(row.field);
    event.Num(name + "_median_ms", part.median).Num(name + "_p99_ms", part.p99).Num(name + "_max_ms", part.max);
  }
  event.Emit();
  // At most kSlowListed events, since CountFrame capped the list.
  for (const Summary::Slow& slow : pSummary.slow) {
    Trace::Event("slow_frame")
        .Num("at_s", slow.atSeconds)
        .Num("frame_ms", slow.ms)
        .Num("logic_ms", slow.logicMs)
        .Num("drawing_ms", slow.drawingMs)
        .Num("waiting_ms", slow.waitingMs)
        .Emit();
  }
}

}  // namespace pebble
