// The game's push button: a tap swells it, plays its click sound and raises OnClicked.
//
// The button knows nothing of what it does; screens subscribe handlers to OnClicked. It has no enabled state: screens
// show, hide or deactivate its object. Its resting scale is the one it had when it started; a swell cut short by
// hiding its screen puts it back there, and a swell never becomes the resting scale.
#pragma once

#include <string>

#include "platform/canvas/Clickable.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "sound/SoundNames.h"
#include "ui/FingertipSize.h"

namespace pebble {

class ObjectButton : public Clickable {
 public:
  void OnClick();
  void OnPointerClick() override { OnClick(); }
  void Start() override;
  void Update() override;
  void OnDisable() override;

  SimpleEvent OnClicked;
  // Held down, the button presses itself again (after a pause, then faster the longer it is held) until the pointer
  // lifts or leaves it: a step of 1 % takes 50 presses to mute a volume.
  bool _RepeatWhileHeld = false;
  // Per axis, whether large text grows the button (1) or its row, grid or card fixes that side (0): one of two side by
  // side keeps the row's width, a picture tile its size.
  Vector2 _GrowsWithText{1, 1};
  // Reference pixels the text's growing may take it to at most (0: no bound), set by the rows of its panel.
  float _MaxHeight = 0;
  float _ScaleAnimSpeed = 10.0f;
  float _ScaleAnimPercentage = 0.15f;
  Vector3 _NormalScale{1, 1, 1};
  std::string _ButtonDefaultSound = SoundName::kButton;

 private:
  Sequence ScaleAnimation();
  Sequence HoldRepeatSequence();

  bool _Started = false;
  bool _Swelling = false;
  FingertipSize _Fingertip;
};

// Subscribes pHandler to the button's clicks (nothing when the button is missing). Every press is traced under the
// button's name before its handler runs, so a trace reads like a session.
void Wire(ObjectButton* pButton, SimpleEvent::Handler pHandler);

}  // namespace pebble
