// Levels, the progress screen and the success screen.
#include "game/CloverManager.h"
#include "platform/core/Log.h"

namespace pebble {

// The progress and success screens' contents arrive with the results work.
void CloverManager::UpdateHighScoreContainer() {}
void CloverManager::UpdatePostGame() {}

void CloverManager::AchievementPost(bool pSucces) {
  Log::Info(std::string("achievement post: ") + (pSucces ? "True" : "False"));
}

}  // namespace pebble
