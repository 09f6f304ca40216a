/*
 * Turns a single call into a running tween on an object. A request is checked first, then a free
 * animator is found or attached, loaded with timing, curve and repeat settings, and started with
 * its end values. Overloads without a start value read it from the object and forward to the
 * overload that takes one, so each kind of tween has one path to its start. Starting a tween does
 * not stop others on the same object: a running animator is skipped and another is attached. The
 * object holds the animators, and callers get a plain pointer.
 */
#include "tween/ObjectExtender.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace pebble {

namespace {

// Callers return nullptr or false right after this, so a refused request leaves one warning that
// names the public call.
void Refuse(const char* pOperation, const GameObject& pTarget, const std::string& pWhy) {
  Log::Warning(std::string(pOperation) + " on " + pTarget.name() + " ignored: " + pWhy);
}

// An inactive object runs no sequences, so its animator would stay marked running and never be handed out again.
bool CanPlay(const char* pOperation, const GameObject& pTarget, ANIMATIONTYPE pAnimType) {
  // Both checks run before an animator is looked for, so a refused request attaches no component.
  // BeginTween tests the same two conditions, but by then the caller would be handed an animator
  // that never started.
  if (!pTarget.activeInHierarchy()) {
    Refuse(pOperation, pTarget, "the object is inactive");
    return false;
  }
  // Catches numbers cast to the enum: 32 is the last curve, so 33 gives no handler and is refused.
  if (EaseType::GetDynamicEaseHandler(pAnimType) == nullptr) {
    Refuse(pOperation, pTarget, "curve " + std::to_string(static_cast<int32_t>(pAnimType)) + " is not an easing curve");
    return false;
  }
  return true;
}

// Runs the common checks before looking for the renderer, so an object that fails both gets only
// the first warning.
Renderer* ColorTargetRenderer(const char* pOperation, GameObject& pTarget, ANIMATIONTYPE pAnimType) {
  if (!CanPlay(pOperation, pTarget, pAnimType)) return nullptr;
  Renderer* renderer = pTarget.GetComponent<Renderer>();
  if (renderer == nullptr) Refuse(pOperation, pTarget, "it has no renderer");
  return renderer;
}

// Loads the settings but does not start the tween. The animator still counts as free until its own
// start call sets IsRunning, so that call must follow before another free animator of the same
// kind is requested; otherwise both requests would get the same one.
template <class T>
T* LoadFreeAnimator(GameObject& pTarget, float pTime, float pDelay, ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                    float pWrapDeltaTime, int32_t pNumLoops) {
  // A reused animator still holds the settings of its last tween. SetAnimData replaces the whole
  // set, and must come before the start, which reads the curve and the delay.
  T* animator = ObjectExtender::GetFreeAnimatorObject<T>(pTarget);
  animator->SetAnimData(pTime, pDelay, pAnimType, pWrapMode, pWrapDeltaTime, pNumLoops);
  return animator;
}

// Shared by the world and local calls, which differ only in pWorldSpace and in the name used for
// warnings. The returned animator is reused once its tween is over, so a pointer kept longer may
// then refer to a different tween.
MoveAnimatorHandler* PlayMove(const char* pOperation, GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                              float pTime, float pDelay, ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                              float pWrapDeltaTime, int32_t pNumLoops, bool pWorldSpace) {
  if (!CanPlay(pOperation, pTarget, pAnimType)) return nullptr;
  auto* animator =
      LoadFreeAnimator<MoveAnimatorHandler>(pTarget, pTime, pDelay, pAnimType, pWrapMode, pWrapDeltaTime, pNumLoops);
  animator->MoveAnimation(pFrom, pTo, pWorldSpace);
  return animator;
}

// The counterpart of PlayMove for Euler angles, with the same order of check, load and start.
RotateAnimatorHandler* PlayRotate(const char* pOperation, GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                  float pTime, float pDelay, ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                  float pWrapDeltaTime, int32_t pNumLoops, bool pWorldSpace) {
  if (!CanPlay(pOperation, pTarget, pAnimType)) return nullptr;
  auto* animator =
      LoadFreeAnimator<RotateAnimatorHandler>(pTarget, pTime, pDelay, pAnimType, pWrapMode, pWrapDeltaTime, pNumLoops);
  animator->RotateAnimation(pFrom, pTo, pWorldSpace);
  return animator;
}

}  // namespace

// Move.

