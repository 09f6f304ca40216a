#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/RenderScaleGovernor.h"

namespace pebble {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kMs = 1e-3;

// A machine whose drawing costs pCost(scale) milliseconds, run for pFrames frames; the scale of every frame.
std::vector<float> Drive(RenderScaleGovernor& pGovernor, int pFrames, const std::function<double(float, int)>& pCost) {
  std::vector<float> scales;
  for (int i = 0; i < pFrames; ++i) {
    scales.push_back(pGovernor.scale());
    pGovernor.AddFrame(pCost(pGovernor.scale(), i) * kMs, kFrame);
  }
  return scales;
}

int Changes(const std::vector<float>& pScales) {
  int n = 0;
  for (size_t i = 1; i < pScales.size(); ++i) n += pScales[i] != pScales[i - 1];
  return n;
}

TEST(RenderScaleGovernorTest, ScriptedFrameTimes) {
  struct Case {
    std::string name;
    std::function<double(float, int)> cost;  // ms at a scale, frame i
    float settlesAt;                         // the scale of the last frame
    int maxChanges;
    int firstChangeBy;  // frame by which the scale has left 1.0 (-1: never leaves it)
  };
  const std::vector<Case> cases = {
      {"a quiet machine stays sharp", [](float, int) { return 3.0; }, 1.0f, 0, -1},
      {"just under the budget stays", [](float, int) { return 13.0; }, 1.0f, 0, -1},
      {"lone hitches are not a trend", [](float, int i) { return i % 50 == 0 ? 40.0 : 6.0; }, 1.0f, 0, -1},
      // 2 + 18 s^2: 20 ms sharp, 12.1 at 0.75 (fits), 15.8 at 0.875 (does not).
      {"a storm on a slow machine finds a step that fits", [](float s, int) { return 2.0 + 18.0 * s * s; }, 0.625f, 3,
       3},
      {"frames near the budget lower the scale at once", [](float s, int) { return 14.0 * s * s; }, 0.875f, 2, 3},
      {"a storm that ends gives the sharpness back",
       [](float s, int i) { return i < 600 ? 2.0 + 18.0 * s * s : 1.0 + 6.0 * s * s; }, 1.0f, 8, 3},
      // Where stretching the smaller world costs what its pixels save (a software rasterizer on two busy cores):
      // two trials a try, the step picked and then the floor, and tries 10 s and 40 s apart.
      {"a step down that does not pay is taken back", [](float s, int) { return s == 1.0f ? 18.0 : 19.0; }, 1.0f, 12,
       3},
      {"a storm still lowers it after a step that did not pay",
       [](float s, int i) { return i < 1000 ? (s == 1.0f ? 18.0 : 19.0) : (s == 1.0f ? 29.0 : 12.0); }, 0.5f, 9, 3},
      // Where only the deepest step pays for the stretch.
      {"where a small step does not pay the floor is tried",
       [](float s, int) { return s == 1.0f  ? 18.0
                                 : s > 0.5f ? 19.0
                                            : 11.0; }, 0.5f, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderScaleGovernor governor;
    const std::vector<float> scales = Drive(governor, 60 * 60, c.cost);
    EXPECT_EQ(scales.back(), c.settlesAt);
    EXPECT_LE(Changes(scales), c.maxChanges);
    EXPECT_EQ(governor.tally().changes, static_cast<uint64_t>(Changes(scales)));
    size_t left = 0;
    while (left < scales.size() && scales[left] == 1.0f) ++left;
    if (c.firstChangeBy < 0) {
      EXPECT_EQ(left, scales.size());
    } else {
      EXPECT_LE(left, static_cast<size_t>(c.firstChangeBy));
    }
    // Whatever it settled at fits the budget on this machine, or where nothing fits, costs least.
    double least = 1e9;
    for (const float scale : RenderScaleGovernor::kScales) least = std::min(least, c.cost(scale, 60 * 60 + 1));
    EXPECT_LE(c.cost(scales.back(), 60 * 60 + 1), std::max(least, governor.budgetSeconds() / kMs));
  }
}

// The effects' budget: past the scale's floor, the world unfiltered and then fewer weather particles. pCost: ms at
// a scale and effects, frame i.
struct Rung {
  float scale;
  size_t effects;
};
std::vector<Rung> DriveEffects(RenderScaleGovernor& pGovernor, int pFrames,
                               const std::function<double(float, const RenderScaleGovernor::Effects&, int)>& pCost) {
  std::vector<Rung> rungs;
  for (int i = 0; i < pFrames; ++i) {
    rungs.push_back({pGovernor.scale(), pGovernor.effectsLevel()});
    pGovernor.AddFrame(pCost(pGovernor.scale(), pGovernor.effects(), i) * kMs, kFrame);
  }
  return rungs;
}

TEST(RenderScaleGovernorTest, EffectsGiveWayOnlyAtTheFloorCheapestFirstAndComeBackFirst) {
  // A frame's cost: a fixed part, and the world's pixels, cheaper unfiltered, and cheaper with fewer particles by
  // pParticles of it (none for a calm frame).
  const auto frame = [](double pFixed, double pWorld, double pParticles) {
    return [=](float s, const RenderScaleGovernor::Effects& e, int) {
      return pFixed + pWorld * s * s * (e.filtered ? 1.0 : 0.8) * (1.0 - pParticles * (1.0 - e.particles));
    };
  };
  struct Case {
    std::string name;
    std::function<double(float, const RenderScaleGovernor::Effects&, int)> cost;
    float scale;       // of the last frame
    size_t settlesAt;  // effects level of the last frame
    uint64_t maxEffectChanges;
  };
  const std::vector<Case> cases = {
      {"the floor fits: effects stay whole", frame(4, 36, 0.3), 0.5f, 0, 0},
      {"the floor does not fit: the world goes unfiltered", frame(4, 40, 0.3), 0.5f, 1, 1},
      {"a storm too heavy for that thins its particles", frame(6, 40, 0.3), 0.5f, 2, 2},
      // The particle step saves nothing: it is taken back, and tried again 10 s and 40 s later.
      {"calm frames keep their particles", frame(6, 40, 0.0), 0.5f, 1, 7},
      {"a storm that ends gives the effects back first",
       [&](float s, const RenderScaleGovernor::Effects& e, int i) {
         return i < 1200 ? frame(6, 40, 0.3)(s, e, i) : frame(1, 6, 0.3)(s, e, i);
       },
       1.0f, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderScaleGovernor governor;
    const std::vector<Rung> rungs = DriveEffects(governor, 60 * 60, c.cost);
    EXPECT_EQ(rungs.back().scale, c.scale);
    EXPECT_EQ(rungs.back().effects, c.settlesAt);
    uint64_t effectChanges = 0;
    for (size_t i = 1; i < rungs.size(); ++i) {
      const Rung& was = rungs[i - 1];
      const Rung& now = rungs[i];
      effectChanges += now.effects != was.effects;
      if (now.effects > 0) {
        EXPECT_EQ(now.scale, 0.5f) << "frame " << i << ": effects give way at the floor only";
      }
      if (now.effects > was.effects) {
        EXPECT_EQ(now.effects, was.effects + 1) << "frame " << i << ": cheapest first";
      }
    }
    EXPECT_LE(effectChanges, c.maxEffectChanges);
    EXPECT_EQ(governor.tally().effectChanges, effectChanges);
    uint64_t frames = 0;
    for (const uint64_t n : governor.tally().effectFrames) frames += n;
    EXPECT_EQ(frames, rungs.size());
  }
}

TEST(RenderScaleGovernorTest, ARaiseThatDoesNotHoldWaitsLongerEachTime) {
  // Sharp costs 15 ms, one step down 8 ms: the step up looks affordable from below every time.
  RenderScaleGovernor governor;
  const std::vector<float> scales = Drive(governor, 60 * 600, [](float s, int) { return s == 1.0f ? 15.0 : 8.0; });
  // Each step up waits 120, 480, 1920, 7680 frames: four swings in ten minutes, then none.
  EXPECT_LE(Changes(scales), 14);
  std::vector<size_t> lowered;
  for (size_t i = 1; i < scales.size(); ++i) {
    if (scales[i] < scales[i - 1]) lowered.push_back(i);
  }
  ASSERT_GE(lowered.size(), 4u);
  for (size_t k = 2; k < lowered.size(); ++k) {
    EXPECT_GE(lowered[k] - lowered[k - 1], 3 * (lowered[k - 1] - lowered[k - 2])) << "swing " << k;
  }
  EXPECT_LT(lowered.back(), 2 * scales.size() / 3) << "the last third of the run holds still";
}

TEST(RenderScaleGovernorTest, TheBudgetFollowsTheDisplayAndFixedScalesStay) {
  RenderScaleGovernor governor;
  EXPECT_NEAR(governor.budgetSeconds(), 0.8 / 60.0, 1e-12);
  governor.SetInterval(1.0 / 120.0);
  // 10 ms fits 60 Hz but not 120 Hz.
  Drive(governor, 10, [](float s, int) { return 10.0 * s * s; });
  EXPECT_LT(governor.scale(), 1.0f);

  RenderScaleGovernor fixed;
  fixed.Fix(0.5f);
  EXPECT_EQ(fixed.scale(), 0.5f);
  const std::vector<float> scales = Drive(fixed, 600, [](float, int) { return 1.0; });
  EXPECT_EQ(Changes(scales), 0);
  EXPECT_EQ(fixed.tally().changes, 0u);
  EXPECT_EQ(fixed.tally().frames[RenderScaleGovernor::NearestLevel(0.5f)], 600u);
  EXPECT_NEAR(fixed.tally().seconds[RenderScaleGovernor::NearestLevel(0.5f)], 10.0, 1e-9);
  fixed.Fix(1.0f);
  Drive(fixed, 10, [](float, int) { return 50.0; });
  EXPECT_EQ(fixed.scale(), 1.0f) << "sharp stays sharp however slow";
  EXPECT_EQ(RenderScaleGovernor::NearestLevel(0.74f), 2u);
  EXPECT_FALSE(fixed.NearBudget(1.0)) << "a fixed scale needs no getting ready";
  RenderScaleGovernor free;
  EXPECT_FALSE(free.NearBudget(0.5 * free.budgetSeconds()));
  EXPECT_TRUE(free.NearBudget(0.7 * free.budgetSeconds()));
}

}  // namespace
}  // namespace pebble
