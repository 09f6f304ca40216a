// The application's services as the game sees them: quit, reload the scene, keep the screen awake, the platform.
#pragma once

#include <string>

namespace pebble {
class Engine;
}

namespace pebble::Application {

void Quit(Engine& pEngine);
void ReloadScene(Engine& pEngine);
void SetKeepScreenAwake(Engine& pEngine, bool pOn);
std::string PlatformName(Engine& pEngine);  // the backend's name: "headless" or "desktop"
bool IsAndroid();                           // never, on the platforms we build for
bool IsEditor();

}  // namespace pebble::Application
