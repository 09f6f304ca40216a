// Ray casts against the scene's colliders: every hit, nearest first, or only the nearest.
//
// Only colliders that are enabled and on active objects count. The ray's direction need not have unit length;
// a zero direction hits nothing. Equal distances keep scene order.
#pragma once

#include <cmath>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Ray.h"

namespace pebble {
class Scene;
}

namespace pebble::Physics {

// Against the colliders of pScene.
std::vector<RaycastHit> RaycastAll(const Scene& pScene, const Ray& pRay, float pMaxDistance = INFINITY);
bool Raycast(const Scene& pScene, const Ray& pRay, RaycastHit& pHit, float pMaxDistance = INFINITY);

}  // namespace pebble::Physics
