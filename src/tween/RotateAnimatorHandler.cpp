/*
 * Starts a rotation tween and applies each blended value, turning the Euler angles into a
 * quaternion only as it is written.
 */
#include "tween/RotateAnimatorHandler.h"

#include "platform/scene/Transform.h"

namespace pebble {

const SeqName RotateAnimatorHandler::RotateSequenceName("RotateSequence");

void RotateAnimatorHandler::RotateAnimation(const Vector3& pFrom, const Vector3& pTo, bool pWorldSpace) {
  // Set before BeginTween, since Write reads it on each step.
  _UseWorldSpace = pWorldSpace;
  BeginTween(pFrom, pTo);
}

void RotateAnimatorHandler::Write(const Vector3& pValue) {
  if (_UseWorldSpace)
    transform().SetRotation(EulerToQuaternion(pValue));
  else
    transform().SetLocalRotation(EulerToQuaternion(pValue));
}

template class ValueAnimator<Vector3, RotateAnimatorHandler>;

}  // namespace pebble
