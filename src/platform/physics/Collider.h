// Colliders: shapes a ray cast can hit, in their object's local space and moved, turned and scaled with it.
//
// A box follows the transform's full matrix (oriented, scaled by the lossy scale). A sphere's radius scales by
// the largest axis of the lossy scale, so it stays round. A ray that starts inside a shape does not hit it.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Ray.h"
#include "platform/scene/Component.h"

namespace pebble {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point{0, 0, 0};
  float distance = 0.0f;    // from the ray's origin along its unit direction
  Vector3 normal{0, 1, 0};  // world surface normal at the point, unit length
};

class Collider : public Component {
 public:
  // pRay's direction has unit length here; fills pHit on a hit within pMaxDistance.
  virtual bool Raycast(const Ray& pRay, float pMaxDistance, RaycastHit& pHit) = 0;
};

class BoxCollider : public Collider {
 public:
  bool Raycast(const Ray& pRay, float pMaxDistance, RaycastHit& pHit) override;

  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
};

// A flat outline in the object's local x-y plane (z = 0), hit from either side: the tap area of a flat piece that
// is exactly its drawn shape. The outline is a simple polygon; a ray in its plane does not hit it.
class PolygonCollider : public Collider {
 public:
  bool Raycast(const Ray& pRay, float pMaxDistance, RaycastHit& pHit) override;
  bool Contains(Vector2 pLocalPoint) const;

  std::vector<Vector2> points;
};

class SphereCollider : public Collider {
 public:
  bool Raycast(const Ray& pRay, float pMaxDistance, RaycastHit& pHit) override;

  Vector3 worldCenter() const;
  float worldRadius() const;

  Vector3 center{0, 0, 0};
  float radius = 0.5f;
};

}  // namespace pebble
