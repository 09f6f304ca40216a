#include "platform/render/Bounds.h"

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

}  // namespace pebble
