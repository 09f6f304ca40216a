/*
 * Derives world values by recursing up the parents on every call. Nothing is cached, so moving a
 * parent shows at once in its children, and the cost grows with depth.
 */
#include "platform/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/GameObject.h"

namespace pebble {

Transform* Transform::parent() const {
  GameObject* p = _Owner.parent();
  return p ? &p->transform() : nullptr;
}

Matrix4 Transform::LocalMatrix() const {
  // Points are scaled, then rotated, then moved: unrotated, with scale 2 and position (5,0,0),
  // (1,0,0) becomes (7,0,0).
  Matrix4 m = glm::translate(Matrix4(1.0f), _LocalPosition);
  m *= glm::mat4_cast(_LocalRotation);
  return glm::scale(m, _LocalScale);
}

Matrix4 Transform::LocalToWorldMatrix() const {
  const Transform* p = parent();
  return p ? p->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(_LocalPosition) : _LocalPosition;
}

void Transform::SetPosition(const Vector3& pWorld) {
  const Transform* p = parent();
  // Under an unrotated root at (10,0,0) with scale 2, world (14,0,0) is stored as (2,0,0). The
  // parent's matrix must be invertible, so no zero scales above.
  _LocalPosition = p ? p->InverseTransformPoint(pWorld) : pWorld;
}

Quaternion Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * _LocalRotation : _LocalRotation;
}

void Transform::SetRotation(const Quaternion& pWorld) {
  const Transform* p = parent();
  _LocalRotation = p ? glm::normalize(glm::inverse(p->rotation()) * pWorld) : pWorld;
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * _LocalScale : _LocalScale;
}

Vector3 Transform::TransformPoint(const Vector3& pLocal) const {
  return Vector3(LocalToWorldMatrix() * Vector4(pLocal, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& pWorld) const {
  return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(pWorld, 1.0f));
}

}  // namespace pebble
