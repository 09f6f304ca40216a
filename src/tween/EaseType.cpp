/*
 * Maps a tween's progress, normally 0 to 1, to an eased fraction, and blends numbers, vectors and
 * colours by such a fraction. GetDynamicEaseHandler turns an animation type into one of the curve
 * functions through a table, and the Lerp overloads can then apply the curve's result to a start
 * and an end value. The functions keep no state. Back, elastic and spring curves leave the 0 to 1
 * range on the way, and punch returns an offset around 0 instead of a fraction.
 */
#include "tween/EaseType.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pebble {

namespace {

// The single-precision values the curves were tuned with; keep them digit for digit.
// (pi itself is kPi of the math header, 3.1415927f.)
constexpr float kHalfTurn = 1.5707964f;
constexpr float kFullTurn = 6.2831855f;

// Overshoot of the back curves; kBackIn = s + 1.
constexpr float kBackOvershoot = 1.70158f;
// Must stay exactly one above the overshoot: that difference is the curve's value at its end,
// 2.70158 - 1.70158 = 1. The in-out pair below follows the same rule.
constexpr float kBackIn = 2.70158f;
// s * 1.525 for the in-out back curve, so each half overshoots about as much as the one-sided curves.
constexpr float kBackInOutOvershoot = 2.5949094f;
constexpr float kBackInOut = 3.5949094f;

// Elastic period and its quarter, the phase that makes the sine start at a crest.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPhase = 0.075f;

// This is 2.75 squared, so the first bounce arc reaches 1 at 1 / 2.75, about 0.364.
constexpr float kBounce = 7.5625f;

// Turns progress into an angle: 0.3 is one full turn, and the phase of 0.075 a quarter turn.
float Elastic(float pW) { return pW * kFullTurn / kElasticPeriod; }

// Indexed by the enumeration value; the order is the enumeration's.
constexpr std::array<DynamicEaseHandler, 33> kHandlers = {
    &EaseType::easeInQuad,       &EaseType::easeOutQuad,     &EaseType::easeInOutQuad, &EaseType::easeInCubic,
    &EaseType::easeOutCubic,     &EaseType::easeInOutCubic,  &EaseType::easeInQuart,   &EaseType::easeOutQuart,
    &EaseType::easeInOutQuart,   &EaseType::easeInQint,      &EaseType::easeOutQint,   &EaseType::easeInOutQint,
    &EaseType::easeInSine,       &EaseType::easeOutSine,     &EaseType::easeInOutSine, &EaseType::easeInExpo,
    &EaseType::easeOutExpo,      &EaseType::easeInOutExpo,   &EaseType::easeInCirc,    &EaseType::easeOutCirc,
    &EaseType::easeInOutCirc,    &EaseType::linear,          &EaseType::spring,        &EaseType::easeInBounce,
    &EaseType::easeOutBounce,    &EaseType::easeInOutBounce, &EaseType::easeInBack,    &EaseType::easeOutBack,
    &EaseType::easeOutBackLess,  &EaseType::easeInOutBack,   &EaseType::easeInElastic, &EaseType::easeOutElastic,
    &EaseType::easeInOutElastic,
};

}  // namespace

DynamicEaseHandler EaseType::GetDynamicEaseHandler(ANIMATIONTYPE pType) {
  const auto index = static_cast<int32_t>(pType);
  // A value outside the table gives null, so the caller must test the handler before calling it.
  if (index < 0 || index >= static_cast<int32_t>(kHandlers.size())) return nullptr;
  return kHandlers[static_cast<size_t>(index)];
}

float EaseType::easeInQuad(float value) { return value * value; }

float EaseType::easeOutQuad(float value) { return -(value - 2.0f) * value; }

// The in-out curves double the progress and join two halves at 0.5. Here 0.25 gives 0.5 * 0.25 =
// 0.125, and 0.75 gives its mirror, 0.875.
float EaseType::easeInOutQuad(float value) {
  const float u = value * 2.0f;
  if (u < 1.0f) return 0.5f * u * u;
  const float w = u - 1.0f;
  return -0.5f * (w * (w - 2.0f) - 1.0f);
}

