// The one-line tween calls the game uses: find or attach a free animator on the object, load it and start it.
//
//   ObjectExtender::PlayLocalMoveAnimation(drop, target, 0.35f, 0.15f, ANIMATIONTYPE::easeInQint);
//
// Arguments run (target, [from,] to, [property name,] duration, delay, curve [, repeat rule, wait between passes,
// pass count]); times are seconds of scaled game time and negative ones count as 0. Without a from value the start
// value is read from the object at the call, not when a delay ends. With no delay the first step happens inside the
// call. A request on an inactive object, with a curve outside ANIMATIONTYPE, or (colour) on an object without a
// renderer is refused with a warning and returns nullptr.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/GameObject.h"
#include "tween/ColorAnimatorHandler.h"
#include "tween/MoveAnimatorHandler.h"
#include "tween/ObjectAnimator.h"
#include "tween/RotateAnimatorHandler.h"
#include "tween/ScaleAnimatorHandler.h"

namespace pebble {

struct ObjectExtender {
  // World position.
  static MoveAnimatorHandler* PlayMoveAnimation(GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                                float pTime, float pDelay, ANIMATIONTYPE pAnimType) {
    return PlayMoveAnimation(pTarget, pFrom, pTo, pTime, pDelay, pAnimType, WRAPMODE::ONCE, 0.0f, 0);
  }
  static MoveAnimatorHandler* PlayMoveAnimation(GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                                float pTime, float pDelay, ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                                float pWrapDeltaTime, int32_t pNumLoops);
  static MoveAnimatorHandler* PlayMoveAnimation(GameObject& pTarget, const Vector3& pTo, float pTime, float pDelay,
                                                ANIMATIONTYPE pAnimType) {
    return PlayMoveAnimation(pTarget, pTo, pTime, pDelay, pAnimType, WRAPMODE::ONCE, 0.0f, 0);
  }
  static MoveAnimatorHandler* PlayMoveAnimation(GameObject& pTarget, const Vector3& pTo, float pTime, float pDelay,
                                                ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode, float pWrapDeltaTime,
                                                int32_t pNumLoops);

  // Position relative to the parent.
  static MoveAnimatorHandler* PlayLocalMoveAnimation(GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                                     float pTime, float pDelay, ANIMATIONTYPE pAnimType) {
    return PlayLocalMoveAnimation(pTarget, pFrom, pTo, pTime, pDelay, pAnimType, WRAPMODE::ONCE, 0.0f, 0);
  }
  static MoveAnimatorHandler* PlayLocalMoveAnimation(GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                                     float pTime, float pDelay, ANIMATIONTYPE pAnimType,
                                                     WRAPMODE pWrapMode, float pWrapDeltaTime, int32_t pNumLoops);
  static MoveAnimatorHandler* PlayLocalMoveAnimation(GameObject& pTarget, const Vector3& pTo, float pTime, float pDelay,
                                                     ANIMATIONTYPE pAnimType) {
    return PlayLocalMoveAnimation(pTarget, pTo, pTime, pDelay, pAnimType, WRAPMODE::ONCE, 0.0f, 0);
  }
  static MoveAnimatorHandler* PlayLocalMoveAnimation(GameObject& pTarget, const Vector3& pTo, float pTime, float pDelay,
                                                     ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode, float pWrapDeltaTime,
                                                     int32_t pNumLoops);

  // World orientation, as Euler angles in degrees.
  static RotateAnimatorHandler* PlayRotateAnimation(GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                                    float pTime, float pDelay, ANIMATIONTYPE pAnimType) {
    return PlayRotateAnimation(pTarget, pFrom, pTo, pTime, pDelay, pAnimType, WRAPMODE::ONCE, 0.0f, 0);
  }
  static RotateAnimatorHandler* PlayRotateAnimation(GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                                    float pTime, float pDelay, ANIMATIONTYPE pAnimType,
                                                    WRAPMODE pWrapMode, float pWrapDeltaTime, int32_t pNumLoops);
  static RotateAnimatorHandler* PlayRotateAnimation(GameObject& pTarget, const Vector3& pTo, float pTime, float pDelay,
                                                    ANIMATIONTYPE pAnimType) {
    return PlayRotateAnimation(pTarget, pTo, pTime, pDelay, pAnimType, WRAPMODE::ONCE, 0.0f, 0);
  }
  static RotateAnimatorHandler* PlayRotateAnimation(GameObject& pTarget, const Vector3& pTo, float pTime, float pDelay,
                                                    ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode, float pWrapDeltaTime,
                                                    int32_t pNumLoops);

