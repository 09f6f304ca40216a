// Wind, rain, lightning, the owl and the flower colour. They arrive with the weather work.
#include "game/CloverManager.h"

namespace pebble {

Sequence CloverManager::WindSequence() { co_return; }

void CloverManager::ChangeFlowerColor() {}

}  // namespace pebble
