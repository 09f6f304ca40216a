// Tweens a scene object's local scale.
#pragma once

#include "tween/ObjectAnimator.h"

namespace pebble {

class ScaleAnimatorHandler : public ObjectAnimator {
 public:
  void ScaleAnimation(const Vector3& pFrom, const Vector3& pTo);
  void Abort(bool pFinalize) override;

  // PINGPONG leaves these swapped after each pass.
  const Vector3& from() const { return _From; }
  const Vector3& to() const { return _To; }

  static const SeqName ScaleSequenceName;

 protected:
  void StartPass() override;

 private:
  void Write(const Vector3& pValue);
  Sequence ScaleSequence();

  Vector3 _From{0, 0, 0};
  Vector3 _To{0, 0, 0};
};

}  // namespace pebble
