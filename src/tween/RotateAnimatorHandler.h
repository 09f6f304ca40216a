// Tweens a scene object's orientation, world or local, blending its Euler angles (degrees) as plain numbers:
// 350 to 10 turns back through 340, not the short way.
#pragma once

#include "tween/ValueAnimator.h"

namespace pebble {

// from() and to() are Euler angles.
class RotateAnimatorHandler : public ValueAnimator<Vector3, RotateAnimatorHandler> {
 public:
  RotateAnimatorHandler() : ValueAnimator(Vector3(0, 0, 0)) {}

  void RotateAnimation(const Vector3& pFrom, const Vector3& pTo, bool pWorldSpace);
  bool useWorldSpace() const { return _UseWorldSpace; }

  static const SeqName RotateSequenceName;

 private:
  friend ValueAnimator;
  static const SeqName& PassName() { return RotateSequenceName; }
  void Write(const Vector3& pValue);

  bool _UseWorldSpace = true;
};

extern template class ValueAnimator<Vector3, RotateAnimatorHandler>;

}  // namespace pebble
