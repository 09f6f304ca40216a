// Streak milestones and the two reward wheels. They arrive with the rewards work.
#include "game/CloverManager.h"

namespace pebble {

void CloverManager::InitializeWheel() {}

void CloverManager::CheckStreak() {}

Sequence CloverManager::SuperRewardSequence() { co_return; }

}  // namespace pebble
