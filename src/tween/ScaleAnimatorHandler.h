// Tweens a scene object's local scale.
#pragma once

#include "tween/ValueAnimator.h"

namespace pebble {

class ScaleAnimatorHandler : public ValueAnimator<Vector3, ScaleAnimatorHandler> {
 public:
  // Both ends start at zero, so Abort(true) before any ScaleAnimation writes a zero scale.
  ScaleAnimatorHandler() : ValueAnimator(Vector3(0, 0, 0)) {}

  void ScaleAnimation(const Vector3& pFrom, const Vector3& pTo);

  static const SeqName ScaleSequenceName;

 private:
  // Lets the base class reach the private PassName and Write.
  friend ValueAnimator;
  static const SeqName& PassName() { return ScaleSequenceName; }
  void Write(const Vector3& pValue);
};

extern template class ValueAnimator<Vector3, ScaleAnimatorHandler>;

}  // namespace pebble
