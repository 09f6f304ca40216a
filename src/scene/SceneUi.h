// The scene's UI: one canvas with the in-game HUD, every menu screen and the tutorial panel.
#pragma once

namespace pebble {

class CloverManager;
class CloverTimer;
class Scene;

// Builds the canvas (after the world, so it draws over it) and fills the controller's UI references and the clock's
// text. Every screen and the tutorial start hidden: the start-up shows the right one.
void BuildSceneUi(Scene& pScene, CloverManager& pManager, CloverTimer& pTimer);

}  // namespace pebble
