// Easing curves from normalised progress to eased progress, picked by ANIMATIONTYPE, and the unclamped Lerps.
//
// Curves take progress 0..1 and do not clamp it (only spring does): outside that range they extrapolate, and the
// back, elastic and spring curves overshoot 1 on purpose, which the Lerps carry past the end value.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace pebble {

// Member names are the curve names, not capitals, so that each member reads like the function it selects.
enum class ANIMATIONTYPE : int32_t {
  easeInQuad = 0,
  easeOutQuad = 1,
  easeInOutQuad = 2,
  easeInCubic = 3,
  easeOutCubic = 4,
  easeInOutCubic = 5,
  easeInQuart = 6,
  easeOutQuart = 7,
  easeInOutQuart = 8,
  easeInQint = 9,
  easeOutQint = 10,
  easeInOutQint = 11,
  easeInSine = 12,
  easeOutSine = 13,
  easeInOutSine = 14,
  easeInExpo = 15,
  easeOutExpo = 16,
  easeInOutExpo = 17,
  easeInCirc = 18,
  easeOutCirc = 19,
  easeInOutCirc = 20,
  linear = 21,
  spring = 22,
  easeInBounce = 23,
  easeOutBounce = 24,
  easeInOutBounce = 25,
  easeInBack = 26,
  easeOutBack = 27,
  easeOutBackLess = 28,
  easeInOutBack = 29,
  easeInElastic = 30,
  easeOutElastic = 31,
  easeInOutElastic = 32,
};

// An easing curve: progress in, eased progress out. Stateless, so a plain function pointer.
using DynamicEaseHandler = float (*)(float p);

struct EaseType {
  // The curve named like the member; nullptr for a value outside the enumeration.
  static DynamicEaseHandler GetDynamicEaseHandler(ANIMATIONTYPE pType);

  static float easeInQuad(float value);
  static float easeOutQuad(float value);
  static float easeInOutQuad(float value);
  static float easeInCubic(float value);
  static float easeOutCubic(float value);
  static float easeInOutCubic(float value);
  static float easeInQuart(float value);
  static float easeOutQuart(float value);
  static float easeInOutQuart(float value);
  static float easeInQint(float value);
  static float easeOutQint(float value);
  static float easeInOutQint(float value);
  static float easeInSine(float value);
  static float easeOutSine(float value);
  static float easeInOutSine(float value);
  static float easeInExpo(float value);
  static float easeOutExpo(float value);
  static float easeInOutExpo(float value);
  static float easeInCirc(float value);
  static float easeOutCirc(float value);
  static float easeInOutCirc(float value);
  static float linear(float value);
  static float spring(float value);
  static float easeInBounce(float value);
  static float easeOutBounce(float value);
  static float easeInOutBounce(float value);
  static float easeInBack(float value);
  static float easeOutBack(float value);
  static float easeOutBackLess(float value);
  static float easeInOutBack(float value);
  static float easeInElastic(float value);
  static float easeOutElastic(float value);
  static float easeInOutElastic(float value);

  // Not selectable by ANIMATIONTYPE. easeInBack with overshoot param (1.70158 gives the one-argument curve).
  static float easeInBack(float value, float param);
  // A decaying wobble around 0 that is exactly 0 at both ends.
  static float punch(float amplitude, float value);

  // None of these clamp t.
  static float Lerp(float p1, float p2, float t);
  static Vector3 Lerp(const Vector3& p1, const Vector3& p2, float t);
  static Color Lerp(const Color& p1, const Color& p2, float t);
};

}  // namespace pebble
