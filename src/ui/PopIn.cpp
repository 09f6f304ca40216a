/*
 * Restarts the scale animation at each enable and advances it by unscaled frame time up to
 * kSeconds. Applying at once in OnEnable starts the object at the small size.
 */
#include "ui/PopIn.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "tween/EaseType.h"

namespace pebble {

void PopIn::OnEnable() {
  _Elapsed = 0.0f;
  Apply();
}

void PopIn::Update() {
  if (_Elapsed >= kSeconds) return;
  _Elapsed = std::min(kSeconds, _Elapsed + engine().clock().unscaledDeltaTime());
  Apply();
}

void PopIn::Apply() {
  const float k = kFrom + (1.0f - kFrom) * EaseType::easeOutBack(_Elapsed / kSeconds);
  transform().SetLocalScale({k, k, 1.0f});
}

}  // namespace pebble
