// The pass of a tween that blends one value, shared by the move, rotate, scale and colour animators.
//
// The concrete animator (Animator) gives this class, as a friend, a Write(const T&) saying where the value goes and a
// static PassName() naming the sequence the pass runs under, so stopping "MoveSequence" on an object still stops only
// its moves. Both are bound at compile time, neither virtual nor stored: Write runs once per tween per frame. Each
// animator's .cpp instantiates this template beside its Write, and its header declares that instantiation extern.
#pragma once

#include <algorithm>
#include <utility>

#include "platform/Engine.h"
#include "platform/core/Math.h"
#include "platform/time/Time.h"
#include "tween/ObjectAnimator.h"

namespace pebble {

template <class T, class Animator>
class ValueAnimator : public ObjectAnimator {
 public:
  // Writes _To when pFinalize is set.
  void Abort(bool pFinalize) override {
    ObjectAnimator::Abort(pFinalize);
    if (pFinalize) Self().Write(_To);
  }

  // PINGPONG leaves these swapped after each pass.
  const T& from() const { return _From; }
  const T& to() const { return _To; }

 protected:
  explicit ValueAnimator(const T& pInitial) : _From(pInitial), _To(pInitial) {}

  // The concrete animator sets up what its Write needs before calling this.
  void BeginTween(const T& pFrom, const T& pTo) {
    _From = pFrom;
    _To = pTo;
    ObjectAnimator::BeginTween();
  }

 private:
  void StartPass() final { StartSequence(Animator::PassName(), PassSequence()); }
  Animator& Self() { return static_cast<Animator&>(*this); }
  Sequence PassSequence();

  T _From;
  T _To;
};

template <class T, class Animator>
Sequence ValueAnimator<T, Animator>::PassSequence() {
  float p = 0.0f;
  do {
    p = std::min(p + engine().clock().deltaTime() * _LerpSpeed, 1.0f);
    Self().Write(EaseType::Lerp(_From, _To, _EaseHandler(p)));
    co_await NextFrame();
  } while (p < 1.0f);
  Self().Write(_To);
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
