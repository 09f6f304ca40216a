// The score-driven weather programme. Its storms arrive with the weather work; a game now runs in fair weather.
#include "game/CloverManager.h"

namespace pebble {

Sequence CloverManager::StormSpawnSequence() { co_return; }

}  // namespace pebble