MoveAnimatorHandler* ObjectExtender::PlayMoveAnimation(GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                                       float pTime, float pDelay, ANIMATIONTYPE pAnimType,
                                                       WRAPMODE pWrapMode, float pWrapDeltaTime, int32_t pNumLoops) {
  return PlayMove("PlayMoveAnimation", pTarget, pFrom, pTo, pTime, pDelay, pAnimType, pWrapMode, pWrapDeltaTime,
                  pNumLoops, true);
}

MoveAnimatorHandler* ObjectExtender::PlayMoveAnimation(GameObject& pTarget, const Vector3& pTo, float pTime,
                                                       float pDelay, ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                                       float pWrapDeltaTime, int32_t pNumLoops) {
  // The position is fixed here even when a delay follows. If x is 0 now, a move to 10 lasting 1
  // second and a second move to 20 delayed by 1 second both start from 0, so the second jumps back
  // from 10. To chain moves, pass the start value explicitly.
  return PlayMoveAnimation(pTarget, pTarget.transform().position(), pTo, pTime, pDelay, pAnimType, pWrapMode,
                           pWrapDeltaTime, pNumLoops);
}

// Local move.

MoveAnimatorHandler* ObjectExtender::PlayLocalMoveAnimation(GameObject& pTarget, const Vector3& pFrom,
                                                            const Vector3& pTo, float pTime, float pDelay,
                                                            ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                                            float pWrapDeltaTime, int32_t pNumLoops) {
  return PlayMove("PlayLocalMoveAnimation", pTarget, pFrom, pTo, pTime, pDelay, pAnimType, pWrapMode, pWrapDeltaTime,
                  pNumLoops, false);
}

MoveAnimatorHandler* ObjectExtender::PlayLocalMoveAnimation(GameObject& pTarget, const Vector3& pTo, float pTime,
                                                            float pDelay, ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                                            float pWrapDeltaTime, int32_t pNumLoops) {
  // The start must be read in the space that is written. With an unrotated, unscaled parent at x
  // 100 and a local x of 5, starting from the world value 105 would throw the object to world x
  // 205.
  return PlayLocalMoveAnimation(pTarget, pTarget.transform().localPosition(), pTo, pTime, pDelay, pAnimType, pWrapMode,
                                pWrapDeltaTime, pNumLoops);
}

// Rotate.

RotateAnimatorHandler* ObjectExtender::PlayRotateAnimation(GameObject& pTarget, const Vector3& pFrom,
                                                           const Vector3& pTo, float pTime, float pDelay,
                                                           ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                                           float pWrapDeltaTime, int32_t pNumLoops) {
  return PlayRotate("PlayRotateAnimation", pTarget, pFrom, pTo, pTime, pDelay, pAnimType, pWrapMode, pWrapDeltaTime,
                    pNumLoops, true);
}

RotateAnimatorHandler* ObjectExtender::PlayRotateAnimation(GameObject& pTarget, const Vector3& pTo, float pTime,
                                                           float pDelay, ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                                           float pWrapDeltaTime, int32_t pNumLoops) {
  // The angles are derived from the stored quaternion, so they can differ from the ones last set
  // while meaning the same orientation: a turn of 370 degrees does not read back as 370. Use the
  // overload with a start value when the exact numbers matter.
  return PlayRotateAnimation(pTarget, QuaternionToEuler(pTarget.transform().rotation()), pTo, pTime, pDelay, pAnimType,
                             pWrapMode, pWrapDeltaTime, pNumLoops);
}

// Local rotate.

RotateAnimatorHandler* ObjectExtender::PlayLocalRotateAnimation(GameObject& pTarget, const Vector3& pFrom,
                                                                const Vector3& pTo, float pTime, float pDelay,
                                                                ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                                                float pWrapDeltaTime, int32_t pNumLoops) {
  return PlayRotate("PlayLocalRotateAnimation", pTarget, pFrom, pTo, pTime, pDelay, pAnimType, pWrapMode,
                    pWrapDeltaTime, pNumLoops, false);
}

RotateAnimatorHandler* ObjectExtender::PlayLocalRotateAnimation(GameObject& pTarget, const Vector3& pTo, float pTime,
                                                                float pDelay, ANIMATIONTYPE pAnimType,
                                                                WRAPMODE pWrapMode, float pWrapDeltaTime,
                                                                int32_t pNumLoops) {
  // Reads the local rotation to match the false that the overload above passes for pWorldSpace.
  return PlayLocalRotateAnimation(pTarget, QuaternionToEuler(pTarget.transform().localRotation()), pTo, pTime, pDelay,
                                  pAnimType, pWrapMode, pWrapDeltaTime, pNumLoops);
}

