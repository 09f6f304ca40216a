/*
 * Passes requests on to the current engine and keeps no state of its own; the two platform checks
 * answer false without asking it.
 */
#include "platform/services/Application.h"

#include "platform/Engine.h"

namespace pebble::Application {

void Quit() { Engine::Current().RequestQuit(); }
void ReloadScene() { Engine::Current().scene().RequestReload(); }
void SetKeepScreenAwake(bool pOn) { Engine::Current().SetKeepAwake(pOn); }
std::string PlatformName() { return Engine::Current().backend().Name(); }
bool IsAndroid() { return false; }
bool IsEditor() { return false; }

}  // namespace pebble::Application
