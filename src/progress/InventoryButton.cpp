/*
 * Turns a tap into a broadcast: OnClick restarts the swell and hands the stored kind and amount to
 * the subscribers, and SetInventoryState stores that pair and rewrites the label. Start has to run
 * before the first swell, because it records the scale that the swell multiplies and returns to.
 */
#include "progress/InventoryButton.h"

#include <cmath>
#include <string>

#include "game/SequenceNames.h"
#include "platform/Engine.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace pebble {

namespace {
constexpr float kFadedAlpha = 0.45f;
}  // namespace

int InventoryButton::Subscribe(OnInventoryEventHandler pHandler) {
  _Handlers.push_back({_NextId, std::move(pHandler)});
  return _NextId++;
}

void InventoryButton::Unsubscribe(int pSubscription) {
  // An id that is unknown or already removed matches nothing and changes nothing.
  std::erase_if(_Handlers, [&](const Handler& h) { return h.id == pSubscription; });
}

void InventoryButton::Start() { _NormalScale = transform().localScale(); }

namespace {
// A booster's tile is its picture, already as large as its corner or card allows; its count grows with the text.
const Vector2 kKeepsItsSize{0, 0};
}  // namespace

void InventoryButton::Update() {
  if (auto* rect = gameObject().GetComponent<RectTransform>()) _Fingertip.Keep(*rect, kKeepsItsSize);
}

void InventoryButton::SetVisibleEnabled(bool pEnabled) {
  _VisibleEnabled = pEnabled;
  gameObject().SetActive(pEnabled);
}

void InventoryButton::SetCanClick(bool value) {
  _CanClick = value;
  // Overwrites alpha outright, so a graphic that was translucent before comes back fully opaque.
  gameObject().ForEachComponentOf<Graphic>([&](Graphic& pGraphic) { pGraphic.color.a = value ? 1.0f : kFadedAlpha; });
}

void InventoryButton::SetInventoryState(INVENTORYTYPE pType, int32_t pAmount) {
  _Type = pType;
  _Amount = pAmount;
  // Kind and amount are stored before this check, so a button without a label still raises the
  // right values.
  if (!_AmountDisplayNew) return;
  if (pType == INVENTORYTYPE::PURCHASE) {
    _AmountDisplayNew->SetText("x" + std::to_string(pAmount));
  } else {
    _AmountDisplayNew->SetText(pAmount == 0 ? "+" : std::to_string(pAmount));
  }
}

void InventoryButton::OnClick() {
  StopSequence(seqname::ScaleAnimation);
  StartSequence(seqname::ScaleAnimation, ScaleAnimation());
  // A copy: a handler may subscribe, unsubscribe, or reload the scene.
  const std::vector<Handler> handlers = _Handlers;
  for (const Handler& h : handlers) h.call(_Type, _Amount);
}

Sequence InventoryButton::ScaleAnimation() {
  float p = 0.0f;
  while (true) {
    p += engine().clock().deltaTime() * _ScaleAnimSpeed;
    // Half a sine wave: with the default 0.15 the scale peaks at 1.15 times normal when p is pi/2.
    transform().SetLocalScale(_NormalScale * (1.0f + std::sin(p) * _ScaleAnimPercentage));
    co_await EndOfFrame();
    if (p >= kPi) break;
  }
  // The last step usually overshoots pi, where the sine is negative, so the exact scale is
  // restored.
  transform().SetLocalScale(_NormalScale);
}

}  // namespace pebble
