#include "platform/render/RenderScaleGovernor.h"

#include <algorithm>
#include <cmath>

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
  if (_Judged >= kLowerWindow && _Level + 1 < kLevels) {
    std::array<double, kLowerWindow> sorted = _Recent;
    std::sort(sorted.begin(), sorted.end());
    // The kLowerCount-th slowest: over the budget when that many of the window are.
    const double cost = sorted[kLowerWindow - kLowerCount];
    if (cost > _Budget) {
      size_t to = _Level + 1;
      while (to + 1 < kLevels &&
             cost * (kFixedShare + (1.0 - kFixedShare) * area(to) / area(_Level)) > kLowerTarget * _Budget) {
        ++to;
      }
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

}  // namespace pebble
