/*
 * Drives a panel's entrance from one elapsed time: OnEnable captures the resting values and resets
 * the time, Update advances it, and Apply turns it into position and alpha. With reduced motion
 * the graphics' own alphas are held in a list until the fade ends or the screen is disabled.
 */
#include "ui/ScreenAppear.h"

#include <algorithm>

#include "game/Accessibility.h"
#include "platform/Engine.h"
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
  // Puts back alphas left by an unfinished fade before KeepFaded reads them; otherwise half-faded
  // values would be kept as the graphics' own.
  RestoreFaded();
  _Still = Accessibility::ReducedMotion();
  if (_Still) KeepFaded(gameObject());
  Apply();
}

void ScreenAppear::OnDisable() { RestoreFaded(); }

void ScreenAppear::KeepFaded(GameObject& pObject) {
  pObject.ForEachComponentOf<Graphic>([this](Graphic& g) { _Faded.emplace_back(&g, g.color.a); });
  for (GameObject* child : pObject.children()) KeepFaded(*child);
}

void ScreenAppear::RestoreFaded() {
  for (auto& [graphic, alpha] : _Faded) {
    if (Graphic* g = graphic.Get()) g->color.a = alpha;
  }
  _Faded.clear();
}

void ScreenAppear::Update() {
  if (_Elapsed >= _Duration) return;
  _Elapsed = std::min(_Duration, _Elapsed + engine().clock().unscaledDeltaTime());
  Apply();
}

void ScreenAppear::Apply() {
  // A zero duration counts as finished, so the panel lands in place without a division by zero.
  const float t = _Duration > 0.0f ? _Elapsed / _Duration : 1.0f;
  if (RectTransform* rect = gameObject().GetComponent<RectTransform>()) {
    rect->anchoredPosition = _Rest - Vector2{0, _Still ? 0.0f : _Rise * (1.0f - EaseType::easeOutBack(t))};
  }
  if (_Still) {
    for (auto& [graphic, alpha] : _Faded) {
      if (Graphic* g = graphic.Get()) g->color.a = alpha * EaseType::easeOutQuad(t);
    }
    // The last step has restored the full alphas, so later colour changes are left alone.
    if (t >= 1.0f) _Faded.clear();
  }
  if (_Backdrop) _Backdrop->color.a = _BackdropAlpha * EaseType::easeOutQuad(t);
}

}  // namespace pebble
