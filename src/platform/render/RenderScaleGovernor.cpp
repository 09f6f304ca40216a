#include "platform/render/RenderScaleGovernor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Trace.h"

namespace pebble {

RenderScaleGovernor::RenderScaleGovernor(double pIntervalSeconds) : _Budget(kBudgetShare * pIntervalSeconds) {}

void RenderScaleGovernor::SetInterval(double pSeconds) {
  if (pSeconds > 0.0 && std::isfinite(pSeconds)) _Budget = kBudgetShare * pSeconds;
}

size_t RenderScaleGovernor::NearestLevel(float pScale) {
  size_t best = 0;
  for (size_t i = 1; i < kLevels; ++i) {
    if (std::abs(kScales[i] - pScale) < std::abs(kScales[best] - pScale)) best = i;
  }
  return best;
}

void RenderScaleGovernor::Fix(float pScale) {
  _Fixed = true;
  _Level = NearestLevel(pScale);
}

void RenderScaleGovernor::MoveTo(size_t pLevel) {
  if (pLevel < _Level) {
    _RaisedAt = _Frames;
  } else if (_RaisedAt != 0 && _Frames - _RaisedAt <= kSwingFrames) {
    // The last raise did not hold: the next one waits longer.
    _RaiseFrames = std::min(4 * _RaiseFrames, kMaxRaiseFrames);
    _RaisedAt = 0;
  }
  _Level = pLevel;
  _Settle = kSettleFrames;
  _Judged = 0;
  _RoomFor = 0;
  ++_Tally.changes;
}

bool RenderScaleGovernor::AddFrame(double pCost, double pLength) {
  ++_Frames;
  _Tally.seconds[_Level] += std::max(0.0, pLength);
  ++_Tally.frames[_Level];
  if (_Fixed || !(pCost >= 0.0) || !std::isfinite(pCost)) return false;
  if (_Settle > 0) {
    --_Settle;
    return false;
  }
  _Recent[static_cast<size_t>(_Judged % kLowerWindow)] = pCost;
  ++_Judged;

  const auto area = [](size_t pLevel) { return static_cast<double>(kScales[pLevel]) * kScales[pLevel]; };
  std::array<double, kLowerWindow> sorted = _Recent;
  std::sort(sorted.begin(), sorted.end());
  // The kLowerCount-th slowest: over the budget when that many of the window are.
  const double cost = sorted[kLowerWindow - kLowerCount];
  if (_TrialFrom < kLevels && _Judged >= kLowerWindow) {
    const size_t from = _TrialFrom;
    _TrialFrom = kLevels;
    if (cost > kGainShare * _TrialCost) {
      _LowerAfter = _Frames + static_cast<uint64_t>(_NoGainFrames);
      _NoGainCost = _TrialCost;
      _NoGainFrames = std::min(4 * _NoGainFrames, kMaxRaiseFrames);
      MoveTo(from);
      _RaisedAt = 0;  // not a raise that frames proved affordable: no swing to count
      return true;
    }
  }
  const bool mayLower = _Frames >= _LowerAfter || cost > kHeavier * _NoGainCost;
  if (_Judged >= kLowerWindow && _Level + 1 < kLevels && mayLower) {
    if (cost > _Budget) {
      size_t to = _Level + 1;
      while (to + 1 < kLevels &&
             cost * (kFixedShare + (1.0 - kFixedShare) * area(to) / area(_Level)) > kLowerTarget * _Budget) {
        ++to;
      }
      _TrialFrom = _Level;
      _TrialCost = cost;
      MoveTo(to);
      return true;
    }
  }
  // Every pixel counted as scaling with the area: a raise errs towards staying.
  if (_Level > 0 && pCost * area(_Level - 1) / area(_Level) <= kRaiseShare * _Budget) {
    if (++_RoomFor >= _RaiseFrames) {
      MoveTo(_Level - 1);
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
  std::snprintf(part, sizeof part, "; %llu change%s\n", static_cast<unsigned long long>(pTally.changes),
                pTally.changes == 1 ? "" : "s");
  return out + part;
}

void RenderScaleGovernor::EmitTrace(const Tally& pTally) {
  if (!Trace::Enabled()) return;
  std::string scales = "[", seconds = "[", frames = "[";
  for (size_t i = 0; i < kLevels; ++i) {
    const char* comma = i ? "," : "";
    scales += comma + Trace::FormatNumber(kScales[i]);
    seconds += comma + Trace::FormatNumber(pTally.seconds[i]);
    frames += comma + std::to_string(pTally.frames[i]);
  }
  Trace::Event("render_scales")
      .Int("changes", static_cast<int64_t>(pTally.changes))
      .Json("scales", scales + "]")
      .Json("seconds", seconds + "]")
      .Json("frames", frames + "]")
      .Emit();
}

void RenderScaleGovernor::TraceChange(float pScale, double pFrameSeconds) {
  if (!Trace::Enabled()) return;
  Trace::Event("render_scale").Num("scale", pScale).Num("frame_ms", pFrameSeconds * 1000.0).Emit();
}

}  // namespace pebble
