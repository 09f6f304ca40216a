// The rules of play that are numbers: how a player's progress sets each clover, and what a turn's streak is worth.
//
// Each is a function of the completed clovers or the streak alone, so a reader finds the rule here and the code that
// applies it reads it by name.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "sound/SoundNames.h"

namespace pebble::Rules {

// Clovers come in sets of four, with 4, 5, 6 and 7 leaves; completing the last of a set earns the bonus wheel.
inline constexpr int kCloversPerSet = 4;
inline constexpr int kFewestLeaves = 4;
constexpr int LeafCount(int pCompleted) { return kFewestLeaves + pCompleted % kCloversPerSet; }
constexpr bool EndsASet(int pCompleted) { return pCompleted % kCloversPerSet == 0; }

// A clover is complete at 500 points, plus 500 for each one completed before, up to the cap (reached at 39).
inline constexpr int kScoreTargetStep = 500;
inline constexpr int kScoreTargetCap = 20000;
constexpr int ScoreTarget(int pCompleted) {
  // Counted in 64 bits, so no completed count overflows.
  return static_cast<int>(
      std::min<int64_t>(int64_t{kScoreTargetStep} * pCompleted + kScoreTargetStep, kScoreTargetCap));
}

// Weather step i of a game waits for the score to reach 1000 i + 1000.
inline constexpr int kWeatherStepPoints = 1000;
constexpr int WeatherStepScore(int pStep) { return kWeatherStepPoints * pStep + kWeatherStepPoints; }

// Each full 50 of a streak adds one to the points multiplier.
inline constexpr int kStreakPerMultiplier = 50;
constexpr int PointsMultiplier(int pStreak) { return pStreak / kStreakPerMultiplier + 1; }

// The streaks a voice praises as the streak reaches them.
struct StreakPraise {
  int streak;
  const char* voice;
};
inline constexpr std::array<StreakPraise, 6> kStreakPraise = {{
    {12, SoundName::kVoiceGood},
    {25, SoundName::kVoiceWellDone},
    {45, SoundName::kVoiceVeryGood},
    {65, SoundName::kVoiceExcellent},
    {85, SoundName::kVoiceVeryImpressive},
    {105, SoundName::kVoicePerfect},
}};

}  // namespace pebble::Rules
