// The day and night clock and the sky colour. The clock arrives with the weather work; a game now stays at noon.
#include "game/CloverManager.h"

namespace pebble {

Sequence CloverManager::NightAndDaySequenceFast() { co_return; }

Sequence CloverManager::FadeCameraColorTo(Color) { co_return; }

}  // namespace pebble
