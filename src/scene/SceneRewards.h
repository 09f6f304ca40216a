// The rewards' part of the scene: the booster buttons, both prize wheels, the crop duster's details, the tutorial
// panel's look, the progress, success and shop screens' contents.
#pragma once

namespace pebble {

class CloverManager;
class Scene;

// After the world and the UI: it adds to the screens and the HUD that BuildSceneUi made.
void BuildSceneRewards(Scene& pScene, CloverManager& pManager);

}  // namespace pebble
