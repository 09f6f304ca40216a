// The leaderboard service's screens in the scene: their canvas over every other, the panel, and the rows that
// ui/ServiceScreens.h fills with the achievements or the ranked scores.
#pragma once

namespace pebble {

class CloverManager;
class Scene;

void BuildServiceScreens(Scene& pScene, CloverManager& pManager);

}  // namespace pebble
