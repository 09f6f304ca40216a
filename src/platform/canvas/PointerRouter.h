// Pointer routing: on the frame the pointer goes down, the one Clickable under it gets OnPointerClick.
//
// The UI goes first. Canvases are tried from the highest sortingOrder down (equal orders: the later in scene
// order first); within a canvas later objects draw over earlier ones (children over their parent, later
// siblings over earlier). The topmost element under the pointer that is active in the hierarchy and either has
// an enabled Clickable or an enabled Graphic with raycastTarget is hit; the tap goes to the first enabled
// Clickable on it or on the nearest object above it, up to its canvas. A hit without one swallows the tap.
// When no UI element is hit, a ray from the main camera through the pointer picks the nearest collider, and the
// Clickable on its object (or above it) gets the tap. Every routed tap is a "click" trace event. A tap that a UI
// element or a Clickable took is marked taken (InputState::pointerTaken): InputState::GetPointerDown no longer reports
// it, so nothing behind acts on it as well.
#pragma once

#include <optional>

#include "platform/core/Math.h"

namespace pebble {

class Clickable;
class Engine;
class GameObject;

// The input hook: install it once per engine, before the first frame.
void RoutePointer(Engine& pEngine);
void InstallPointerRouting(Engine& pEngine);

// What a tap at this screen point would reach (null: nothing, or swallowed by a UI element).
Clickable* FindClickTarget(Engine& pEngine, Vector2 pScreen);

// Where to tap to reach an object: the centre of its UI rectangle, or its collider's centre (else its position)
// seen by the main camera. Empty when the object is inactive, off the canvas tree and without a camera, or
// behind the camera.
std::optional<Vector2> ScreenPointOf(const GameObject& pObject);

}  // namespace pebble
