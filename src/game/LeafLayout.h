// Where the clover's leaves sit for a clover of N leaves (4 to 7): one set of numbers for the scene that builds the
// holders and the start-up that lays them out.
//
// Holder c sits on a circle round the centre drop, from 45 degrees on, evenly spaced; its leaf's tip points away
// from the centre. More leaves are drawn a little narrower and rolled a little about their own length.
#pragma once

#include <cmath>

#include "platform/core/Math.h"

namespace pebble::LeafLayout {

inline constexpr int kMinLeaves = 4;
inline constexpr int kMaxLeaves = 7;
inline constexpr float kRadius = 1.5f;
inline constexpr float kPlaneY = -1.367726f;  // below the clover's root; the centre drop and the bursts sit on it
inline constexpr float kFirstAngle = kPi / 4.0f;

inline float Angle(int pIndex, int pLeaves) {
  return kFirstAngle + static_cast<float>(pIndex) * 2.0f * kPi / static_cast<float>(pLeaves);
}
inline Vector3 HolderPosition(int pIndex, int pLeaves) {
  const float theta = Angle(pIndex, pLeaves);
  return {kRadius * std::cos(theta), kPlaneY, kRadius * std::sin(theta)};
}
// The factor on the holder's x scale.
inline float WidthScale(int pLeaves) { return 1.0f - 0.05f * static_cast<float>(pLeaves - kMinLeaves); }
// Lays the leaf flat, face up, tip outwards (r1), after rolling it about its length (r2).
inline Quaternion HolderRotation(int pIndex, int pLeaves) {
  const float step = 2.0f * kPi / static_cast<float>(pLeaves);
  const Quaternion r1 = EulerToQuaternion({270.0f, 225.0f - 57.29578f * static_cast<float>(pIndex) * step, 0.0f});
  const Quaternion r2 = EulerToQuaternion({0.0f, -1.25f * static_cast<float>(pLeaves - kMinLeaves), 0.0f});
  return r1 * r2;
}

}  // namespace pebble::LeafLayout
