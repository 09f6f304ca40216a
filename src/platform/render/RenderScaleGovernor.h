// Chooses the scale at which the world is drawn so that each frame's drawing fits the display's interval.
//
// A backend feeds it every drawn frame's cost (what the drawing took, on the GPU where the driver can time it, else
// on the frame thread and in the driver until it was done) and its length, and draws the next frame at scale().
// It lowers the scale quickly once frames come near the budget (80 % of the interval) and raises it slowly, one
// step after a long run of frames with room for it; a raise that has to be taken back makes the next raise wait
// four times as long, so the scale never swings between two steps. Pure arithmetic: no clock, no GPU, no allocation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pebble {

class RenderScaleGovernor {
 public:
  // The world's scale a side, sharpest first.
  static constexpr std::array<float, 5> kScales{1.0f, 0.875f, 0.75f, 0.625f, 0.5f};
  static constexpr size_t kLevels = kScales.size();
  static constexpr double kBudgetShare = 0.8;  // of the display's interval
  // Frames drawn right after a change are not judged: a new target is allocated and its pass warmed in them.
  static constexpr int kSettleFrames = 3;
  // Lowering: two of the last three judged frames over the budget (one slow frame alone is a hitch, not a trend).
  static constexpr int kLowerWindow = 3;
  static constexpr int kLowerCount = 2;
  // Raising: this many frames in a row whose cost, grown by the next step's pixels, would still fit kRaiseShare
  // of the budget; four times as many each time a raise is taken back, up to kMaxRaiseFrames.
  static constexpr int kRaiseFrames = 120;
  static constexpr int kMaxRaiseFrames = 60 * 600;
  static constexpr double kRaiseShare = 0.85;
  // A raise taken back within this many frames counts as a swing.
  static constexpr int kSwingFrames = 600;
  // The share of a frame's cost taken as independent of the world's pixels (the interface, the submitting) when a
  // lower step is picked: a slow frame may drop several steps at once to what should fit.
  static constexpr double kFixedShare = 0.3;
  static constexpr double kLowerTarget = 0.85;  // of the budget, for the step picked
  // A step down must pay: stretching a smaller world over the screen is a pass over every pixel of its own, so on a
  // machine where that pass costs what the pixels saved, the step down is taken back once its first frames cost
  // over this share of the frames that caused it, and no step down is tried again for kNoGainFrames, four times
  // as long each time, up to kMaxRaiseFrames, unless frames grow kHeavier times as costly meanwhile (a storm).
  static constexpr double kGainShare = 0.9;
  static constexpr int kNoGainFrames = 600;
  static constexpr double kHeavier = 1.25;

  explicit RenderScaleGovernor(double pIntervalSeconds = 1.0 / 60.0);

  // The display's interval (its refresh); the budget follows.
  void SetInterval(double pSeconds);
  double budgetSeconds() const { return _Budget; }
  // A fixed scale (from the command line, or "sharp"): the level nearest pScale, never changed and not counted as a
  // change. Free: the governor decides again, from the level it is at.
  void Fix(float pScale);
  void Free() { _Fixed = false; }
  bool fixed() const { return _Fixed; }

  // One drawn frame: pCost what its drawing took, pLength the wall time it stood on screen (start to next start),
  // both in seconds. True when the next frame is to be drawn at another scale.
  bool AddFrame(double pCost, double pLength);

  // Whether a frame of this cost comes near enough the budget that the backend should get ready to draw the world
  // smaller (a software rasterizer compiles its programs again for the smaller target, and holds them): machines
  // that never come near it pay nothing for the mechanism.
  static constexpr double kReadyShare = 0.6;
  bool NearBudget(double pCost) const { return !_Fixed && pCost > kReadyShare * _Budget; }

  size_t level() const { return _Level; }
  float scale() const { return kScales[_Level]; }
  static size_t NearestLevel(float pScale);

  // For --stats: the time spent at each level, the frames drawn there and the number of changes.
  struct Tally {
    std::array<double, kLevels> seconds{};
    std::array<uint64_t, kLevels> frames{};
    uint64_t changes = 0;
  };
  const Tally& tally() const { return _Tally; }
  // "world scale: 1 for 281.4 s (16884 frames), 0.75 for 18.6 s (1116 frames); 3 changes" for the terminal.
  static std::string Format(const Tally& pTally);
  // The same as a "render_scales" trace event (when a trace is open): `changes`, and `scales`, `seconds` and
  // `frames` as arrays, sharpest first.
  static void EmitTrace(const Tally& pTally);
  // The "render_scale" trace event of a change: the new scale and the frame time that caused it.
  static void TraceChange(float pScale, double pFrameSeconds);

 private:
  void MoveTo(size_t pLevel);

  double _Budget;
  bool _Fixed = false;
  size_t _Level = 0;
  int _Settle = 0;
  // The costs of the last kLowerWindow judged frames, oldest overwritten first.
  std::array<double, kLowerWindow> _Recent{};
  int _Judged = 0;
  int _RoomFor = 0;  // judged frames in a row with room for the next step up
  int _RaiseFrames = kRaiseFrames;
  uint64_t _Frames = 0;
  uint64_t _RaisedAt = 0;  // frame of the last raise, 0 for none
  // The step down on trial: the level it left and the cost that caused it; kLevels for none.
  size_t _TrialFrom = kLevels;
  double _TrialCost = 0;
  uint64_t _LowerAfter = 0;  // no step down before this frame, unless frames grow heavier than _NoGainCost
  double _NoGainCost = 0;
  int _NoGainFrames = kNoGainFrames;
  Tally _Tally;
};

}  // namespace pebble
