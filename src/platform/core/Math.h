// Value types of the engine: vectors, quaternions and colours (glm underneath), and the Euler convention.
//
// Euler angles are degrees, applied about z, then x, then y, on world axes (y up, left-handed, the camera
// looks along +z). Every rotation the game writes assumes this.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pebble {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float pR, float pG, float pB, float pA = 1.0f) : r(pR), g(pG), b(pB), a(pA) {}
  friend bool operator==(const Color&, const Color&) = default;
  friend Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
  friend Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Rotation from Euler angles in degrees (z first, then x, then y).
Quaternion EulerToQuaternion(const Vector3& pDegrees);
// Euler angles in degrees, each in [0, 360), that EulerToQuaternion turns back into the same rotation.
Vector3 QuaternionToEuler(const Quaternion& pRotation);

inline constexpr float kPi = 3.1415927f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

}  // namespace pebble
