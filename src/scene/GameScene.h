// The game's one scene: builds every object, component and setting, and wires the controller's scene references.
//
//   engine.LoadScene(BuildGameScene);
//
// It runs again on every reload, so each game starts from the scene's own values. The controller's object comes
// first, so the controller updates before everything else.
#pragma once

namespace pebble {

class Scene;

void BuildGameScene(Scene& pScene);

}  // namespace pebble
