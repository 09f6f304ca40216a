// The in-game music playlist. It arrives with the soundtrack work.
#include "game/CloverManager.h"

namespace pebble {

Sequence CloverManager::GameSoundtrackSequence() { co_return; }

}  // namespace pebble
