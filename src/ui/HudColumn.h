// Widens the HUD's column on a landscape window, so its corners (the watch, pause, the boosters beside GO) frame the
// clover instead of crowding it; a portrait window (no room to spare) keeps the reference width.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace pebble {

class HudColumn : public Component {
 public:
  float _MinWidth = 1080;  // reference pixels: the portrait column
  float _MaxWidth = 1400;  // reference pixels

  // Before the late updates that place things on the HUD (the watch's anchor).
  void Update() override;
};

}  // namespace pebble

namespace pebble {

class GameObject;

// Keeps the HUD off the panels drawn under it (the wheels'): while such a panel shows, each part of the HUD that would
// lie over it is neither drawn nor tapped, and it comes back as the panel goes. Whatever the panels' design, every
// opaque picture under a panel holder that does not fill the screen counts as a panel.
class HudOffPanels : public Component {
 public:
  GameObject* _Hud = nullptr;                     // scene
  std::vector<GameObject*> _PanelHolders;         // scene
  std::vector<const GameObject*> _BelongOnPanel;  // scene: the HUD's parts that a panel carries (the wheels' caption)

  // After the frame's sequences have shown or hidden the panels, before it is drawn.
  void LateUpdate() override;

 private:
  std::vector<Component*> _Hidden;
};

}  // namespace pebble
