#include "tween/RotateAnimatorHandler.h"

#include <algorithm>
#include <utility>

#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace pebble {

const SeqName RotateAnimatorHandler::RotateSequenceName("RotateSequence");

void RotateAnimatorHandler::RotateAnimation(const Vector3& pFrom, const Vector3& pTo, bool pWorldSpace) {
  _From = pFrom;
  _To = pTo;
  _UseWorldSpace = pWorldSpace;
  BeginTween();
}

void RotateAnimatorHandler::Abort(bool pFinalize) {
  ObjectAnimator::Abort(pFinalize);
  if (pFinalize) Write(_To);
}

void RotateAnimatorHandler::StartPass() { StartSequence(RotateSequenceName, RotateSequence()); }

void RotateAnimatorHandler::Write(const Vector3& pValue) {
  if (_UseWorldSpace)
    transform().SetRotation(EulerToQuaternion(pValue));
  else
    transform().SetLocalRotation(EulerToQuaternion(pValue));
}

Sequence RotateAnimatorHandler::RotateSequence() {
  float p = 0.0f;
  do {
    p = std::min(p + Time::deltaTime() * _LerpSpeed, 1.0f);
    Write(EaseType::Lerp(_From, _To, _EaseHandler(p)));
    co_await NextFrame();
  } while (p < 1.0f);
  Write(_To);
  if (RepeatsAfterPass()) {
    if (_WrapDeltaTime != 0.0f) co_await Wait(_WrapDeltaTime);
    if (TakeNextPass()) {
      if (ReversesAfterPass()) std::swap(_From, _To);
      StartPass();  // the new pass takes its first step now; this one ends
      co_return;
    }
  }
  Abort(true);
}

}  // namespace pebble
