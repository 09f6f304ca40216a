// What the window system itself says about a window, where SDL's own idea of it can be wrong.
//
// Apart from SdlBackend.cpp because the X11 headers it needs define names (None, Bool, Status) that clash with ours.
#pragma once

struct SDL_Window;

namespace pebble {

// The window's size in points as the X server has it; false on any other window system, or when it cannot be read.
// Without a window manager nobody carries out a change to or from full screen, yet SDL takes the new size as done.
bool WindowSystemSize(SDL_Window* pWindow, int& pWidth, int& pHeight);

}  // namespace pebble
