#include "tween/MoveAnimatorHandler.h"

#include <algorithm>
#include <utility>

#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace pebble {

const SeqName MoveAnimatorHandler::MoveSequenceName("MoveSequence");

void MoveAnimatorHandler::MoveAnimation(const Vector3& pFrom, const Vector3& pTo, bool pWorldSpace) {
  _From = pFrom;
  _To = pTo;
  _UseWorldSpace = pWorldSpace;
  BeginTween();
}

void MoveAnimatorHandler::Abort(bool pFinalize) {
  ObjectAnimator::Abort(pFinalize);
  if (pFinalize) Write(_To);
}

void MoveAnimatorHandler::StartPass() { StartSequence(MoveSequenceName, MoveSequence()); }

void MoveAnimatorHandler::Write(const Vector3& pValue) {
  if (_UseWorldSpace)
    transform().SetPosition(pValue);
  else
    transform().SetLocalPosition(pValue);
}

Sequence MoveAnimatorHandler::MoveSequence() {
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
