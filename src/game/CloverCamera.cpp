#include "game/CloverCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "game/Accessibility.h"
#include "platform/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace pebble {

namespace {

// Normalised linear blend. q and −q are the same rotation; flipping one when they point apart takes the
// shorter way round instead of swinging the camera through the long one.
Quaternion Nlerp(const Quaternion& pFrom, Quaternion pTo, float pT) {
  if (glm::dot(pFrom, pTo) < 0.0f) pTo = -pTo;
  return glm::normalize(pFrom * (1.0f - pT) + pTo * pT);
}

}  // namespace

Quaternion CloverCamera::LookRotation(const Vector3& pFrom, const Vector3& pTarget, const Quaternion& pFallback) {
  const Vector3 direction = pTarget - pFrom;
  const Vector3 up(0, 1, 0);
  const float length = glm::length(direction);
  // On the target, or straight above or below it, there is no single rotation to turn to.
  if (length < 1e-6f || glm::length(glm::cross(up, direction / length)) < 1e-6f) return pFallback;
  // Left-handed, y up, the camera looking along its +z: forward goes to the direction, right to up × forward.
  return glm::quatLookAtLH(direction / length, up);
}

void CloverCamera::Start() {
  if (_LookAt == nullptr) return;
  const Vector3 target = _LookAt->position();
  transform().SetPosition(target + _Offset);
  transform().SetRotation(LookRotation(transform().position(), target, transform().rotation()));
}

void CloverCamera::LateUpdate() {
  if (_LookAt == nullptr) return;
  const float dt = engine().clock().deltaTime();
  Vector3 offset;
  float k;
  // With reduced motion a completed clover is shown from where the orbit would start, cut to and held still: the
  // wind's rocking of the clover is not followed either.
  const bool still = _LevelComplete && Accessibility::ReducedMotion();
  if (still && !_HeldStill) {
    _HeldStill = true;
    _StillLookAt = _LookAt->position();
  }
  if (_LevelComplete) {
    if (!still) _OrbitTimer += dt;
    const float angle = 0.25f * _OrbitTimer;
    _LevelCompleteOffset.x = 3.0f * std::cos(angle);
    _LevelCompleteOffset.z = 3.0f * std::sin(angle);
    offset = _LevelCompleteOffset;
    // Closes in on the orbit five times more slowly than it follows in play.
    k = still ? 1.0f : std::clamp(dt * _PosSmooth * 0.2f, 0.0f, 1.0f);
  } else {
    offset = _LevelEnded ? _EndLevelOffset : _Offset;
    k = std::clamp(dt * _PosSmooth, 0.0f, 1.0f);
  }

  const Vector3 lookAt = still ? _StillLookAt : _LookAt->position();
  const Vector3 targetPosition = lookAt + offset * _HeightMultiplier;
  const Vector3 position = transform().position();
  // k = 1 must land exactly, which position + (target − position) × 1 may miss by a rounding.
  const Vector3 newPosition = k >= 1.0f ? targetPosition : position + (targetPosition - position) * k;
  transform().SetPosition(newPosition);

  const Quaternion current = transform().rotation();
  const Quaternion look = LookRotation(newPosition, lookAt, current);
  transform().SetRotation(still ? look : Nlerp(current, look, std::clamp(dt * _RotSmooth, 0.0f, 1.0f)));
}

}  // namespace pebble
