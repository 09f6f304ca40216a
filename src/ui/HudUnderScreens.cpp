/*
 * Late in the frame, switches the HUD off while the active container or the extra panel is active,
 * and on otherwise.
 */
#include "ui/HudUnderScreens.h"

#include "platform/scene/GameObject.h"
#include "ui/UiState.h"

namespace pebble {

void HudUnderScreens::LateUpdate() {
  if (!_Hud || !_Ui) return;
  const GameObject* screen = _Ui->_ActiveContainer;
  const bool covered = (screen && screen->activeSelf()) || (_AlsoAbove && _AlsoAbove->activeSelf());
  if (_Hud->activeSelf() == covered) _Hud->SetActive(!covered);
}

}  // namespace pebble
