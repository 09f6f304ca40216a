/*
 * Holds the setters that do more than store a value: an unchanged text is dropped before it can be
 * traced, and a fill amount is limited.
 */
#include "platform/canvas/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Trace.h"
#include "platform/scene/GameObject.h"

namespace pebble {

void Text::SetText(std::string pText) {
  if (pText == _Text) return;
  _Text = std::move(pText);
  if (traced && Trace::Enabled()) Trace::Event("text").Str("object", gameObject().name()).Str("text", _Text).Emit();
}

void Image::SetFillAmount(float pAmount) {
  // NaN needs its own test, since std::clamp would hand it back unchanged.
  _FillAmount = std::isnan(pAmount) ? 0.0f : std::clamp(pAmount, 0.0f, 1.0f);  // 0 / 0 is an empty bar
}

}  // namespace pebble
