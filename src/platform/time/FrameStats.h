// Frame times of a run on the wall clock, split into game logic, drawing and waiting, summarised at the end.
//
// The engine fills it when asked (Engine::EnableFrameStats): each frame's logic (everything but rendering), its
// drawing (the renderer's calls until the GPU is done) and its waiting (presenting, and the pause before the next
// frame begins). A frame's time runs from its start to the next frame's start; the last frame has no successor, so
// its waiting is what the backend reported. Game time never reads this clock.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pebble {

class FrameStats {
 public:
  struct Part {
    double median = 0, p99 = 0, max = 0;  // milliseconds
  };
  struct Summary {
    size_t frames = 0;
    Part frame, logic, drawing, waiting;
    size_t over16ms = 0;  // frames longer than 16.7 ms (a missed 60 Hz refresh)
    size_t over8ms = 0;   // longer than 8.3 ms (a missed 120 Hz refresh)
    // The first kSlowListed frames over 16.7 ms: when each began (seconds after the first frame) and its length.
    struct Slow {
      double atSeconds, ms;
    };
    std::vector<Slow> slow;
  };
  static constexpr size_t kSlowListed = 20;

  // pStart: wall seconds at the frame's start; the parts in seconds.
  void AddFrame(double pStart, double pLogic, double pDrawing, double pWaiting);
  Summary Summarize() const;
  size_t FrameCount() const { return _Frames.size(); }

  // "frames 1234: median 1.20 ms, p99 ..." lines for the terminal.
  static std::string Format(const Summary& pSummary);
  // The same figures as a "stats" trace event (when a trace is open).
  static void EmitTrace(const Summary& pSummary);

 private:
  struct Frame {
    double start, logic, drawing, waiting;
  };
  std::vector<Frame> _Frames;
};

}  // namespace pebble
