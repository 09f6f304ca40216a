// Tests of the easing curves, their lookup by ANIMATIONTYPE and the unclamped Lerps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "tween/EaseType.h"

namespace pebble {
namespace {

struct Member {
  ANIMATIONTYPE Type;
  DynamicEaseHandler Handler;
  const char* Name;
};

// The macro pairs each member with the function spelled the same, so a lookup slip shows up by name.
#define PEBBLE_MEMBER(name) \
  Member { ANIMATIONTYPE::name, &EaseType::name, #name }
// The order matters: each entry's index must equal its enum value, so linear is 21 and
// easeInOutElastic 32. A new member goes at its enum position, and the expected count of 33
// changes with it.
const std::vector<Member> kMembers = {
    PEBBLE_MEMBER(easeInQuad),    PEBBLE_MEMBER(easeOutQuad),     PEBBLE_MEMBER(easeInOutQuad),
    PEBBLE_MEMBER(easeInCubic),   PEBBLE_MEMBER(easeOutCubic),    PEBBLE_MEMBER(easeInOutCubic),
    PEBBLE_MEMBER(easeInQuart),   PEBBLE_MEMBER(easeOutQuart),    PEBBLE_MEMBER(easeInOutQuart),
    PEBBLE_MEMBER(easeInQint),    PEBBLE_MEMBER(easeOutQint),     PEBBLE_MEMBER(easeInOutQint),
    PEBBLE_MEMBER(easeInSine),    PEBBLE_MEMBER(easeOutSine),     PEBBLE_MEMBER(easeInOutSine),
    PEBBLE_MEMBER(easeInExpo),    PEBBLE_MEMBER(easeOutExpo),     PEBBLE_MEMBER(easeInOutExpo),
    PEBBLE_MEMBER(easeInCirc),    PEBBLE_MEMBER(easeOutCirc),     PEBBLE_MEMBER(easeInOutCirc),
    PEBBLE_MEMBER(linear),        PEBBLE_MEMBER(spring),          PEBBLE_MEMBER(easeInBounce),
    PEBBLE_MEMBER(easeOutBounce), PEBBLE_MEMBER(easeInOutBounce), PEBBLE_MEMBER(easeInBack),
    PEBBLE_MEMBER(easeOutBack),   PEBBLE_MEMBER(easeOutBackLess), PEBBLE_MEMBER(easeInOutBack),
    PEBBLE_MEMBER(easeInElastic), PEBBLE_MEMBER(easeOutElastic),  PEBBLE_MEMBER(easeInOutElastic),
};
#undef PEBBLE_MEMBER

TEST(EaseTypeTest, EveryMemberSelectsItsOwnDistinctCurve) {
  ASSERT_EQ(kMembers.size(), 33u);
  // A set drops duplicates, so two members sharing one function would leave it smaller than
  // kMembers.
  std::set<DynamicEaseHandler> seen;
  for (size_t i = 0; i < kMembers.size(); ++i) {
    const Member& m = kMembers[i];
    SCOPED_TRACE(m.Name);
    EXPECT_EQ(static_cast<int32_t>(m.Type), static_cast<int32_t>(i));
    EXPECT_EQ(EaseType::GetDynamicEaseHandler(m.Type), m.Handler);
    seen.insert(m.Handler);
  }
  EXPECT_EQ(seen.size(), kMembers.size());
}

TEST(EaseTypeTest, ValuesOutsideTheEnumerationHaveNoCurve) {
  // -1 and 33 lie just outside the range 0 to 32, and the two extremes catch a bounds check that
  // overflows or ignores the sign. Callers get nullptr and have to test for it before calling.
  for (int32_t value : {-1, 33, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(EaseType::GetDynamicEaseHandler(static_cast<ANIMATIONTYPE>(value)), nullptr) << value;
  }
}

TEST(EaseTypeTest, CurvesStartAtZeroAndEndAtOneExceptExpo) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.Name);
    const std::string name = m.Name;
    // These miss an end by far more than the 1e-6 tolerance, so they get exact checks of their own
    // below.
    if (name.find("Expo") != std::string::npos) continue;
    EXPECT_NEAR(m.Handler(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(m.Handler(1.0f), 1.0f, 1e-6f);
  }
  // The exponential curves stop 2^-10 short of their ends, and the values are exact in float.
  EXPECT_EQ(EaseType::easeInExpo(0.0f), 0.0009765625f);
  EXPECT_EQ(EaseType::easeInExpo(1.0f), 1.0f);
  EXPECT_EQ(EaseType::easeOutExpo(0.0f), 0.0f);
  EXPECT_EQ(EaseType::easeOutExpo(1.0f), 0.9990234375f);
  // Each half is scaled by 0.5, which halves the gap too: 2^-11 at the start and 1 - 2^-11 at the
  // end.
  EXPECT_EQ(EaseType::easeInOutExpo(0.0f), 0.00048828125f);
  EXPECT_EQ(EaseType::easeInOutExpo(1.0f), 0.99951171875f);
  // Elastic ends are tested exactly, not left to the formula.
  for (DynamicEaseHandler f : {&EaseType::easeInElastic, &EaseType::easeOutElastic, &EaseType::easeInOutElastic}) {
    EXPECT_EQ(f(0.0f), 0.0f);
    EXPECT_EQ(f(1.0f), 1.0f);
  }
}

// The identities out(v) = 1 - in(1 - v) and inOut = in, then out, on half the time each hold for every family, so
// a sign or constant slip in one of the three formulas breaks them. The in-out back curve overshoots more: its
// halves are easeInBack with s * 1.525.
struct Family {
  const char* Name;
  DynamicEaseHandler In;
  DynamicEaseHandler Out;
  DynamicEaseHandler InOut;
  float InOutOvershoot = 0;  // 0: the halves are In and Out themselves
};

TEST(EaseTypeTest, InOutAndInOutOfEachFamilyMirrorEachOther) {
  // Ten families of three cover 30 of the 33 curves; linear, spring and easeOutBackLess have no
  // such trio.
  const std::vector<Family> families = {
      {"Quad", &EaseType::easeInQuad, &EaseType::easeOutQuad, &EaseType::easeInOutQuad},
      {"Cubic", &EaseType::easeInCubic, &EaseType::easeOutCubic, &EaseType::easeInOutCubic},
      {"Quart", &EaseType::easeInQuart, &EaseType::easeOutQuart, &EaseType::easeInOutQuart},
      {"Qint", &EaseType::easeInQint, &EaseType::easeOutQint, &EaseType::easeInOutQint},
      {"Sine", &EaseType::easeInSine, &EaseType::easeOutSine, &EaseType::easeInOutSine},
      {"Expo", &EaseType::easeInExpo, &EaseType::easeOutExpo, &EaseType::easeInOutExpo},
      {"Circ", &EaseType::easeInCirc, &EaseType::easeOutCirc, &EaseType::easeInOutCirc},
      {"Bounce", &EaseType::easeInBounce, &EaseType::easeOutBounce, &EaseType::easeInOutBounce},
      {"Back", &EaseType::easeInBack, &EaseType::easeOutBack, &EaseType::easeInOutBack, 1.70158f * 1.525f},
      {"Elastic", &EaseType::easeInElastic, &EaseType::easeOutElastic, &EaseType::easeInOutElastic},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.Name);
    for (int i = 0; i <= 64; ++i) {
      // Sixty-fourths are exact in float, and so are 1 - v and 2v, so the tolerance only has to
      // absorb the curves' own rounding. i = 32 lands exactly on the switch between the halves.
      const float v = static_cast<float>(i) / 64.0f;
      SCOPED_TRACE(v);
      // Holds for Expo as well, though it misses its ends: at v = 1 both sides are 1 - 2^-10.
      EXPECT_NEAR(f.Out(v), 1.0f - f.In(1.0f - v), 2e-6f);
      const float u = 2.0f * v;
      float expected = 0;
      if (f.InOutOvershoot == 0) {
        // For Quad, v = 0.25 gives u = 0.5 and 0.5 * 0.25 = 0.125, while v = 0.75 gives 0.5 + 0.5
        // * 0.75 = 0.875.
        expected = v < 0.5f ? 0.5f * f.In(u) : 0.5f + 0.5f * f.Out(u - 1.0f);
      } else {
        const float s = f.InOutOvershoot;
        // The second half is the first one mirrored, built from easeInBack because that takes the
        // overshoot as an argument. At v = 0.75, u is 1.5, so easeInBack(0.5, s) is about -0.199
        // and the result about 1.0997, beyond the target.
        expected = v < 0.5f ? 0.5f * EaseType::easeInBack(u, s) : 1.0f - 0.5f * EaseType::easeInBack(2.0f - u, s);
      }
      EXPECT_NEAR(f.InOut(v), expected, 2e-6f);
    }
  }
}

TEST(EaseTypeTest, KnownValues) {
  struct Case {
    const char* Name;
    float Actual;
    float Expected;
  };
  // The small bounce factors are distances from an arc's centre: 0.85 - 2.25/2.75 = 0.0318182, and
  // 0.95 lies 0.0045454 before 2.625/2.75. The sine rows are plain angles: a third of 90 degrees
  // has sine 0.5, and (1 - cos 60°) / 2 = 0.25.
  const Case cases[] = {
      {"bounce 0.5, second arc", EaseType::easeOutBounce(0.5f), 0.765625f},
      {"bounce 0.25, first arc", EaseType::easeOutBounce(0.25f), 0.47265625f},
      {"bounce 0.85, third arc", EaseType::easeOutBounce(0.85f), 7.5625f * 0.0318182f * 0.0318182f + 0.9375f},
      {"bounce 0.95, last arc", EaseType::easeOutBounce(0.95f), 7.5625f * 0.0045454f * 0.0045454f + 0.984375f},
      {"back 0.5", EaseType::easeOutBack(0.5f), 1.0876975f},
      {"backless 0.5", EaseType::easeOutBackLess(0.5f), 1.00625f},
      {"sine 1/3", EaseType::easeOutSine(1.0f / 3.0f), 0.5f},
      {"in-out sine 1/3", EaseType::easeInOutSine(1.0f / 3.0f), 0.25f},
      {"spring below 0", EaseType::spring(-1.0f), 0.0f},
      {"spring above 1", EaseType::spring(2.0f), 1.0f},
      {"linear extrapolates", EaseType::linear(2.0f), 2.0f},
      {"quad extrapolates", EaseType::easeInQuad(2.0f), 4.0f},
      {"easeInBack with its default overshoot", EaseType::easeInBack(0.7f, 1.70158f), EaseType::easeInBack(0.7f)},
      {"easeInBack with no overshoot", EaseType::easeInBack(0.5f, 0.0f), 0.125f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.Actual, c.Expected, 2e-6f) << c.Name;
  // Exact, unlike the table: an animation ending on this curve lands on its target without a
  // remainder.
  EXPECT_EQ(EaseType::spring(1.0f), 1.0f);
}

// Overshoot is what tells the back, backless and spring curves apart in play: peak height and where it falls.
TEST(EaseTypeTest, OvershootPeaks) {
  struct Case {
    const char* Name;
    DynamicEaseHandler Curve;
    float Peak;
    float At;
  };
  const Case cases[] = {
      {"easeOutBack", &EaseType::easeOutBack, 1.100f, 0.580f},
      {"easeOutBackLess", &EaseType::easeOutBackLess, 1.041f, 0.659f},
      {"spring", &EaseType::spring, 1.084f, 0.58f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Below every curve's starting value of 0, so the first sample always replaces it.
    float peak = -1;
    float at = -1;
    for (int i = 0; i <= 1000; ++i) {
      const float v = static_cast<float>(i) / 1000.0f;
      // Strictly greater, so among equal samples the earliest counts.
      if (c.Curve(v) > peak) {
        peak = c.Curve(v);
        at = v;
      }
    }
    EXPECT_NEAR(peak, c.Peak, 0.001f);
    // Looser than the height because a curve is nearly flat around its peak: a tiny rounding
    // difference can move the highest sample by several steps of 0.001.
    EXPECT_NEAR(at, c.At, 0.01f);
  }
}

TEST(EaseTypeTest, PunchIsZeroAtBothEndsAndScalesWithAmplitude) {
  // The large amplitude shows that the end is a special case: at 1 the decay is still 2^-10 and
  // the sine about 0.87, so the bare formula would leave about 0.85 for 1000.
  for (float amplitude : {0.0f, 1.0f, -3.5f, 1000.0f}) {
    EXPECT_EQ(EaseType::punch(amplitude, 0.0f), 0.0f) << amplitude;
    EXPECT_EQ(EaseType::punch(amplitude, 1.0f), 0.0f) << amplitude;
  }
  // A quarter period in, the sine is at its crest, so only the decay remains.
  EXPECT_NEAR(EaseType::punch(2.0f, 0.075f), 2.0f * std::exp2(-0.75f), 1e-5f);
  // Three quarters of the 0.3 period: the sine is -1 there, and with the negative amplitude the
  // result turns positive.
  EXPECT_NEAR(EaseType::punch(-2.0f, 0.225f), 2.0f * std::exp2(-2.25f), 1e-5f);
}

TEST(EaseTypeTest, LerpsDoNotClampT) {
  // Curves that overshoot hand in t above 1; clamping would flatten their peak to the end value.
  EXPECT_FLOAT_EQ(EaseType::Lerp(10.0f, 20.0f, 1.1f), 21.0f);
  EXPECT_FLOAT_EQ(EaseType::Lerp(10.0f, 20.0f, -0.5f), 5.0f);
  EXPECT_FLOAT_EQ(EaseType::Lerp(10.0f, 20.0f, 0.25f), 12.5f);

  const Vector3 v = EaseType::Lerp(Vector3(0, 1, -2), Vector3(10, 1, 2), 1.1f);
  EXPECT_FLOAT_EQ(v.x, 11.0f);
  EXPECT_FLOAT_EQ(v.y, 1.0f);
  // -2 + 4 * 1.1 = 2.4, so the range may cross zero.
  EXPECT_FLOAT_EQ(v.z, 2.4f);

  // Alpha blends like the other channels.
  const Color c = EaseType::Lerp(Color(0, 1, 0.5f, 0), Color(1, 0, 0.5f, 1), 1.1f);
  EXPECT_FLOAT_EQ(c.r, 1.1f);
  // 1 - 1.1 leaves the channel below 0, unclamped as well. The absolute tolerance allows for the
  // rounding left over when two nearly equal floats are subtracted.
  EXPECT_NEAR(c.g, -0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(c.b, 0.5f);
  EXPECT_FLOAT_EQ(c.a, 1.1f);
}

}  // namespace
}  // namespace pebble
