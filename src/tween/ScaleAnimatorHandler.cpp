/*
 * Hands the start and end scales to the shared tween pass and writes each blended value to the
 * object's local scale.
 */
#include "tween/ScaleAnimatorHandler.h"

#include "platform/scene/Transform.h"

namespace pebble {

const SeqName ScaleAnimatorHandler::ScaleSequenceName("ScaleSequence");

void ScaleAnimatorHandler::ScaleAnimation(const Vector3& pFrom, const Vector3& pTo) { BeginTween(pFrom, pTo); }

void ScaleAnimatorHandler::Write(const Vector3& pValue) { transform().SetLocalScale(pValue); }

template class ValueAnimator<Vector3, ScaleAnimatorHandler>;

}  // namespace pebble
