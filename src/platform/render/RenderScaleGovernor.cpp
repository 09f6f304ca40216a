/*
 * Trades picture quality for frame time along a ladder of rungs: the first ones lower the render
 * scale, those past the smallest scale cut effects. AddFrame takes in each frame's cost and
 * decides; MoveTo carries out the step and restarts the judging. A lowering is on trial until the
 * window has filled again, and is taken back if it gained too little. A raise needs a long
 * unbroken run of cheap frames. The tally gathered on the way is reported as text or as trace
 * events.
 */
#include "platform/render/RenderScaleGovernor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Trace.h"

namespace pebble {

namespace {

// A share as written (0.4, not the float's 0.400000006).
double Share(float pShare) { return std::round(static_cast<double>(pShare) * 1000.0) / 1000.0; }

}  // namespace

RenderScaleGovernor::RenderScaleGovernor(double pIntervalSeconds) : _Budget(kBudgetShare * pIntervalSeconds) {}

void RenderScaleGovernor::SetInterval(double pSeconds) {
  // An interval that is zero, negative or not finite leaves the budget as it was.
  if (pSeconds > 0.0 && std::isfinite(pSeconds)) _Budget = kBudgetShare * pSeconds;
}

size_t RenderScaleGovernor::NearestLevel(float pScale) {
  size_t best = 0;
  for (size_t i = 1; i < kLevels; ++i) {
    if (std::abs(kScales[i] - pScale) < std::abs(kScales[best] - pScale)) best = i;
  }
  return best;
}

// While _Fixed is set, AddFrame goes on tallying frames but moves no rung.
void RenderScaleGovernor::Fix(float pScale) {
  _Fixed = true;
  _Rung = NearestLevel(pScale);
}

// Relative cost of a rung. Pixels go with the square of the scale, so half the scale counts as a
// quarter. Past the last scale, the scale stays at its smallest and the effects factor changes
// instead: rung kLevels reads kEffectsLoad[1].
double RenderScaleGovernor::Load(size_t pRung) {
  const double s = kScales[std::min(pRung, kLevels - 1)];
  return s * s * kEffectsLoad[pRung < kLevels ? 0 : pRung - (kLevels - 1)];
}

void RenderScaleGovernor::MoveTo(size_t pRung) {
  if (pRung < _Rung) {
    _RaisedAt = _Frames;
  } else if (_RaisedAt != 0 && _Frames - _RaisedAt <= kSwingFrames) {
    // The last raise did not hold: the next one waits longer.
    _RaiseFrames = std::min(4 * _RaiseFrames, kMaxRaiseFrames);
    // Zero means no raise is being watched, so one failed raise lengthens the wait only once.
    _RaisedAt = 0;
  }
  const size_t scaleWas = level(), effectsWere = effectsLevel();
  _Rung = pRung;
  // Costs measured so far belong to the old rung: the next kSettleFrames usable ones are skipped,
  // and the window must fill afresh before another lowering.
  _Settle = kSettleFrames;
  _Judged = 0;
  _RoomFor = 0;
  _ScaleChanged = level() != scaleWas;
  _EffectsChanged = effectsLevel() != effectsWere;
  _Tally.changes += _ScaleChanged;
  _Tally.effectChanges += _EffectsChanged;
}

bool RenderScaleGovernor::AddFrame(double pCost, double pLength) {
  ++_Frames;
  _Tally.seconds[level()] += std::max(0.0, pLength);
  ++_Tally.frames[level()];
  _Tally.effectSeconds[effectsLevel()] += std::max(0.0, pLength);
  ++_Tally.effectFrames[effectsLevel()];
  // The tally above counts the frame regardless; a negative, NaN or infinite cost stops here,
  // before it can enter the window.
  if (_Fixed || !(pCost >= 0.0) || !std::isfinite(pCost)) return false;
  if (_Settle > 0) {
    --_Settle;
    return false;
  }
  // A ring that overwrites its oldest entry. Until _Judged reaches kLowerWindow it still holds
  // values from before the last move, which is why the lowering and trial checks below wait for
  // that count.
  _Recent[static_cast<size_t>(_Judged % kLowerWindow)] = pCost;
  ++_Judged;

  std::array<double, kLowerWindow> sorted = _Recent;
  std::sort(sorted.begin(), sorted.end());
  // The kLowerCount-th slowest: over the budget when that many of the window are.
  const double cost = sorted[kLowerWindow - kLowerCount];
  // _TrialFrom is the rung that the last lowering left, or kRungs when none is on trial. The first
  // full window after the move settles it.
  if (_TrialFrom < kRungs && _Judged >= kLowerWindow) {
    const size_t from = _TrialFrom;
    _TrialFrom = kRungs;
    // The new cost must fall to a set share of the old one. Steps that began at the scale floor or
    // beyond changed effects, so they have their own share.
    if (cost > (from >= kLevels - 1 ? kEffectsGainShare : kGainShare) * _TrialCost) {
      // A failed step between scales gets a second chance: back on the old rung, the next lowering
      // jumps straight to rung kLevels. If that fails too, or an effects step does, lowering
      // pauses, and the pause grows fourfold each time up to a cap.
      if (from + 1 < kLevels && _Rung < kLevels) {
        _DeeperFrom = from;
      } else {
        _DeeperFrom = kRungs;
        _LowerAfter = _Frames + static_cast<uint64_t>(_NoGainFrames);
        _NoGainCost = _TrialCost;
        _NoGainFrames = std::min(4 * _NoGainFrames, kMaxRaiseFrames);
      }
      MoveTo(from);
      _RaisedAt = 0;  // not a raise that frames proved affordable: no swing to count
      return true;
    }
  }
  // The pause ends early once the cost is well above the one at which lowering didn't help, since
  // the load has then changed.
  const bool mayLower = _Frames >= _LowerAfter || cost > kHeavier * _NoGainCost;
  if (_Judged >= kLowerWindow && _Rung + 1 < kRungs && mayLower) {
    if (cost > _Budget) {
      // The effects give way only once the scale is at its floor (a jump stops there first), one step at a time.
      const size_t last = _Rung < kLevels - 1 ? kLevels - 1 : _Rung + 1;
      size_t to = _Rung + 1;
      // Finds the first rung whose predicted cost meets the target, treating kFixedShare of the
      // cost as unaffected by the rung. If that share were 0.2, a cost of 20 ms and a load ratio
      // of 0.5 would predict 20 * (0.2 + 0.8 * 0.5) = 12 ms.
      while (to < last &&
             cost * (kFixedShare + (1.0 - kFixedShare) * Load(to) / Load(_Rung)) > kLowerTarget * _Budget) {
        ++to;
      }
      if (_DeeperFrom == _Rung) to = kLevels;
      _DeeperFrom = kRungs;
      _TrialFrom = _Rung;
      _TrialCost = cost;
      MoveTo(to);
      return true;
    }
  }
  // Every pixel counted as scaling with the area: a raise errs towards staying.
  if (_Rung > 0 && pCost * Load(_Rung - 1) / Load(_Rung) <= kRaiseShare * _Budget) {
    // Judged on this frame's own cost, not the window's: a single judged frame without room for
    // the next rung up resets the count.
    if (++_RoomFor >= _RaiseFrames) {
      MoveTo(_Rung - 1);
      return true;
    }
  } else {
    _RoomFor = 0;
  }
  return false;
}

std::string RenderScaleGovernor::Format(const Tally& pTally) {
  std::string out = "world scale:";
  char part[96];
  const char* separator = " ";
  for (size_t i = 0; i < kLevels; ++i) {
    if (pTally.frames[i] == 0) continue;
    std::snprintf(part, sizeof part, "%s%g for %.1f s (%llu frames)", separator, kScales[i], pTally.seconds[i],
                  static_cast<unsigned long long>(pTally.frames[i]));
    out += part;
    separator = ", ";
  }
  std::snprintf(part, sizeof part, "; %llu change%s\neffects:", static_cast<unsigned long long>(pTally.changes),
                pTally.changes == 1 ? "" : "s");
  out += part;
  separator = " ";
  for (size_t i = 0; i < kEffectLevels; ++i) {
    if (pTally.effectFrames[i] == 0) continue;
    const Effects& e = kEffects[i];
    char name[48];
    // A particle share under 1 names the level by itself; filtering is mentioned only for levels
    // that keep all particles.
    if (e.particles < 1.0f) {
      std::snprintf(name, sizeof name, "%g of the particles", e.particles);
    } else {
      std::snprintf(name, sizeof name, "%s", e.filtered ? "whole" : "unfiltered");
    }
    std::snprintf(part, sizeof part, "%s%s for %.1f s (%llu frames)", separator, name, pTally.effectSeconds[i],
                  static_cast<unsigned long long>(pTally.effectFrames[i]));
    out += part;
    separator = ", ";
  }
  std::snprintf(part, sizeof part, "; %llu change%s\n", static_cast<unsigned long long>(pTally.effectChanges),
                pTally.effectChanges == 1 ? "" : "s");
  return out + part;
}

// Unlike Format, this lists unused levels too, so the arrays of one event match index by index.
void RenderScaleGovernor::EmitTrace(const Tally& pTally) {
  if (!Trace::Enabled()) return;
  const auto array = [](size_t pCount, const auto& pItem) {
    std::string out = "[";
    for (size_t i = 0; i < pCount; ++i) out += (i ? "," : "") + pItem(i);
    return out + "]";
  };
  const auto number = [](double pValue) { return Trace::FormatNumber(pValue); };
  Trace::Event("render_scales")
      .Int("changes", static_cast<int64_t>(pTally.changes))
      .Json("scales", array(kLevels, [&](size_t i) { return number(kScales[i]); }))
      .Json("seconds", array(kLevels, [&](size_t i) { return number(pTally.seconds[i]); }))
      .Json("frames", array(kLevels, [&](size_t i) { return std::to_string(pTally.frames[i]); }))
      .Emit();
  Trace::Event("effects_shares")
      .Int("changes", static_cast<int64_t>(pTally.effectChanges))
      .Json("particles", array(kEffectLevels, [&](size_t i) { return number(Share(kEffects[i].particles)); }))
      .Json("filtered",
            array(kEffectLevels, [&](size_t i) { return std::string(kEffects[i].filtered ? "true" : "false"); }))
      .Json("seconds", array(kEffectLevels, [&](size_t i) { return number(pTally.effectSeconds[i]); }))
      .Json("frames", array(kEffectLevels, [&](size_t i) { return std::to_string(pTally.effectFrames[i]); }))
      .Emit();
}

void RenderScaleGovernor::TraceChange(float pScale, double pFrameSeconds) {
  if (!Trace::Enabled()) return;
  Trace::Event("render_scale").Num("scale", pScale).Num("frame_ms", pFrameSeconds * 1000.0).Emit();
}

void RenderScaleGovernor::TraceEffects(const Effects& pEffects, double pFrameSeconds) {
  if (!Trace::Enabled()) return;
  Trace::Event("effects_share")
      .Num("particles", Share(pEffects.particles))
      .Bool("filtered", pEffects.filtered)
      .Num("frame_ms", pFrameSeconds * 1000.0)
      .Emit();
}

}  // namespace pebble
