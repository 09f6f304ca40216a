// An axis-aligned box given by its centre and half extents: mesh and renderer bounds.
#pragma once

#include <glm/common.hpp>

#include "platform/core/Math.h"

namespace pebble {

struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};  // half the size

  constexpr Bounds() = default;
  constexpr Bounds(Vector3 pCenter, Vector3 pSize) : center(pCenter), extents(pSize * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(Vector3 pMin, Vector3 pMax) {
    center = (pMin + pMax) * 0.5f;
    extents = (pMax - pMin) * 0.5f;
  }
  void Encapsulate(Vector3 pPoint) { SetMinMax(glm::min(min(), pPoint), glm::max(max(), pPoint)); }
  bool Contains(Vector3 pPoint) const {
    const Vector3 d = glm::abs(pPoint - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  // The world-axis box around this one after the matrix (the eight corners transformed).
  Bounds Transformed(const Matrix4& pMatrix) const;
  // True when the box lies wholly beyond one face of the view volume of pViewProj (the sides, the near or the far
  // plane), so nothing inside it can show. pViewProj carries the box's space to clip space: for a mesh's own box,
  // the view-projection times the model matrix. A box beside a corner of the volume but beyond no single face counts as
  // in view: the test may keep what cannot show, never drop what can.
  bool OutsideView(const Matrix4& pViewProj) const;
};

}  // namespace pebble
