// The intro's scene content: the studio's card (backdrop, emblem, the line under it), the game's clover logo and
// title, and their sparkles, in front of the camera and hidden until the intro plays.
#pragma once

namespace pebble {

class GameObject;
class Scene;
struct UiState;

void BuildIntro(Scene& pScene, UiState& pUi, GameObject& pCamera);

}  // namespace pebble
