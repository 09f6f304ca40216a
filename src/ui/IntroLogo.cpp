// The intro logo timeline. It arrives with the presentation work.
#include "game/CloverManager.h"

namespace pebble {

Sequence CloverManager::LogoAnimation() { co_return; }

}  // namespace pebble
