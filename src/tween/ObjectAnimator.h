// The base of the tween animators: timing, easing and the repeat rule shared by move, rotate, scale and colour.
//
// A tween is a delayed start ("DelayedStartAnimation") followed by passes, each a named sequence of the concrete
// animator that blends _From to _To and ends exactly on _To. An animator whose IsRunning is false is free for reuse
// (ObjectExtender hands it out again); deactivating it or its object aborts the tween where it stands.
#pragma once

#include <cstdint>

#include "platform/scene/Component.h"
#include "tween/EaseType.h"

namespace pebble {

// What happens when a pass has ended. Values outside 0..5 behave as ONCE.
enum class WRAPMODE : int32_t {
  ONCE = 0,
  LOOP = 1,  // _NumberOfLoops passes in the same direction
  LOOPFOREVER = 2,
  PINGPONG = 3,  // _NumberOfLoops passes, reversing after each
  PINGPONGFOREVER = 4,
  END = 5,  // as ONCE
};

class ObjectAnimator : public Component {
 public:
  // Negative times count as 0; a duration of 0 ends the pass on its first step.
  void SetAnimData(float pTime, float pDelay, ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode, float pWrapDeltaTime,
                   int32_t pNumberOfLoops);

  // Frees the animator and stops its sequences; overrides then write _To when pFinalize is set.
  virtual void Abort(bool pFinalize);

  void OnDisable() override;

  bool IsRunning = false;

  static const SeqName DelayedStartAnimationName;

 protected:
  // Marks the animator running and starts the delayed start. Refuses (warns, stays free) without a curve or on an
  // inactive object, where no sequence would ever run and the animator would stay marked running for good.
  void BeginTween();
  // Starts the concrete animator's pass sequence by its name.
  virtual void StartPass() = 0;

  // The repeat rule, split around the wait between passes so each pass reads like the rule itself.
  bool RepeatsAfterPass() const;
  bool TakeNextPass();  // counts the LOOP and PINGPONG passes down; false when the tween is over
  bool ReversesAfterPass() const;

  DynamicEaseHandler _EaseHandler = nullptr;
  float _LerpSpeed = 1.0f;
  WRAPMODE _WrapMode = WRAPMODE::ONCE;
  float _WrapDeltaTime = 0.0f;
  int32_t _NumberOfLoops = 0;
  float _Delay = 0.0f;

 private:
  Sequence DelayedStartAnimation();
};

}  // namespace pebble