// Scale.

ScaleAnimatorHandler* ObjectExtender::PlayScaleAnimation(GameObject& pTarget, const Vector3& pFrom, const Vector3& pTo,
                                                         float pTime, float pDelay, ANIMATIONTYPE pAnimType,
                                                         WRAPMODE pWrapMode, float pWrapDeltaTime, int32_t pNumLoops) {
  // Scale has no world variant, so there is no space flag to pass and no shared helper.
  if (!CanPlay("PlayScaleAnimation", pTarget, pAnimType)) return nullptr;
  auto* animator =
      LoadFreeAnimator<ScaleAnimatorHandler>(pTarget, pTime, pDelay, pAnimType, pWrapMode, pWrapDeltaTime, pNumLoops);
  animator->ScaleAnimation(pFrom, pTo);
  return animator;
}

ScaleAnimatorHandler* ObjectExtender::PlayScaleAnimation(GameObject& pTarget, const Vector3& pTo, float pTime,
                                                         float pDelay, ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                                         float pWrapDeltaTime, int32_t pNumLoops) {
  // If a scale tween is already running, this picks up its current value, but the old tween keeps
  // writing as well. Call ClearComponents first to replace it; that stops the object's other
  // tweens too.
  return PlayScaleAnimation(pTarget, pTarget.transform().localScale(), pTo, pTime, pDelay, pAnimType, pWrapMode,
                            pWrapDeltaTime, pNumLoops);
}

// Colour.

ColorAnimatorHandler* ObjectExtender::PlayColorAnimation(GameObject& pTarget, const Color& pFrom, const Color& pTo,
                                                         const std::string& pPropertyName, float pTime, float pDelay,
                                                         ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                                         float pWrapDeltaTime, int32_t pNumLoops) {
  // The renderer serves only as a precondition here; the animator is given the property name, not
  // the renderer.
  if (ColorTargetRenderer("PlayColorAnimation", pTarget, pAnimType) == nullptr) return nullptr;
  auto* animator =
      LoadFreeAnimator<ColorAnimatorHandler>(pTarget, pTime, pDelay, pAnimType, pWrapMode, pWrapDeltaTime, pNumLoops);
  animator->ColorAnimation(pFrom, pTo, pPropertyName);
  return animator;
}

ColorAnimatorHandler* ObjectExtender::PlayColorAnimation(GameObject& pTarget, const Color& pTo,
                                                         const std::string& pPropertyName, float pTime, float pDelay,
                                                         ANIMATIONTYPE pAnimType, WRAPMODE pWrapMode,
                                                         float pWrapDeltaTime, int32_t pNumLoops) {
  // The renderer is needed before the forward call because the start colour comes from its
  // material. The overload with a start value repeats the checks, but a failure returns here
  // first, so it is reported once.
  Renderer* renderer = ColorTargetRenderer("PlayColorAnimation", pTarget, pAnimType);
  if (renderer == nullptr) return nullptr;
  const Color from = renderer->material().GetColor(pPropertyName);
  return PlayColorAnimation(pTarget, from, pTo, pPropertyName, pTime, pDelay, pAnimType, pWrapMode, pWrapDeltaTime,
                            pNumLoops);
}

// Whole object.

void ObjectExtender::ClearComponents(GameObject& pTarget) {
  // Goes through the common base, so one call reaches move, rotate, scale and colour animators.
  // Tweens still waiting for their delay are stopped too, and false keeps the end values from
  // being written.
  pTarget.ForEachComponentOf<ObjectAnimator>([](ObjectAnimator& pAnimator) { pAnimator.Abort(false); });
}

// Counts a tween as playing from the moment it is started, including its initial delay. An object
// without animators gives false.
bool ObjectExtender::IsPlayingObjectAnimations(GameObject& pTarget) {
  bool running = false;
  // Accumulates with |= so that an idle animator visited later cannot hide a running one.
  pTarget.ForEachComponentOf<ObjectAnimator>([&](ObjectAnimator& pAnimator) { running |= pAnimator.IsRunning; });
  return running;
}

}  // namespace pebble
