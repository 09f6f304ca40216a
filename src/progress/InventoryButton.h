// A booster's button: shows its count ("+" at zero, "x" and the amount in the shop) and raises its kind and amount
// when tapped, with a short swell.
//
// The amount is a copy of the record's count, refreshed by the controller; a tap passes the copy, so whether a tap
// uses an item or opens the shop follows what the button shows.
#pragma once

#include <vector>

#include "platform/canvas/Clickable.h"
#include "platform/core/Math.h"
#include "progress/InventoryType.h"
#include "ui/FingertipSize.h"  // a booster is tapped like every button, so it is sized by the same rule

namespace pebble {

class Text;

class InventoryButton : public Clickable {
 public:
  // Handlers run in subscription order; the returned number unsubscribes one.
  int Subscribe(OnInventoryEventHandler pHandler);
  void Unsubscribe(int pSubscription);

  bool VisibleEnabled() const { return _VisibleEnabled; }
  void SetVisibleEnabled(bool pEnabled);  // also activates or deactivates the button's object
  // Whether taps reach it; a button that cannot be clicked is drawn faded.
  void SetCanClick(bool value);
  bool CanClick() const { return _CanClick; }
  void SetInventoryState(INVENTORYTYPE pType, int32_t pAmount);
  void OnClick();

  void Start() override;
  void Update() override;
  void OnPointerClick() override {
    if (_CanClick) OnClick();
  }

  Vector3 _NormalScale{1, 1, 1};
  float _ScaleAnimSpeed = 10.0f;
  float _ScaleAnimPercentage = 0.15f;
  INVENTORYTYPE _Type = INVENTORYTYPE::CLOCK;
  int32_t _Amount = 0;
  Text* _AmountDisplayNew = nullptr;  // may be absent
  bool _VisibleEnabled = true;

 private:
  FingertipSize _Fingertip;
  Sequence ScaleAnimation();

  struct Handler {
    int id;
    OnInventoryEventHandler call;
  };
  std::vector<Handler> _Handlers;
  int _NextId = 1;
  bool _CanClick = true;
};

}  // namespace pebble
