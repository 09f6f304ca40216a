#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace pebble {

Quaternion EulerToQuaternion(const Vector3& pDegrees) {
  const Vector3 r = pDegrees * kDeg2Rad;
  const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
  // On world axes z goes first, so it is innermost.
  return qy * qx * qz;
}

namespace {
float Wrap360(float pDegrees) {
  float d = std::fmod(pDegrees, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

Vector3 QuaternionToEuler(const Quaternion& pRotation) {
  // R = Ry * Rx * Rz; its third row/column give x directly: m[2][1] (row 1, col 2) = -sin(x).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(pRotation));
  // glm is column-major: m[col][row].
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: only y - z (or y + z) is defined; put it all in y.
    z = 0.0f;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

}  // namespace pebble
