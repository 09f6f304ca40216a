#include "ui/CameraScreenFit.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace pebble {

float CameraScreenFit::FieldOfViewFor(float pAspect) const {
  if (pAspect <= 0.0f) return _BaseFieldOfView;
  const float widen = std::max(1.0f, _ReferenceAspect / pAspect);
  return 2.0f * std::atan(std::tan(0.5f * _BaseFieldOfView * kDeg2Rad) * widen) / kDeg2Rad;
}

void CameraScreenFit::Start() {
  _Camera = gameObject().GetComponent<Camera>();
  Update();
}

// Every frame, since the window can change shape at any time; it costs two trigonometric calls.
void CameraScreenFit::Update() {
  if (!_Camera) return;
  _Camera->fieldOfView = FieldOfViewFor(_Camera->Aspect(engine().backend().ScreenSize()));
}

}  // namespace pebble
