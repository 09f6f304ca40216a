/*
 * Keeps one list of enabled cameras across scenes for a cheap main-camera lookup, and converts
 * points between screen pixels and the world. A screen point goes from pixels to the viewport's
 * -1..1 range, then to camera space, then through the transform's rotation and position; the way
 * back inverts these steps. The overloads without a screen size forward to the sized ones.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pebble {

namespace {

// Every active, enabled camera of every scene: the game asks for the main camera every frame, and a walk of the whole
// scene for it cost more than the rest of an idle frame.
std::vector<Camera*>& EnabledCameras() {
  // Holds plain pointers and owns nothing: OnDisable has to run before a camera is destroyed, or
  // main() would read a dead object.
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

void Camera::OnEnable() { EnabledCameras().push_back(this); }

void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

Camera* Camera::main(const Scene& pScene) {
  Camera* only = nullptr;
  int candidates = 0;
  for (Camera* camera : EnabledCameras()) {
    if (&camera->scene() != &pScene || !(camera->isMain || camera->gameObject().name() == "Main Camera")) continue;
    only = camera;
    ++candidates;
  }
  // With a single candidate its place in the scene doesn't matter, so the walk is saved; with none
  // this returns null.
  if (candidates <= 1) return only;
  // Several: the first in scene order, which only a walk knows.
  Camera* found = nullptr;
  pScene.ForEachComponent([&](Component& pComponent) {
    // The callback has no way to end the walk, so once a camera is found the remaining components
    // are passed over here.
    if (found || !pComponent.isActiveAndEnabled()) return;
    auto* camera = dynamic_cast<Camera*>(&pComponent);
    if (camera && (camera->isMain || camera->gameObject().name() == "Main Camera")) found = camera;
  });
  return found;
}

std::vector<Camera*> Camera::allCameras(const Scene& pScene) {
  std::vector<Camera*> out;
  pScene.ForEachComponent([&](Component& pComponent) {
    if (!pComponent.isActiveAndEnabled()) return;
    if (auto* camera = dynamic_cast<Camera*>(&pComponent)) out.push_back(camera);
  });
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

namespace {
// Climbs the parent chain starting at the object itself, so a root counts as being under itself.
bool Under(const GameObject& pObject, const GameObject& pRoot) {
  for (const GameObject* o = &pObject; o; o = o->parent()) {
    if (o == &pRoot) return true;
  }
  return false;
}
}  // namespace

// A camera with drawOnly takes just its own subtree; one without takes whatever no other camera in
// pCameras has claimed. Only that list is consulted, so a claim by a camera left out of it has no
// effect.
bool Camera::Draws(const GameObject& pObject, const std::vector<Camera*>& pCameras) const {
  if (drawOnly) return Under(pObject, *drawOnly);
  return std::none_of(pCameras.begin(), pCameras.end(), [&](const Camera* pOther) {
    return pOther != this && pOther->drawOnly && Under(pObject, *pOther->drawOnly);
  });
}

Rect Camera::PixelRect(Vector2 pScreenSize) const {
  return {rect.x * pScreenSize.x, rect.y * pScreenSize.y, rect.width * pScreenSize.x, rect.height * pScreenSize.y};
}

float Camera::Aspect(Vector2 pScreenSize) const {
  const Rect px = PixelRect(pScreenSize);
  // A viewport without height gets a square aspect instead of a division by zero.
  return px.height > 0.0f ? px.width / px.height : 1.0f;
}

// With the full rect on an 800 x 600 screen, pixel (600, 150) becomes (0.5, -0.5). Nothing is
// clamped, so pixels outside the viewport land beyond -1..1. The viewport must have a width and a
// height, as both are divisors.
Vector2 Camera::ScreenToNdc(Vector2 pScreen, Vector2 pScreenSize) const {
  const Rect px = PixelRect(pScreenSize);
  return {(pScreen.x - px.x) / px.width * 2.0f - 1.0f, (pScreen.y - px.y) / px.height * 2.0f - 1.0f};
}

// In perspective, half the view's height at a depth is tan(fov / 2) times that depth: with 60
// degrees and depth 10, a y of 1 lands about 5.77 units up. Orthographic x and y don't depend on
// depth.
Vector3 Camera::ViewportToCamera(Vector2 pNdc, float pDepth, float pAspect) const {
  if (orthographic) return {pNdc.x * orthographicSize * pAspect, pNdc.y * orthographicSize, pDepth};
  const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  return {pNdc.x * tanHalf * pAspect * pDepth, pNdc.y * tanHalf * pDepth, pDepth};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 pScreen, Vector2 pScreenSize) const {
  const Vector3 local = ViewportToCamera(ScreenToNdc(pScreen, pScreenSize), pScreen.z, Aspect(pScreenSize));
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

Ray Camera::ScreenPointToRay(Vector2 pScreen, Vector2 pScreenSize) const {
  const Vector2 ndc = ScreenToNdc(pScreen, pScreenSize);
  const float aspect = Aspect(pScreenSize);
  const Transform& t = transform();
  const Quaternion rotation = t.rotation();
  const Vector3 nearPoint = t.position() + rotation * ViewportToCamera(ndc, nearClip, aspect);
  // Perspective rays fan out from the eye, orthographic ones run parallel to the forward axis.
  const Vector3 direction = orthographic ? rotation * Vector3(0, 0, 1) : rotation * ViewportToCamera(ndc, 1.0f, aspect);
  return {nearPoint, glm::normalize(direction)};
}

Vector3 Camera::WorldToScreenPoint(Vector3 pWorld, Vector2 pScreenSize) const {
  const Transform& t = transform();
  const Vector3 local = glm::inverse(t.rotation()) * (pWorld - t.position());
  const float aspect = Aspect(pScreenSize);
  Vector2 ndc;
  if (orthographic) {
    ndc = {local.x / (orthographicSize * aspect), local.y / orthographicSize};
  } else {
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // Dividing by the depth mirrors points behind the camera through the viewport's centre, so x
    // and y are meaningful only where the returned z is positive.
    ndc = {local.x / (local.z * tanHalf * aspect), local.y / (local.z * tanHalf)};
  }
  const Rect px = PixelRect(pScreenSize);
  return {px.x + (ndc.x + 1.0f) * 0.5f * px.width, px.y + (ndc.y + 1.0f) * 0.5f * px.height, local.z};
}

Matrix4 Camera::ProjectionMatrix(Vector2 pScreenSize) const {
  const float aspect = Aspect(pScreenSize);
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect, nearClip, farClip);
}

Matrix4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const Matrix4 cameraToWorld = glm::translate(Matrix4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(cameraToWorld);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 pScreen) const {
  return ScreenToWorldPoint(pScreen, engine().backend().ScreenSize());
}
Ray Camera::ScreenPointToRay(Vector2 pScreen) const {
  return ScreenPointToRay(pScreen, engine().backend().ScreenSize());
}
Vector3 Camera::WorldToScreenPoint(Vector3 pWorld) const {
  return WorldToScreenPoint(pWorld, engine().backend().ScreenSize());
}

}  // namespace pebble
