// The application's services as the game sees them: quit, reload the scene, keep the screen awake, the platform.
#pragma once

#include <string>

namespace pebble::Application {

void Quit();
void ReloadScene();
void SetKeepScreenAwake(bool pOn);
std::string PlatformName();  // the backend's name: "headless" or "desktop"
bool IsAndroid();            // never, on the platforms we build for
bool IsEditor();

}  // namespace pebble::Application
