// Hides the in-game HUD while a screen is up (a menu, the pause screen and its question, a results screen), so no
// text or button of the game sits beside or under a screen's own, whatever the screen's backdrop lets through.
#pragma once

#include "platform/scene/Component.h"

namespace pebble {

class GameObject;
struct UiState;

class HudUnderScreens : public Component {
 public:
  GameObject* _Hud = nullptr;        // scene
  const UiState* _Ui = nullptr;      // scene: the controller's screens
  GameObject* _AlsoAbove = nullptr;  // scene: a panel shown without being the active screen (the quit question)

  // After the frame's sequences and handlers have shown or hidden screens, before the frame is drawn.
  void LateUpdate() override;
};

}  // namespace pebble
