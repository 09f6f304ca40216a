// A ray: an origin and a direction (world space). Physics.h brings it in with the ray casts.
#pragma once

#include "platform/core/Math.h"

namespace pebble {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};  // ray casts normalise it; distances are along the unit direction

  Vector3 GetPoint(float pDistance) const { return origin + glm::normalize(direction) * pDistance; }
};

}  // namespace pebble
