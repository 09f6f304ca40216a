// Tweens a scene object's position, in world space or relative to its parent.
#pragma once

#include "tween/ValueAnimator.h"

namespace pebble {

class MoveAnimatorHandler : public ValueAnimator<Vector3, MoveAnimatorHandler> {
 public:
  MoveAnimatorHandler() : ValueAnimator(Vector3(0, 0, 0)) {}

  void MoveAnimation(const Vector3& pFrom, const Vector3& pTo, bool pWorldSpace);
  bool useWorldSpace() const { return _UseWorldSpace; }

  static const SeqName MoveSequenceName;

 private:
  friend ValueAnimator;
  static const SeqName& PassName() { return MoveSequenceName; }
  void Write(const Vector3& pValue);

  bool _UseWorldSpace = true;
};

extern template class ValueAnimator<Vector3, MoveAnimatorHandler>;

}  // namespace pebble
