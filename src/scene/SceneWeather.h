// The weather's part of the scene: light, precipitation and wind particles, storm clouds, lightning, the owl, the
// crop duster's plane, the rain sound, the ambience player and the day and night indicator.
#pragma once

namespace pebble {

class CloverManager;
class Scene;

// After the camera and the canvas: the flash and the clouds ride with the camera, the indicator sits beside the
// clock text.
void BuildSceneWeather(Scene& pScene, CloverManager& pManager);
// Paints the lightning's flash and the storm's cloud cover, made once a run, if they are not yet (any thread).
void PaintWeatherTextures();

}  // namespace pebble