  // Orientation relative to the parent, as Euler angles in degrees.
  static RotateAnimatorHandler* PlayLocalRotateAnimation(GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                                         float pTime, float pDelay, ANIMATIONTYPE pAnimType) {
    return PlayLocalRotateAnimation(pTarget, pFrom, pTo, pTime, pDelay, pAnimType, WRAPMODE::ONCE, 0.0f, 0);
  }
  static RotateAnimatorHandler* PlayLocalRotateAnimation(GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                                         float pTime, float pDelay, ANIMATIONTYPE pAnimType,
                                                         WRAPMODE pWrapMode, float pWrapDeltaTime, int32_t pNumLoops);
  static RotateAnimatorHandler* PlayLocalRotateAnimation(GameObject& pTarget, const Vector3& pTo, float pTime,
                                                         float pDelay, ANIMATIONTYPE pAnimType) {
    return PlayLocalRotateAnimation(pTarget, pTo, pTime, pDelay, pAnimType, WRAPMODE::ONCE, 0.0f, 0);
  }
  static RotateAnimatorHandler* PlayLocalRotateAnimation(GameObject& pTarget, const Vector3& pTo, float pTime,
                                                         float pDelay, ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                                         float pWrapDeltaTime, int32_t pNumLoops);

  // Local scale.
  static ScaleAnimatorHandler* PlayScaleAnimation(GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                                  float pTime, float pDelay, ANIMATIONTYPE pAnimType) {
    return PlayScaleAnimation(pTarget, pFrom, pTo, pTime, pDelay, pAnimType, WRAPMODE::ONCE, 0.0f, 0);
  }
  static ScaleAnimatorHandler* PlayScaleAnimation(GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                                  float pTime, float pDelay, ANIMATIONTYPE pAnimType,
                                                  WRAPMODE pWrapMode, float pWrapDeltaTime, int32_t pNumLoops);
  static ScaleAnimatorHandler* PlayScaleAnimation(GameObject& pTarget, const Vector3& pTo, float pTime, float pDelay,
                                                  ANIMATIONTYPE pAnimType) {
    return PlayScaleAnimation(pTarget, pTo, pTime, pDelay, pAnimType, WRAPMODE::ONCE, 0.0f, 0);
  }
  static ScaleAnimatorHandler* PlayScaleAnimation(GameObject& pTarget, const Vector3& pTo, float pTime, float pDelay,
                                                  ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode, float pWrapDeltaTime,
                                                  int32_t pNumLoops);

  // Colour property pPropertyName of the material of the object's renderer.
  static ColorAnimatorHandler* PlayColorAnimation(GameObject& pTarget, const Color& pFrom, const Color& pTo,
                                                  const std::string& pPropertyName, float pTime, float pDelay,
                                                  ANIMATIONTYPE pAnimType) {
    return PlayColorAnimation(pTarget, pFrom, pTo, pPropertyName, pTime, pDelay, pAnimType, WRAPMODE::ONCE, 0.0f, 0);
  }
  static ColorAnimatorHandler* PlayColorAnimation(GameObject& pTarget, const Color& pFrom, const Color& pTo,
                                                  const std::string& pPropertyName, float pTime, float pDelay,
                                                  ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode, float pWrapDeltaTime,
                                                  int32_t pNumLoops);
  static ColorAnimatorHandler* PlayColorAnimation(GameObject& pTarget, const Color& pTo,
                                                  const std::string& pPropertyName, float pTime, float pDelay,
                                                  ANIMATIONTYPE pAnimType) {
    return PlayColorAnimation(pTarget, pTo, pPropertyName, pTime, pDelay, pAnimType, WRAPMODE::ONCE, 0.0f, 0);
  }
  static ColorAnimatorHandler* PlayColorAnimation(GameObject& pTarget, const Color& pTo,
                                                  const std::string& pPropertyName, float pTime, float pDelay,
                                                  ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode, float pWrapDeltaTime,
                                                  int32_t pNumLoops);

  // The first animator of kind T on the object, in component order, that is not running; else a new one attached.
  template <class T>
  static T* GetFreeAnimatorObject(GameObject& pTarget) {
    // Walks the list instead of GetComponents: a tween start should not allocate when an animator is free.
    for (const auto& component : pTarget.AllComponents()) {
      if (component->IsDestroyed()) continue;
      if (auto* animator = dynamic_cast<T*>(component.get()); animator && !animator->IsRunning) return animator;
    }
    return &pTarget.AddComponent<T>();
  }

  // Aborts every tween on the object where it stands; the animators stay attached for reuse.
  static void ClearComponents(GameObject& pTarget);
  static bool IsPlayingObjectAnimations(GameObject& pTarget);
};

}  // namespace pebble
