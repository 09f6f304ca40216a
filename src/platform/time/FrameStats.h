// Frame times of a run on the wall clock, split into game logic, drawing and waiting, summarised at the end.
//
// The engine fills it when asked (Engine::EnableFrameStats): each frame's logic (everything but rendering), its
// drawing (the renderer's calls until the GPU is done) and its waiting (presenting, and the pause before the next
// frame begins). A frame's time runs from its start to the next frame's start; the last frame has no successor, so
// its waiting is what the backend reported. Game time never reads this clock.
//
// Memory is bounded whatever the run's length: each figure is a Distribution (a histogram), not a list of frames,
// so a week of frames costs what a second does. A new figure is one more Distribution, filled in CountFrame, and
// one more row in kRows (FrameStats.cpp), which the terminal lines and the trace event both read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pebble {

class FrameStats {
 public:
  struct Part {
    double median = 0, p99 = 0, max = 0;  // milliseconds
  };

  // Milliseconds in log-spaced buckets (kBucketsPerOctave to each doubling, from 1 us to over a minute), each
  // keeping its count and the sum of its values. A quantile is the mean of the bucket its rank falls in: within
  // 0.3 % of the frame at that rank, and exact where a bucket's frames agree (paced frames do). The p99 is the
  // nearest rank (of 100 frames, the second slowest), the median of an even count the mean of the middle two, the
  // maximum exact.
  class Distribution {
   public:
    static constexpr int kBucketsPerOctave = 256;
    static constexpr int kOctaves = 26;  // 1 us << 26: 67 s; longer frames share the last bucket

    Distribution();
    void Add(double pMs);
    Part Describe() const;
    uint64_t count() const { return _Count; }

   private:
    double AtRank(uint64_t pRank) const;  // 1-based
    std::vector<uint64_t> _Counts;
    std::vector<double> _Sums;
    uint64_t _Count = 0;
    double _Max = 0;
  };

  struct Summary {
    size_t frames = 0;
    Part frame, logic, drawing, waiting;
    size_t over16ms = 0;  // frames longer than 16.7 ms (a missed 60 Hz refresh)
    size_t over8ms = 0;   // longer than 8.3 ms (a missed 120 Hz refresh)
    // The first kSlowListed frames over 16.7 ms: when each began (seconds after the first frame), its length and
    // its parts (milliseconds), which say where a hitch went.
    struct Slow {
      double atSeconds, ms;
      double logicMs = 0, drawingMs = 0, waitingMs = 0;
    };
    std::vector<Slow> slow;
  };
  static constexpr size_t kSlowListed = 20;

  // pStart: wall seconds at the frame's start; the parts in seconds.
  void AddFrame(double pStart, double pLogic, double pDrawing, double pWaiting);
  Summary Summarize() const;
  size_t FrameCount() const { return _Frames; }

  // "frames 1234: median 1.20 ms, p99 ..." lines for the terminal.
  static std::string Format(const Summary& pSummary);
  // The same figures as a "stats" trace event (when a trace is open).
  static void EmitTrace(const Summary& pSummary);

 private:
  struct Frame {
    double start, logic, drawing, waiting;
  };
  // Folds in a frame whose waiting is final.
  void CountFrame(const Frame& pFrame);

  std::optional<Frame> _Last;  // counted once the next frame starts (its waiting may still grow) or at the summary
  double _FirstStart = 0;
  size_t _Frames = 0;
  Distribution _Frame, _Logic, _Drawing, _Waiting;
  size_t _Over16ms = 0, _Over8ms = 0;
  std::vector<Summary::Slow> _Slow;
};

}  // namespace pebble
