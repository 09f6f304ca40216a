// The game's push button: a tap swells it, plays its click sound and raises OnClicked.
//
// The button knows nothing of what it does; screens subscribe handlers, which run in subscription order (a handler
// subscribed twice runs twice). It has no enabled state: screens show, hide or deactivate its object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/canvas/Clickable.h"
#include "platform/core/Math.h"

namespace pebble {

using OnSimpleEventHandler = std::function<void()>;

class ObjectButton : public Clickable {
 public:
  // Handlers are plain callbacks; the returned number unsubscribes one.
  int Subscribe(OnSimpleEventHandler pHandler);
  void Unsubscribe(int pSubscription);
  size_t HandlerCount() const { return _Handlers.size(); }

  void OnClick();
  void OnPointerClick() override { OnClick(); }
  void Start() override;

  float _ScaleAnimSpeed = 10.0f;
  float _ScaleAnimPercentage = 0.15f;
  Vector3 _NormalScale{1, 1, 1};
  std::string _ButtonDefaultSound = "SFX_Button_Hit006";

 private:
  Sequence ScaleAnimation();

  struct Handler {
    int id;
    OnSimpleEventHandler call;
  };
  std::vector<Handler> _Handlers;  // OnClicked
  int _NextId = 1;
};

}  // namespace pebble
