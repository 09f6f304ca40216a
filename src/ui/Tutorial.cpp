// First-time hints and the wrong-answer panels. They arrive with the tutorial work: no hint is shown yet, so the
// game never freezes for one and _CurrentTutorialState stays END.
#include "game/CloverManager.h"

namespace pebble {

void CloverManager::CheckTutorial(TUTORIALSTATE) {}

void CloverManager::TutorialGotItButtonClicked() {}

}  // namespace pebble
