#include "tween/ObjectAnimator.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace pebble {

const SeqName ObjectAnimator::DelayedStartAnimationName("DelayedStartAnimation");

void ObjectAnimator::SetAnimData(float pTime, float pDelay, ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                 float pWrapDeltaTime, int32_t pNumberOfLoops) {
  // A zero duration still needs one step to land on the end value; 10000 reaches it within any frame.
  _LerpSpeed = pTime > 0.0f ? 1.0f / pTime : 10000.0f;
  _Delay = pDelay > 0.0f ? pDelay : 0.0f;
  _EaseHandler = EaseType::GetDynamicEaseHandler(pAnimType);
  _WrapMode = pWrapMode;
  _WrapDeltaTime = pWrapDeltaTime > 0.0f ? pWrapDeltaTime : 0.0f;
  _NumberOfLoops = pNumberOfLoops;
}

void ObjectAnimator::Abort(bool /*pFinalize*/) {
  IsRunning = false;
  StopAllSequences();
}

void ObjectAnimator::OnDisable() { Abort(false); }

void ObjectAnimator::BeginTween() {
  if (_EaseHandler == nullptr || !gameObject().activeInHierarchy()) {
    Log::Warning("Tween on " + gameObject().name() +
                 " not started: " + (_EaseHandler == nullptr ? "no easing curve" : "the object is inactive"));
    Abort(false);
    return;
  }
  // A restart of a running animator must not leave its old passes writing too.
  StopAllSequences();
  IsRunning = true;
  StartSequence(DelayedStartAnimationName, DelayedStartAnimation());
}

Sequence ObjectAnimator::DelayedStartAnimation() {
  if (_Delay != 0.0f) co_await Wait(_Delay);
  StartPass();
}

bool ObjectAnimator::RepeatsAfterPass() const {
  return _WrapMode == WRAPMODE::LOOP || _WrapMode == WRAPMODE::LOOPFOREVER || _WrapMode == WRAPMODE::PINGPONG ||
         _WrapMode == WRAPMODE::PINGPONGFOREVER;
}

bool ObjectAnimator::TakeNextPass() {
  if (_WrapMode != WRAPMODE::LOOP && _WrapMode != WRAPMODE::PINGPONG) return true;
  if (_NumberOfLoops > 0) --_NumberOfLoops;  // a count of 1 or less plays one pass
  return _NumberOfLoops > 0;
}

bool ObjectAnimator::ReversesAfterPass() const {
  return _WrapMode == WRAPMODE::PINGPONG || _WrapMode == WRAPMODE::PINGPONGFOREVER;
}

}  // namespace pebble
