// Tweens a scene object's position, in world space or relative to its parent.
#pragma once

#include "tween/ObjectAnimator.h"

namespace pebble {

class MoveAnimatorHandler : public ObjectAnimator {
 public:
  void MoveAnimation(const Vector3& pFrom, const Vector3& pTo, bool pWorldSpace);
  void Abort(bool pFinalize) override;

  // PINGPONG leaves these swapped after each pass.
  const Vector3& from() const { return _From; }
  const Vector3& to() const { return _To; }
  bool useWorldSpace() const { return _UseWorldSpace; }

  static const SeqName MoveSequenceName;

 protected:
  void StartPass() override;

 private:
  void Write(const Vector3& pValue);
  Sequence MoveSequence();

  Vector3 _From{0, 0, 0};
  Vector3 _To{0, 0, 0};
  bool _UseWorldSpace = true;
};

}  // namespace pebble
