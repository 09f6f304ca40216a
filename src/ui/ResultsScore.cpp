/*
 * Writes the score line once per enable, skipping it when either scene reference is unset.
 */
#include "ui/ResultsScore.h"

#include <string>

#include "game/CloverManager.h"
#include "platform/canvas/Graphic.h"

namespace pebble {

void ResultsScore::OnEnable() {
  if (_Manager && _Text) _Text->SetText("You scored " + std::to_string(_Manager->_Score) + " points");
}

}  // namespace pebble
