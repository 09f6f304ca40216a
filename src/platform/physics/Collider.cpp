/*
 * Tests rays against a box, a flat polygon and a sphere. Box and polygon take the ray into local
 * space through the inverse of the object's matrix, solve there and carry the normal back, while
 * the sphere is solved in world space from its derived centre and radius. Each test writes pHit
 * only once the hit is certain, so a miss leaves the caller's record as it was.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene/Transform.h"

namespace pebble {

bool BoxCollider::Raycast(const Ray& pRay, float pMaxDistance, RaycastHit& pHit) {
  const Matrix4 toWorld = transform().LocalToWorldMatrix();
  const float det = glm::determinant(toWorld);
  if (det == 0.0f || !std::isfinite(det)) return false;  // flattened to nothing: nothing to hit
  const Matrix4 toLocal = glm::inverse(toWorld);
  // The ray keeps its parameter through the affine map, so a local slab hit at t is t world units away.
  const Vector3 o = Vector3(toLocal * Vector4(pRay.origin, 1.0f));
  const Vector3 d = Vector3(toLocal * Vector4(pRay.direction, 0.0f));
  const Vector3 lo = center - size * 0.5f, hi = center + size * 0.5f;

  // tEnter is the latest entry and tExit the earliest exit over the axes; the ray is inside only
  // between them. With z scaled by 2, a ray from z = -5 along +z has local origin -2.5 and step
  // 0.5, so it enters the default box at (-0.5 + 2.5) / 0.5 = 4, the world distance to the face at
  // z = -1.
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0.0f;
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of faces either runs between them or misses; dividing by zero
    // here could give NaN.
    if (d[axis] == 0.0f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - o[axis]) / d[axis];
    float t1 = (hi[axis] - o[axis]) / d[axis];
    float sign = -1.0f;  // entering through the low face
    if (t0 > t1) {
      std::swap(t0, t1);
      sign = 1.0f;
    }
    if (t0 > tEnter) {
      tEnter = t0;
      enterAxis = axis;
      enterSign = sign;
    }
    tExit = std::min(tExit, t1);
    if (tEnter > tExit) return false;
  }
  // A negative entry means the box lies behind the origin or around it, and both count as misses.
  if (enterAxis < 0 || tEnter < 0.0f || tEnter > pMaxDistance) return false;

  Vector3 localNormal{0, 0, 0};
  localNormal[enterAxis] = enterSign;
  // Normals go through the inverse transpose so they stay perpendicular under non-uniform scale.
  const Vector3 n = Vector3(glm::transpose(toLocal) * Vector4(localNormal, 0.0f));
  pHit.collider = this;
  pHit.distance = tEnter;
  pHit.point = pRay.origin + pRay.direction * tEnter;
  pHit.normal = glm::normalize(n);
  return true;
}

bool PolygonCollider::Contains(Vector2 pLocalPoint) const {
  bool inside = false;
  // Each edge that crosses the point's height to its right flips the answer, so an odd count is
  // inside. Using > on both ends counts a shared vertex consistently and skips level edges, which
  // keeps b.y - a.y from being zero.
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const Vector2 a = points[i], b = points[j];
    if ((a.y > pLocalPoint.y) != (b.y > pLocalPoint.y) &&
        pLocalPoint.x < a.x + (pLocalPoint.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
      inside = !inside;
    }
  }
  return inside;
}

bool PolygonCollider::Raycast(const Ray& pRay, float pMaxDistance, RaycastHit& pHit) {
  if (points.size() < 3) return false;
  const Matrix4 toWorld = transform().LocalToWorldMatrix();
  const float det = glm::determinant(toWorld);
  if (det == 0.0f || !std::isfinite(det)) return false;
  const Matrix4 toLocal = glm::inverse(toWorld);
  const Vector3 o = Vector3(toLocal * Vector4(pRay.origin, 1.0f));
  const Vector3 d = Vector3(toLocal * Vector4(pRay.direction, 0.0f));
  if (d.z == 0.0f) return false;
  const float t = -o.z / d.z;  // the affine map keeps the ray's parameter, so t is in world units
  if (t < 0.0f || t > pMaxDistance) return false;
  const Vector3 local = o + d * t;
  if (!Contains({local.x, local.y})) return false;
  const Vector3 n = glm::normalize(Vector3(glm::transpose(toLocal) * Vector4(0, 0, 1, 0)));
  pHit.collider = this;
  pHit.distance = t;
  pHit.point = pRay.origin + pRay.direction * t;
  pHit.normal = glm::dot(n, pRay.direction) > 0.0f ? -n : n;  // the face the ray meets
  return true;
}

Vector3 SphereCollider::worldCenter() const { return transform().TransformPoint(center); }

float SphereCollider::worldRadius() const {
  // The absolute value keeps mirroring from turning the radius negative: radius 0.5 at scale (1,
  // -3, 2) gives 1.5.
  const Vector3 s = glm::abs(transform().lossyScale());
  return radius * std::max({s.x, s.y, s.z});
}

bool SphereCollider::Raycast(const Ray& pRay, float pMaxDistance, RaycastHit& pHit) {
  const Vector3 c = worldCenter();
  const float r = worldRadius();
  const Vector3 oc = pRay.origin - c;
  const float c2 = glm::dot(oc, oc) - r * r;
  if (c2 <= 0.0f) return false;  // starts inside
  const float b = glm::dot(oc, pRay.direction);
  if (b > 0.0f) return false;  // centre behind the origin and the origin outside: moving away
  const float disc = b * b - c2;
  if (disc < 0.0f) return false;
  // The nearer root, valid because the direction has unit length. From 5 units away straight at a
  // radius of 1: c2 = 24, b = -5, disc = 1, t = 4.
  const float t = -b - std::sqrt(disc);
  if (t < 0.0f || t > pMaxDistance) return false;
  pHit.collider = this;
  pHit.distance = t;
  pHit.point = pRay.origin + pRay.direction * t;
  pHit.normal = r > 0.0f ? (pHit.point - c) / r : -pRay.direction;
  return true;
}

}  // namespace pebble
