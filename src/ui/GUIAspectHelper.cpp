#include "ui/GUIAspectHelper.h"

#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace pebble {

bool GUIAspectHelper::ScreenIsLandscape() const {
  const Vector2 screen = engine().backend().ScreenSize();
  return screen.x > screen.y;
}

void GUIAspectHelper::Start() {
  Initialize();
  UpdatePosition(ScreenIsLandscape());
}

void GUIAspectHelper::Update() {
  if (engine().input().screenResized) UpdatePosition(ScreenIsLandscape());
}

void GUIAspectHelper::Initialize() {
  if (_Initialized) return;
  if (!_GUICamera) _GUICamera = Camera::main(scene());
  if (!_GUICamera) return;  // no camera yet: the next placement tries again
  // The world z distance, which is the depth in front of an interface camera that looks along +z; in front of a
  // tilted camera the object is placed at that depth along the view, nearer than it started.
  _ZOffset = transform().position().z - _GUICamera->transform().position().z;
  _Initialized = true;
}

void GUIAspectHelper::UpdatePosition(bool pLandscape) {
  _Landscape = pLandscape;
  if (!_Initialized) {
    Initialize();
    return;
  }
  const Vector2 screenpos = pLandscape ? screenposLandscape : screenposPortrait;
  const Vector2 offset = pLandscape ? offsetLandscape : offsetPortrait;
  // Screen fractions always mean the whole screen, whatever part of it the camera draws in.
  const Rect viewport = _GUICamera->rect;
  const bool partial = viewport.x != 0.0f || viewport.y != 0.0f || viewport.width != 1.0f || viewport.height != 1.0f;
  if (partial) _GUICamera->rect = {0, 0, 1, 1};
  const Vector2 screen = engine().backend().ScreenSize();
  const Vector3 p = _GUICamera->ScreenToWorldPoint({screenpos.x * screen.x, screenpos.y * screen.y, _ZOffset});
  transform().SetPosition({p.x + offset.x, p.y + offset.y, p.z});
  if (partial) _GUICamera->rect = viewport;
  if (_OverrideLocalXPos) {
    const Vector3 local = transform().localPosition();
    transform().SetLocalPosition({_OverrideLocalPos.x, local.y, local.z});
  }
  if (_OverrideLocalYPos) {
    const Vector3 local = transform().localPosition();
    transform().SetLocalPosition({local.x, _OverrideLocalPos.y, local.z});
  }
}

}  // namespace pebble
