/*
 * Supplies the position part of a tween: MoveAnimation records the space and starts it, and Write
 * puts a value into the transform.
 */
#include "tween/MoveAnimatorHandler.h"

#include "platform/scene/Transform.h"

namespace pebble {

const SeqName MoveAnimatorHandler::MoveSequenceName("MoveSequence");

void MoveAnimatorHandler::MoveAnimation(const Vector3& pFrom, const Vector3& pTo, bool pWorldSpace) {
  // Set before BeginTween, which can already write the first value.
  _UseWorldSpace = pWorldSpace;
  BeginTween(pFrom, pTo);
}

void MoveAnimatorHandler::Write(const Vector3& pValue) {
  if (_UseWorldSpace)
    transform().SetPosition(pValue);
  else
    transform().SetLocalPosition(pValue);
}

template class ValueAnimator<Vector3, MoveAnimatorHandler>;

}  // namespace pebble
