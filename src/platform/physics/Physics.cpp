/*
 * Both casts share one walk over the scene's components, which scales the ray to unit length and
 * hands each hit to a callback. One caller collects the hits and sorts them, the other keeps a
 * running nearest. Since the direction is normalised first, pMaxDistance means the same whatever
 * length the caller's direction has.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <functional>

#include "platform/scene/Scene.h"

namespace pebble::Physics {

namespace {
// Calls pVisit with every live collider and the unit ray; false when the ray has no direction.
bool ForEachHit(const Scene& pScene, const Ray& pRay, float pMaxDistance,
                const std::function<void(const RaycastHit&)>& pVisit) {
  const float length = glm::length(pRay.direction);
  // The negated comparison also refuses a NaN length, which a plain test for zero would let
  // through.
  if (!(length > 0.0f) || !std::isfinite(length)) return false;
  const Ray unit{pRay.origin, pRay.direction / length};
  pScene.ForEachComponent([&](Component& pComponent) {
    auto* collider = dynamic_cast<Collider*>(&pComponent);
    if (!collider || !collider->isActiveAndEnabled()) return;
    RaycastHit hit;
    if (collider->Raycast(unit, pMaxDistance, hit)) pVisit(hit);
  });
  return true;
}
}  // namespace

std::vector<RaycastHit> RaycastAll(const Scene& pScene, const Ray& pRay, float pMaxDistance) {
  std::vector<RaycastHit> hits;
  ForEachHit(pScene, pRay, pMaxDistance, [&](const RaycastHit& pHit) { hits.push_back(pHit); });
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool Raycast(const Scene& pScene, const Ray& pRay, RaycastHit& pHit, float pMaxDistance) {
  bool found = false;
  ForEachHit(pScene, pRay, pMaxDistance, [&](const RaycastHit& pCandidate) {
    // Strictly less, so the earlier of two equally distant hits stays. Without a hit pHit keeps
    // what the caller put there.
    if (!found || pCandidate.distance < pHit.distance) pHit = pCandidate;
    found = true;
  });
  return found;
}

}  // namespace pebble::Physics