float EaseType::easeInCubic(float value) { return value * value * value; }

float EaseType::easeOutCubic(float value) {
  const float w = value - 1.0f;
  return w * w * w + 1.0f;
}

float EaseType::easeInOutCubic(float value) {
  const float u = value * 2.0f;
  if (u < 1.0f) return 0.5f * u * u * u;
  // Runs from -1 to 0 over the second half, so the cube climbs to 0 and the result to 1.
  const float w = u - 2.0f;
  return 0.5f * (w * w * w + 2.0f);
}

float EaseType::easeInQuart(float value) { return value * value * value * value; }

float EaseType::easeOutQuart(float value) {
  const float w = value - 1.0f;
  // An even power loses the sign of w, so it is subtracted from 1, where the cubic and fifth-power
  // curves add theirs.
  return -(w * w * w * w - 1.0f);
}

float EaseType::easeInOutQuart(float value) {
  const float u = value * 2.0f;
  if (u < 1.0f) return 0.5f * u * u * u * u;
  const float w = u - 2.0f;
  return -0.5f * (w * w * w * w - 2.0f);
}

float EaseType::easeInQint(float value) { return value * value * value * value * value; }

float EaseType::easeOutQint(float value) {
  const float w = value - 1.0f;
  return w * w * w * w * w + 1.0f;
}

float EaseType::easeInOutQint(float value) {
  const float u = value * 2.0f;
  if (u < 1.0f) return 0.5f * u * u * u * u * u;
  const float w = u - 2.0f;
  return 0.5f * (w * w * w * w * w + 2.0f);
}

float EaseType::easeInSine(float value) { return 1.0f - std::cos(value * kHalfTurn); }

float EaseType::easeOutSine(float value) { return std::sin(value * kHalfTurn); }

float EaseType::easeInOutSine(float value) { return -0.5f * (std::cos(value * kPi) - 1.0f); }

// Starts at 2^-10, about 0.001, and reaches exactly 1 at the end.
float EaseType::easeInExpo(float value) { return std::exp2(10.0f * (value - 1.0f)); }

float EaseType::easeOutExpo(float value) { return 1.0f - std::exp2(-10.0f * value); }

float EaseType::easeInOutExpo(float value) {
  const float u = value * 2.0f;
  if (u < 1.0f) return 0.5f * std::exp2(10.0f * (u - 1.0f));
  return 0.5f * (2.0f - std::exp2(-10.0f * (u - 1.0f)));
}

// Needs a value from -1 to 1; beyond that the root's argument is negative and the result is NaN.
float EaseType::easeInCirc(float value) { return -(std::sqrt(1.0f - value * value) - 1.0f); }

float EaseType::easeOutCirc(float value) {
  const float w = value - 1.0f;
  return std::sqrt(1.0f - w * w);
}

float EaseType::easeInOutCirc(float value) {
  const float u = value * 2.0f;
  if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
  const float w = u - 2.0f;
  return 0.5f * (std::sqrt(1.0f - w * w) + 1.0f);
}

float EaseType::linear(float value) { return value; }

float EaseType::spring(float value) {
  // The clamp keeps the base of the power below from going negative, which would give NaN.
  const float c = std::clamp(value, 0.0f, 1.0f);
  // The sine term fades out towards the end, so the result is 1 there; halfway it is already about
  // 1.05.
  return (c + std::sin(c * kPi * (0.2f + 2.5f * c * c * c)) * std::pow(1.0f - c, 2.2f)) * (1.0f + 1.2f * (1.0f - c));
}

float EaseType::easeInBounce(float value) { return 1.0f - easeOutBounce(1.0f - value); }

