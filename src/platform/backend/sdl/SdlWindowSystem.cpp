/*
 * Asks the X server for a window's size through the Xlib handles SDL exposes.
 */
#include "platform/backend/sdl/SdlWindowSystem.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>  // with Xlib, where SDL was built for X11

namespace pebble {

bool WindowSystemSize(SDL_Window* pWindow, int& pWidth, int& pHeight) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL refuses the query below unless the version is set first.
  SDL_VERSION(&info.version);
  // An SDL built with X11 may still be running another driver, and then info.x11 holds no valid
  // handles.
  if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
  pWidth = attributes.width;
  pHeight = attributes.height;
  // A false here still leaves both outputs overwritten.
  return pWidth > 0 && pHeight > 0;
#else
  (void)pWindow;
  (void)pWidth;
  (void)pHeight;
  return false;
#endif
}

}  // namespace pebble
