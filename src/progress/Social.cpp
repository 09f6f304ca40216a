// Signing in to the leaderboard service. It arrives with the social work.
#include "game/CloverManager.h"

namespace pebble {

void CloverManager::SocialLogin(bool, bool) {}

}  // namespace pebble
