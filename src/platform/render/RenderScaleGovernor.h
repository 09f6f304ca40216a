// Chooses the scale at which the world is drawn so that each frame's drawing fits the display's interval.
//
// A backend feeds it every drawn frame's cost (what the drawing took, on the GPU where the driver can time it, else
// on the frame thread and in the driver until it was done) and its length, and draws the next frame at scale().
// It lowers the scale quickly once frames come near the budget (80 % of the interval) and raises it slowly, one
// step after a long run of frames with room for it; a raise that has to be taken back makes the next raise wait
// four times as long, so the scale never swings between two steps. Pure arithmetic: no clock, no GPU, no allocation.
#pragma once

#include <algorithm>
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
  // over this share of the frames that caused it. From above the floor, the next step down goes at once to the
  // floor unfiltered (the first of the effects' steps below); once a step from there did not pay either, no step down
  // is tried again for kNoGainFrames, four times as long each time, up to kMaxRaiseFrames, unless frames grow kHeavier
  // times as costly meanwhile (a storm).
  static constexpr double kGainShare = 0.9;
  static constexpr int kNoGainFrames = 600;
  static constexpr double kHeavier = 1.25;

  // Past the scale's floor, the effects' budget, cheapest loss first: the world stretched over the screen without
  // filtering (each texel copied to whole pixels, half that pass's cost), then only a share of the weather's
  // particles drawn. Each is a step of its own, judged, taken back and raised like the scale's steps; the scale
  // rises again only once the effects are whole.
  struct Effects {
    float particles = 1.0f;  // the share of budgeted particles drawn
    bool filtered = true;    // the stretched world is filtered
    bool operator==(const Effects&) const = default;
  };
  static constexpr std::array<Effects, 3> kEffects{{{1.0f, true}, {1.0f, false}, {0.4f, false}}};
  static constexpr size_t kEffectLevels = kEffects.size();
  // What an effects step is taken to leave of the floor's cost, for picking how far to go down and for a raise
  // (measured on a software rasterizer at 1080 x 1920: the storm 0.84 and 0.75, calm frames 0.8 and no less).
  static constexpr std::array<double, kEffectLevels> kEffectsLoad{1.0, 0.82, 0.74};
  // An effects step saves less than a scale step, and pays with less: it is kept when this much cheaper.
  static constexpr double kEffectsGainShare = 0.95;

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

  size_t level() const { return std::min(_Rung, kLevels - 1); }
  float scale() const { return kScales[level()]; }
  static size_t NearestLevel(float pScale);
  size_t effectsLevel() const { return _Rung < kLevels ? 0 : _Rung - (kLevels - 1); }
  const Effects& effects() const { return kEffects[effectsLevel()]; }
  // What the last change AddFrame reported moved: the scale, the effects, or (a step from above the floor to the
  // floor unfiltered) both.
  bool scaleChanged() const { return _ScaleChanged; }
  bool effectsChanged() const { return _EffectsChanged; }

  // For --stats: the time spent at each level, the frames drawn there and the number of changes; the same for the
  // effects' levels.
  struct Tally {
    std::array<double, kLevels> seconds{};
    std::array<uint64_t, kLevels> frames{};
    uint64_t changes = 0;
    std::array<double, kEffectLevels> effectSeconds{};
    std::array<uint64_t, kEffectLevels> effectFrames{};
    uint64_t effectChanges = 0;
  };
  const Tally& tally() const { return _Tally; }
  // "world scale: 1 for 281.4 s (16884 frames), 0.75 for 18.6 s (1116 frames); 3 changes" for the terminal, and
  // "effects: whole for 290.1 s (17406 frames), unfiltered for 9.9 s (594 frames); 2 changes" on a line of its own.
  static std::string Format(const Tally& pTally);
  // The same as a "render_scales" trace event (when a trace is open): `changes`, and `scales`, `seconds` and
  // `frames` as arrays, sharpest first; and an "effects_shares" event: `changes`, and `particles`, `filtered`,
  // `seconds` and `frames` as arrays, whole first.
  static void EmitTrace(const Tally& pTally);
  // The "render_scale" trace event of a change: the new scale and the frame time that caused it.
  static void TraceChange(float pScale, double pFrameSeconds);
  // The "effects_share" trace event of a change to the effects: the share of particles, the filtering and the frame
  // time that caused it.
  static void TraceEffects(const Effects& pEffects, double pFrameSeconds);

 private:
  // The scale's levels and, past the floor, the effects': one ladder, so every rule holds for both.
  static constexpr size_t kRungs = kLevels + kEffectLevels - 1;
  static double Load(size_t pRung);  // a frame's cost there, as a share of the sharpest's
  void MoveTo(size_t pRung);

  double _Budget;
  bool _Fixed = false;
  size_t _Rung = 0;
  bool _ScaleChanged = false, _EffectsChanged = false;
  int _Settle = 0;
  // The costs of the last kLowerWindow judged frames, oldest overwritten first.
  std::array<double, kLowerWindow> _Recent{};
  int _Judged = 0;
  int _RoomFor = 0;  // judged frames in a row with room for the next step up
  int _RaiseFrames = kRaiseFrames;
  uint64_t _Frames = 0;
  uint64_t _RaisedAt = 0;  // frame of the last raise, 0 for none
  // The step down on trial: the rung it left and the cost that caused it; kRungs for none.
  size_t _TrialFrom = kRungs;
  double _TrialCost = 0;
  // After a step down from above the floor that did not pay, the next one from the same rung goes to the floor with
  // the cheaper stretch (its own pass may eat what a small step saves, not what that saves); kRungs for none.
  size_t _DeeperFrom = kRungs;
  uint64_t _LowerAfter = 0;  // no step down before this frame, unless frames grow heavier than _NoGainCost
  double _NoGainCost = 0;
  int _NoGainFrames = kNoGainFrames;
  Tally _Tally;
};

}  // namespace pebble
