// A component that takes taps: the pointer router calls OnPointerClick once for each tap that lands on it.
#pragma once

#include "platform/scene/Component.h"

namespace pebble {

class Clickable : public Component {
 public:
  virtual void OnPointerClick() = 0;
};

}  // namespace pebble
