/*
 * Turns the target's screen rectangle into a world position and a uniform scale for this object,
 * once per late update.
 */
#include "ui/GUIRectAnchor.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/canvas/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace pebble {

void GUIRectAnchor::LateUpdate() {
  Camera* camera = _Camera ? _Camera : Camera::main(scene());
  if (!_Target || !camera) return;
  // It shows with its spot: while the interface around it is hidden (under a screen), so is it.
  if (!_Target->gameObject().activeInHierarchy()) {
    transform().SetLocalScale(Vector3(0.0f));
    return;
  }
  const Rect spot = _Target->GetScreenRect();
  const Vector2 screen = engine().backend().ScreenSize();
  if (spot.height <= 0.0f || screen.y <= 0.0f) return;
  const Vector3 centre = camera->ScreenToWorldPoint({spot.x + 0.5f * spot.width, spot.y + 0.5f * spot.height, _Depth});
  transform().SetPosition(centre);
  const Rect view = camera->PixelRect(screen);
  // World units per pixel at _Depth: a 60 degree field at depth 3 spans 3.46 units, so over 1000
  // pixels a 200 pixel spot is 0.69 units high, scale 0.35 at _Diameter 2.
  const float worldPerPixel = 2.0f * _Depth * std::tan(0.5f * camera->fieldOfView * kDeg2Rad) / view.height;
  const float size = spot.height * worldPerPixel / _Diameter;
  const Vector3 parentScale = gameObject().parent() ? gameObject().parent()->transform().lossyScale() : Vector3(1.0f);
  // Local scale multiplies the parent's, so that is divided out.
  transform().SetLocalScale(Vector3(size) / parentScale);
}

}  // namespace pebble
