#include "ui/HudUnderScreens.h"

#include "game/CloverManager.h"
#include "platform/scene/GameObject.h"

namespace pebble {

void HudUnderScreens::LateUpdate() {
  if (!_Hud || !_Manager) return;
  const GameObject* screen = _Manager->ui._ActiveContainer;
  const bool covered = (screen && screen->activeSelf()) || (_AlsoAbove && _AlsoAbove->activeSelf());
  if (_Hud->activeSelf() == covered) _Hud->SetActive(!covered);
}

}  // namespace pebble
