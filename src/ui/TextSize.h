// The player's text size on every canvas of the scene: at its build, and again the moment the setting changes.
#pragma once

namespace pebble {

class Scene;

// Every canvas's text scale from the stored setting (inactive parts of the scene included).
void ApplyTextSize(const Scene& pScene);

}  // namespace pebble