// Four arcs of the same parabola, each touching 1 where the next begins. Their low points are
// 0.75, 0.9375 and 0.984375, so each dip is a quarter as deep as the one before.
float EaseType::easeOutBounce(float value) {
  if (value < 0.36363637f) return kBounce * value * value;
  if (value < 0.72727275f) {
    const float w = value - 0.54545456f;
    return kBounce * w * w + 0.75f;
  }
  // This one threshold has always been tested in double; keep it so (every float lands on the same arc either way).
  if (static_cast<double>(value) < 2.5 / 2.75) {
    const float w = value - 0.8181818f;
    return kBounce * w * w + 0.9375f;
  }
  const float w = value - 0.95454544f;
  return kBounce * w * w + 0.984375f;
}

float EaseType::easeInOutBounce(float value) {
  if (value < 0.5f) return 0.5f * (1.0f - easeOutBounce(1.0f - value * 2.0f));
  return 0.5f * easeOutBounce(value * 2.0f - 1.0f) + 0.5f;
}

// Negative until about 0.63, lowest near -0.10 at 0.42, so the target must accept values before
// its start.
float EaseType::easeInBack(float value) { return value * value * (kBackIn * value - kBackOvershoot); }

float EaseType::easeOutBack(float value) {
  const float w = value - 1.0f;
  return w * w * (kBackIn * w + kBackOvershoot) + 1.0f;
}

float EaseType::easeOutBackLess(float value) {
  // Overshoot 1.05 instead of 1.70158: peaks near 1.04 rather than 1.10.
  const float w = value - 1.0f;
  return w * w * (2.05f * w + 1.05f) + 1.0f;
}

float EaseType::easeInOutBack(float value) {
  const float u = value * 2.0f;
  if (u < 1.0f) return 0.5f * u * u * (kBackInOut * u - kBackInOutOvershoot);
  const float w = u - 2.0f;
  return 0.5f * (w * w * (kBackInOut * w + kBackInOutOvershoot) + 2.0f);
}

// The elastic curves test their ends exactly so a tween lands on its end value, which the formula only nears.
float EaseType::easeInElastic(float value) {
  if (value == 0.0f) return 0.0f;
  if (value == 1.0f) return 1.0f;
  return -std::exp2(10.0f * (value - 1.0f)) * std::sin(Elastic(value - 1.0f - kElasticPhase));
}

float EaseType::easeOutElastic(float value) {
  if (value == 0.0f) return 0.0f;
  if (value == 1.0f) return 1.0f;
  return std::exp2(-10.0f * value) * std::sin(Elastic(value - kElasticPhase)) + 1.0f;
}

// The halves meet at 0.5: there w is 0 and the sine is -1, which gives 0.5 from either formula.
float EaseType::easeInOutElastic(float value) {
  if (value == 0.0f) return 0.0f;
  const float u = value * 2.0f;
  if (u == 2.0f) return 1.0f;
  const float w = u - 1.0f;
  const float a = Elastic(w - kElasticPhase);
  if (u < 1.0f) return -0.5f * std::exp2(10.0f * w) * std::sin(a);
  return 0.5f * std::exp2(-10.0f * w) * std::sin(a) + 1.0f;
}

// A param of 1.70158 matches the one-argument curve, and 0 gives a plain cube. The handler table
// holds the one-argument form.
float EaseType::easeInBack(float value, float param) { return value * value * ((param + 1.0f) * value - param); }

float EaseType::punch(float amplitude, float value) {
  if (value == 0.0f) return 0.0f;
  if (value == 1.0f) return 0.0f;
  return std::exp2(-10.0f * value) * amplitude * std::sin(value * kFullTurn / kElasticPeriod);
}

// The fraction is not clamped, so an overshooting curve carries through: from 0 to 10 at 1.1 gives
// 11.
float EaseType::Lerp(float p1, float p2, float t) { return p2 * t + (1.0f - t) * p1; }

Vector3 EaseType::Lerp(const Vector3& p1, const Vector3& p2, float t) { return p2 * t + p1 * (1.0f - t); }

Color EaseType::Lerp(const Color& p1, const Color& p2, float t) { return p1 * (1.0f - t) + p2 * t; }

}  // namespace pebble
