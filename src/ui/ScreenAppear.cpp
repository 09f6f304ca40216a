#include "ui/ScreenAppear.h"

#include <algorithm>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "tween/EaseType.h"

namespace pebble {

void ScreenAppear::OnEnable() {
  RectTransform* rect = gameObject().GetComponent<RectTransform>();
  // The scene sets the backdrop after adding the component (whose first enable is then), so it is read at the next.
  if (!_Started && rect) {
    _Rest = rect->anchoredPosition;
    _Started = true;
  }
  if (_Backdrop && !_BackdropKept) {
    _BackdropAlpha = _Backdrop->color.a;
    _BackdropKept = true;
  }
  _Elapsed = 0.0f;
  Apply();
}

void ScreenAppear::Update() {
  if (_Elapsed >= _Duration) return;
  _Elapsed = std::min(_Duration, _Elapsed + Time::unscaledDeltaTime());
  Apply();
}

void ScreenAppear::Apply() {
  const float t = _Duration > 0.0f ? _Elapsed / _Duration : 1.0f;
  if (RectTransform* rect = gameObject().GetComponent<RectTransform>()) {
    rect->anchoredPosition = _Rest - Vector2{0, _Rise * (1.0f - EaseType::easeOutBack(t))};
  }
  if (_Backdrop) _Backdrop->color.a = _BackdropAlpha * EaseType::easeOutQuad(t);
}

}  // namespace pebble
