/*
 * Passes quit, reload, keep-awake and platform-name calls on to the engine, its scene or its
 * backend; the other two queries return constants.
 */
#include "platform/services/Application.h"

#include "platform/Engine.h"

namespace pebble::Application {

void Quit(Engine& pEngine) { pEngine.RequestQuit(); }
void ReloadScene(Engine& pEngine) { pEngine.scene().RequestReload(); }
void SetKeepScreenAwake(Engine& pEngine, bool pOn) { pEngine.SetKeepAwake(pOn); }
std::string PlatformName(Engine& pEngine) { return pEngine.backend().Name(); }
bool IsAndroid() { return false; }
bool IsEditor() { return false; }

}  // namespace pebble::Application
