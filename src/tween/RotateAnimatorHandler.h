// Tweens a scene object's orientation, world or local, blending its Euler angles (degrees) as plain numbers:
// 350 to 10 turns back through 340, not the short way.
#pragma once

#include "tween/ObjectAnimator.h"

namespace pebble {

class RotateAnimatorHandler : public ObjectAnimator {
 public:
  void RotateAnimation(const Vector3& pFrom, const Vector3& pTo, bool pWorldSpace);
  void Abort(bool pFinalize) override;

  // Euler angles; PINGPONG leaves them swapped after each pass.
  const Vector3& from() const { return _From; }
  const Vector3& to() const { return _To; }
  bool useWorldSpace() const { return _UseWorldSpace; }

  static const SeqName RotateSequenceName;

 protected:
  void StartPass() override;

 private:
  void Write(const Vector3& pValue);
  Sequence RotateSequence();

  Vector3 _From{0, 0, 0};
  Vector3 _To{0, 0, 0};
  bool _UseWorldSpace = true;
};

}  // namespace pebble
