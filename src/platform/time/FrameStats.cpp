/*
 * Collects each frame's start and its three parts in seconds, then turns them into millisecond
 * figures at the end of a run. AddFrame() must be called in frame order, because each call also
 * completes the waiting time of the frame before it. Summarize() leaves the recorded frames
 * unchanged, and its Summary feeds both the text of Format() and the events of EmitTrace().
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

// Nearest rank: the p99 of 100 frames is the second slowest, a frame that happened, never an interpolation.
FrameStats::Part Describe(std::vector<double> pMs) {
  FrameStats::Part part;
  if (pMs.empty()) return part;
  std::sort(pMs.begin(), pMs.end());
  const size_t n = pMs.size();
  // With an even count the two middle values are averaged: 1, 2, 3, 4 gives 2.5.
  part.median = (n % 2) ? pMs[n / 2] : (pMs[n / 2 - 1] + pMs[n / 2]) / 2.0;
  // For 100 frames the rank is 99, which is index 98. Below 100 frames the rank equals the count,
  // so p99 is the same as max.
  const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
  part.p99 = pMs[std::max<size_t>(rank, 1) - 1];
  part.max = pMs.back();
  return part;
}

}  // namespace

void FrameStats::AddFrame(double pStart, double pLogic, double pDrawing, double pWaiting) {
  // The time since the previous frame's start that its parts do not account for was spent waiting for this one.
  if (!_Frames.empty()) {
    Frame& last = _Frames.back();
    // If the last frame began at 10.000 with 0.004 of logic and 0.003 of drawing, and this one
    // begins at 10.016, its waiting becomes 0.009. A larger reported waiting is kept.
    last.waiting = std::max(last.waiting, pStart - last.start - last.logic - last.drawing);
  }
  _Frames.push_back({pStart, pLogic, pDrawing, pWaiting});
}

FrameStats::Summary FrameStats::Summarize() const {
  Summary s;
  s.frames = _Frames.size();
  std::vector<double> frame, logic, drawing, waiting;
  for (const Frame& f : _Frames) {
    const double total = (f.logic + f.drawing + f.waiting) * 1000.0;
    frame.push_back(total);
    logic.push_back(f.logic * 1000.0);
    drawing.push_back(f.drawing * 1000.0);
    waiting.push_back(f.waiting * 1000.0);
    // The counter rises for every slow frame, but only the first kSlowListed are stored, so
    // over16ms can exceed the length of slow.
    if (total > k60HzMs && s.over16ms++ < kSlowListed) s.slow.push_back({f.start - _Frames.front().start, total});
    s.over8ms += total > k120HzMs;
  }
  // Each part is ranked on its own, so the four medians may come from different frames and need
  // not add up.
  s.frame = Describe(std::move(frame));
  s.logic = Describe(std::move(logic));
  s.drawing = Describe(std::move(drawing));
  s.waiting = Describe(std::move(waiting));
  return s;
}

std::string FrameStats::Format(const Summary& pSummary) {
  char line[200];
  std::string out;
  std::snprintf(line, sizeof line, "frame times of %zu frames (ms)   median      p99      max\n", pSummary.frames);
  out += line;
  const auto row = [&](const char* pName, const Part& pPart) {
    std::snprintf(line, sizeof line, "  %-28s %8.3f %8.3f %8.3f\n", pName, pPart.median, pPart.p99, pPart.max);
    out += line;
  };
  row("whole frame", pSummary.frame);
  row("game logic", pSummary.logic);
  row("drawing", pSummary.drawing);
  row("waiting", pSummary.waiting);
  std::snprintf(line, sizeof line, "  frames over 16.7 ms: %zu, over 8.3 ms: %zu\n", pSummary.over16ms,
                pSummary.over8ms);
  out += line;
  if (!pSummary.slow.empty()) {
    out += "  over 16.7 ms (s after the first frame: ms):";
    for (const Summary::Slow& slow : pSummary.slow) {
      std::snprintf(line, sizeof line, " %.2f: %.1f", slow.atSeconds, slow.ms);
      out += line;
    }
    // The dots show a cut list: 25 slow frames print 20 entries and then the dots.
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
  // Builds names such as frame_median_ms and logic_p99_ms from the part's prefix.
  const auto part = [&](const char* pName, const Part& pPart) {
    const std::string name(pName);
    event.Num(name + "_median_ms", pPart.median).Num(name + "_p99_ms", pPart.p99).Num(name + "_max_ms", pPart.max);
  };
  part("frame", pSummary.frame);
  part("logic", pSummary.logic);
  part("drawing", pSummary.drawing);
  part("waiting", pSummary.waiting);
  event.Emit();
  for (const Summary::Slow& slow : pSummary.slow) {
    Trace::Event("slow_frame").Num("at_s", slow.atSeconds).Num("frame_ms", slow.ms).Emit();
  }
}

}  // namespace pebble
