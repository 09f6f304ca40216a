// A scene object's place: local position, rotation and scale under its parent, and the world values they give.
#pragma once

#include "platform/core/Math.h"

namespace pebble {

// Keeps only local values: the local accessors touch the fields directly, while the world ones go
// through the parent chain. Rotation is held as a quaternion, and Euler angles are converted on
// the way in and out. The GameObject holds its Transform by value, so the reference back to it
// lasts as long as the Transform does.
class GameObject;

class Transform {
 public:
  // Runs while the owner is still being constructed, so it may only store the reference.
  explicit Transform(GameObject& pOwner) : _Owner(pOwner) {}

  GameObject& gameObject() const { return _Owner; }
  Transform* parent() const;

  const Vector3& localPosition() const { return _LocalPosition; }
  void SetLocalPosition(const Vector3& pValue) { _LocalPosition = pValue; }
  const Quaternion& localRotation() const { return _LocalRotation; }
  void SetLocalRotation(const Quaternion& pValue) { _LocalRotation = pValue; }
  const Vector3& localScale() const { return _LocalScale; }
  void SetLocalScale(const Vector3& pValue) { _LocalScale = pValue; }
  // Several angle triples give one rotation, so this need not return the triple last set.
  Vector3 localEulerAngles() const { return QuaternionToEuler(_LocalRotation); }
  void SetLocalEulerAngles(const Vector3& pDegrees) { _LocalRotation = EulerToQuaternion(pDegrees); }

  Vector3 position() const;
  void SetPosition(const Vector3& pWorld);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& pWorld);
  Vector3 eulerAngles() const { return QuaternionToEuler(rotation()); }
  void SetEulerAngles(const Vector3& pDegrees) { SetRotation(EulerToQuaternion(pDegrees)); }
  Vector3 lossyScale() const;

  Matrix4 LocalMatrix() const;
  Matrix4 LocalToWorldMatrix() const;
  Vector3 TransformPoint(const Vector3& pLocal) const;
  Vector3 InverseTransformPoint(const Vector3& pWorld) const;
  // Applies rotation only, without position or scale, so a unit vector keeps its length.
  Vector3 TransformDirection(const Vector3& pLocal) const { return rotation() * pLocal; }
  Vector3 forward() const { return TransformDirection({0, 0, 1}); }
  Vector3 up() const { return TransformDirection({0, 1, 0}); }
  Vector3 right() const { return TransformDirection({1, 0, 0}); }

 private:
  GameObject& _Owner;
  Vector3 _LocalPosition{0, 0, 0};
  // w comes first, so this is the identity rotation.
  Quaternion _LocalRotation{1, 0, 0, 0};
  Vector3 _LocalScale{1, 1, 1};
};

}  // namespace pebble
