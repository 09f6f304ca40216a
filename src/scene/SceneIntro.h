// The intro's scene content: the studio's card (backdrop, emblem, the line under it), the game's clover logo and
// title, and their sparkles, in front of the camera and hidden until the intro plays.
#pragma once

namespace pebble {

class CloverManager;
class GameObject;
class Scene;

void BuildIntro(Scene& pScene, CloverManager& pManager, GameObject& pCamera);

}  // namespace pebble
