// The game camera's rig: holds the camera at an offset from the clover, turned towards it, following smoothly;
// the offset grows with the clover, and a completed clover is circled slowly (with reduced motion, shown from one
// still place instead).
//
// Runs in LateUpdate, so it follows the target's final place of the frame. Every rate is per second of scaled
// time: a time scale of 0 freezes the rig.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class Transform;

class CloverCamera : public Component {
 public:
  void Start() override;
  void LateUpdate() override;

  void SetMultiplier(float pMultiplier) { _HeightMultiplier = pMultiplier; }
  void ToggleEndLevel() { _LevelEnded = true; }
  void ToggleLevelComplete() { _LevelComplete = true; }

  // The rotation that looks from pFrom at pTarget with world up; pFallback when the direction is undefined.
  static Quaternion LookRotation(const Vector3& pFrom, const Vector3& pTarget, const Quaternion& pFallback);

  Transform* _LookAt = nullptr;
  Vector3 _Offset{0, 0, 0};
  Vector3 _EndLevelOffset{0, 0, 0};
  Vector3 _LevelCompleteOffset{0, 0, 0};  // y from the scene; x and z are the orbit's, rewritten every frame
  float _PosSmooth = 1.0f;
  float _RotSmooth = 1.0f;
  float _HeightMultiplier = 1.0f;  // kept equal to the clover's growth factor by the clover growth
  bool _LevelEnded = false;
  bool _LevelComplete = false;
  float _OrbitTimer = 6.0f;  // the orbit angle is a quarter of it, in radians

 private:
  bool _HeldStill = false;
  Vector3 _StillLookAt{0, 0, 0};
};

}  // namespace pebble
