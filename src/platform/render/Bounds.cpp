#include "platform/render/Bounds.h"

#include <initializer_list>

namespace pebble {

Bounds Bounds::Transformed(const Matrix4& pMatrix) const {
  // Centre moves as a point; each half axis adds its absolute reach, which is the tight box of the corners.
  const Vector3 c = Vector3(pMatrix * Vector4(center, 1.0f));
  Vector3 e{0, 0, 0};
  for (int axis = 0; axis < 3; ++axis) e += glm::abs(Vector3(pMatrix[axis]) * extents[axis]);
  Bounds out;
  out.center = c;
  out.extents = e;
  return out;
}

bool Bounds::OutsideView(const Matrix4& pViewProj) const {
  Vector4 corners[8];
  for (int i = 0; i < 8; ++i) {
    const Vector3 sign{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
    corners[i] = pViewProj * Vector4(center + sign * extents, 1.0f);
  }
  // In clip space a point shows when -w <= x, y, z <= w; each face is linear in the point, so a box whose corners
  // all lie beyond one face lies beyond it whole, behind the eye included (w < 0).
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      bool beyond = true;
      for (const Vector4& c : corners) beyond = beyond && side * c[axis] > c.w;
      if (beyond) return true;
    }
  }
  return false;
}

}  // namespace pebble
