/*
 * Runs the game in an SDL window, visible or offscreen, with an OpenGL ES 3 context. Create brings
 * up video, window, context, renderer and controllers in that order, and the destructor takes down
 * whatever was reached. Each frame PollInput refreshes the sizes and turns SDL's events into
 * engine input; Render draws, times the drawing for the governor that picks the world's scale and
 * effects, and swaps. Window points count down from the top and screen pixels up from the bottom,
 * so pointer positions go through WindowToScreen. Sound runs on the device's callback, or is moved
 * on by AdvanceAudio when none is open.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/audio/Mixer.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/SdlWindowSystem.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/storage/AtomicFile.h"

namespace pebble {

namespace {

// A window manager takes a few frames to carry out a change of full-screen mode; this covers a slow one.
constexpr int kModeChangeChecks = 120;

// Above this rate a frame only burns the CPU; vsync normally holds frames to the display's rate well below it.
constexpr double kMinFrameSeconds = 1.0 / 120.0;

// Returns false for a key the game does not use and leaves pOut unset, so callers must test the
// result first. The modifiers are matched by scancode, the key's place on the keyboard, and the
// rest by keycode, which follows the user's layout.
bool MapKey(const SDL_KeyboardEvent& pKey, KeyCode& pOut) {
  if (pKey.keysym.scancode == SDL_SCANCODE_LCTRL) {
    pOut = KeyCode::LEFTCONTROL;
    return true;
  }
  if (pKey.keysym.scancode == SDL_SCANCODE_LSHIFT || pKey.keysym.scancode == SDL_SCANCODE_RSHIFT) {
    pOut = KeyCode::SHIFT;
    return true;
  }
  switch (pKey.keysym.sym) {
    case SDLK_UP:
      pOut = KeyCode::UP;
      return true;
    case SDLK_DOWN:
      pOut = KeyCode::DOWN;
      return true;
    case SDLK_LEFT:
      pOut = KeyCode::LEFT;
      return true;
    case SDLK_RIGHT:
      pOut = KeyCode::RIGHT;
      return true;
    case SDLK_TAB:
      pOut = KeyCode::TAB;
      return true;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back key
      pOut = KeyCode::ESCAPE;
      return true;
    case SDLK_SPACE:
      pOut = KeyCode::SPACE;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      pOut = KeyCode::RETURN;
      return true;
    case SDLK_F11:
      pOut = KeyCode::F11;
      return true;
    default:
      break;
  }
  // The digits of the main row and of the keypad choose a leaf.
  const SDL_Keycode k = pKey.keysym.sym;
  // Relies on KeyCode listing the seven digits in a row from ALPHA1: the 3 key is SDLK_1 + 2 and
  // becomes ALPHA1 + 2. 8, 9 and 0 fall through to false.
  if (k >= SDLK_1 && k <= SDLK_7) {
    pOut = static_cast<KeyCode>(static_cast<int>(KeyCode::ALPHA1) + (k - SDLK_1));
    return true;
  }
  if (k >= SDLK_KP_1 && k <= SDLK_KP_7) {
    pOut = static_cast<KeyCode>(static_cast<int>(KeyCode::ALPHA1) + (k - SDLK_KP_1));
    return true;
  }
  return false;
}

// Buttons missing from the table return false with pOut untouched, and PollInput drops their
// events.
bool MapPadButton(Uint8 pButton, PadButton& pOut) {
  constexpr struct {
    SDL_GameControllerButton sdl;
    PadButton button;
  } kButtons[] = {{SDL_CONTROLLER_BUTTON_A, PadButton::A},
                  {SDL_CONTROLLER_BUTTON_B, PadButton::B},
                  {SDL_CONTROLLER_BUTTON_START, PadButton::START},
                  {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::UP},
                  {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DOWN},
                  {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::LEFT},
                  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::RIGHT}};
  for (const auto& b : kButtons) {
    if (b.sdl == pButton) {
      pOut = b.button;
      return true;
    }
  }
  return false;
}

// A window taller than the screen would hide the buttons at the bottom: shrink it, keeping the portrait shape.
void FitToDisplay(int& pWidth, int& pHeight) {
  SDL_Rect usable;
  // Without usable bounds the requested size stands.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0 || usable.w <= 0) return;
  // The tighter side decides, with 5% left free: 540x960 on 1600x900 gives min(1, 855/960,
  // 1520/540) = 0.89, so the window opens at 480x855. The 1.0 in the list keeps a small window
  // from being enlarged.
  const double scale = std::min({1.0, 0.95 * usable.h / pHeight, 0.95 * usable.w / pWidth});
  if (scale >= 1.0) return;
  const std::string asked = std::to_string(pWidth) + "x" + std::to_string(pHeight);
  pWidth = std::max(1, static_cast<int>(pWidth * scale));
  pHeight = std::max(1, static_cast<int>(pHeight * scale));
  Log::Warning("window: " + asked + " does not fit the display's " + std::to_string(usable.w) + "x" +
               std::to_string(usable.h) + " free for windows; opened at " + std::to_string(pWidth) + "x" +
               std::to_string(pHeight) + ", the same shape");
}

#if defined(__SANITIZE_ADDRESS__)
// Mesa unloads its driver when the display closes, and the leak checker then reports the driver's caches, still
// held by its globals until that moment, as leaks in an unknown module. Sanitized builds keep the driver loaded.
void KeepGlDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* pInfo, size_t, void*) {
        if (pInfo->dlpi_name && std::strstr(pInfo->dlpi_name, "_dri.so")) {
          // RTLD_NOLOAD only finds a library that is already loaded, and RTLD_NODELETE then pins
          // it. The driver arrives with the GL context, so this has to run after the context is
          // created.
          dlopen(pInfo->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        // Zero tells dl_iterate_phdr to go on to the next library.
        return 0;
      },
      nullptr);
}
#else
void KeepGlDriverLoaded() {}
#endif

}  // namespace

// Looks only at the environment and opens no connection, so true means that a display is named,
// not that it answers. A variable set to nothing counts as unset.
bool SdlBackend::HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

// Returns null on failure, with the reason in pError if one was given. The order matters: hints
// come before the video subsystem starts, GL attributes before the window is created, and the
// context before any GL call or the renderer.
std::unique_ptr<SdlBackend> SdlBackend::Create(const Options& pOptions, std::string* pError) {
  // Callers build the message, SDL_GetError included, before the half-built backend is destroyed,
  // so the clean-up cannot overwrite the reason.
  auto fail = [pError](const std::string& pWhy) {
    if (pError) *pError = pWhy;
    return std::unique_ptr<SdlBackend>();
  };
  // Built in place so that a failure half way cleans up through the destructor.
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  // Override priority also beats a video driver chosen through the environment.
  if (pOptions.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // Touch arrives as finger events; SDL's mouse copies of them would tap twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The click that brings the window to the front also counts as a tap instead of being swallowed.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no video: ") + SDL_GetError());
  // Set only once video is up, so that the destructor quits the subsystem exactly when this object
  // started it.
  b->_OwnsSdl = true;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  const std::string needGles =
      "; the game draws with OpenGL ES 3.0 (on a desktop Mesa provides it: libgl1-mesa-dri, libegl-mesa0), or "
      "run it without a window with --headless";
  int width = std::max(1, pOptions.width), height = std::max(1, pOptions.height);
  if (!pOptions.offscreen) FitToDisplay(width, height);
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  b->_Window =
      SDL_CreateWindow(pOptions.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!b->_Window) return fail(std::string("cannot open a window (") + SDL_GetError() + ")" + needGles);

  b->_Context = SDL_GL_CreateContext(b->_Window);
  if (!b->_Context) return fail(std::string("no OpenGL ES 3.0 context (") + SDL_GetError() + ")" + needGles);
  KeepGlDriverLoaded();
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0;
  // Asking for ES 3.0 does not prove that it was granted, so the version string is checked before
  // the renderer relies on it.
  if (!version || std::sscanf(version, "OpenGL ES %d", &major) != 1 || major < 3) {
    return fail(std::string("the context is '") + (version ? version : "unknown") + "', not OpenGL ES 3" + needGles);
  }
  // Offscreen frames have no display to wait for; in a window the swap waits for vsync where the
  // driver allows it.
  SDL_GL_SetSwapInterval(pOptions.offscreen ? 0 : 1);

  b->_Renderer = std::make_unique<GlRenderer>();
  std::string why;
  if (!b->_Renderer->Init(&why)) return fail("the renderer cannot start: " + why);
  // The frame budget follows the display: 60 Hz gives 1/60 s, 144 Hz about 6.9 ms. An unknown rate
  // is reported as 0 and leaves the governor's interval as it was.
  if (SDL_DisplayMode mode; SDL_GetWindowDisplayMode(b->_Window, &mode) == 0 && mode.refresh_rate > 0) {
    b->_Governor.SetInterval(1.0 / mode.refresh_rate);
  }
  b->SetWorldScale(pOptions.worldScale);
  // Fills in the sizes now, so ScreenSize is already right before the first PollInput.
  b->UpdateSizes();
  // Controllers are optional: a failure here is logged and the game starts without them.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    b->_OwnsControllers = true;
  } else {
    Log::Info(std::string("no game controllers: ") + SDL_GetError());
  }
  SDL_DisableScreenSaver();
  Log::Info(std::string("window: ") + SDL_GetCurrentVideoDriver() + ", " + version + ", " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return b;
}

// Also runs on a backend that Create gave up on half way, so each step checks whether its part
// exists.
SdlBackend::~SdlBackend() {
  _Audio.reset();  // the callback stops before anything it reads goes
  if (_Context) {
    SDL_GL_MakeCurrent(_Window, _Context);
    _Renderer.reset();  // its GL objects go while their context is current
    SDL_GL_DeleteContext(_Context);
  }
  _Renderer.reset();
  if (_Window) SDL_DestroyWindow(_Window);
  if (_Controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(_Controller));
  if (_OwnsControllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (_OwnsSdl) {
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Other SDL subsystems may still be in use; SDL as a whole is shut down only when none is
    // left.
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
}

// Returns whether either size differs from the one stored by the previous call. A caller that
// ignores the result therefore uses up the change, and the next call reports none.
bool SdlBackend::UpdateSizes() {
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(_Window, &w, &h);
  SDL_GL_GetDrawableSize(_Window, &dw, &dh);
  const Vector2 claimed{static_cast<float>(w), static_cast<float>(h)};
  // For a limited number of calls after a change of mode, the window system itself is asked for
  // the size, since SDL's own figure can lag behind it.
  if (_WindowSystemChecks > 0) {
    --_WindowSystemChecks;
    int rw = 0, rh = 0;
    if (WindowSystemSize(_Window, rw, rh)) {
      _WindowSystemSize = {static_cast<float>(rw), static_cast<float>(rh)};
      _ClaimedAtCheck = claimed;
    }
  }
  // The window system's answer replaces SDL's only while SDL still claims the size it claimed when
  // the question was put. As soon as SDL reports something new, its figure counts again and the
  // older answer is passed over.
  if (_WindowSystemSize.x > 0 && _WindowSystemSize != claimed && claimed == _ClaimedAtCheck && w > 0 && h > 0) {
    // The same pixels to a point as SDL's drawable has.
    dw = dw * static_cast<int>(_WindowSystemSize.x) / w;
    // Scaled before h is overwritten below, as it needs the claimed height: claimed 1000 points
    // with 2000 pixels and a real height of 1500 give 2000 * 1500 / 1000 = 3000 pixels.
    dh = dh * static_cast<int>(_WindowSystemSize.y) / h;
    w = static_cast<int>(_WindowSystemSize.x);
    h = static_cast<int>(_WindowSystemSize.y);
  }
  const Vector2 window{static_cast<float>(w), static_cast<float>(h)};
  const Vector2 drawable{static_cast<float>(dw), static_cast<float>(dh)};
  const bool changed = window != _WindowSize || drawable != _DrawableSize;
  _WindowSize = window;
  _DrawableSize = drawable;
  return changed;
}

// The screen is measured in drawable pixels, which on a high-density display are more than the
// window's points.
Vector2 SdlBackend::ScreenSize() const { return _DrawableSize; }

// Scales points to pixels and flips y: in a 540x960 window with a 1080x1920 drawable, the point
// (100, 60) becomes (200, 1920 - 120) = (200, 1800).
Vector2 SdlBackend::WindowToScreen(Vector2 pWindowPoint, Vector2 pWindowSize, Vector2 pDrawableSize) {
  // A window without area would divide by zero; the result is then the origin.
  if (pWindowSize.x <= 0 || pWindowSize.y <= 0) return {0, 0};
  const float sx = pDrawableSize.x / pWindowSize.x, sy = pDrawableSize.y / pWindowSize.y;
  return {pWindowPoint.x * sx, pDrawableSize.y - pWindowPoint.y * sy};
}

// Drains SDL's whole queue into pInput. Held keys, buttons and stick carry over from call to call
// and change only through events, and one-frame flags such as pointerDown are only ever set here,
// not cleared.
void SdlBackend::PollInput(InputState& pInput) {
  if (UpdateSizes()) pInput.screenResized = true;
  // A press keeps its own position for the frame it happened in: that is where the tap is routed.
  auto pointerTo = [&](Vector2 pWindowPoint) {
    if (!pInput.pointerDown) pInput.pointerPosition = WindowToScreen(pWindowPoint, _WindowSize, _DrawableSize);
  };
  auto press = [&](Vector2 pWindowPoint) {
    // Must come before pointerDown is set, because from then on pointerTo ignores positions: a
    // press at A and a drag to B within one poll leave the pointer at A.
    pointerTo(pWindowPoint);
    pInput.pointerDown = true;
    pInput.pointerHeld = true;
  };
  auto release = [&](Vector2 pWindowPoint) {
    pointerTo(pWindowPoint);
    // A release counts only if a press was held, so one that arrives after focus was lost reports
    // nothing. An earlier release in the same poll is kept.
    pInput.pointerUp = pInput.pointerUp || pInput.pointerHeld;
    pInput.pointerHeld = false;
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        _CloseRequested = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            _CloseRequested = true;
            break;
          // While this is set Render draws nothing, unless a capture is under way.
          case SDL_WINDOWEVENT_MINIMIZED:
            _Minimized = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN:
            _Minimized = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            pInput.focusLost = true;
            // Releases that happen elsewhere never reach us: nothing stays held.
            pInput.ReleaseAll();
            // An interrupted press still ends with a pointerUp, so whoever follows the pointer
            // sees it finish.
            if (pInput.pointerHeld) pInput.pointerUp = true;
            pInput.pointerHeld = false;
            // The finger may still be on the glass; its later events no longer match and are
            // ignored until a new finger goes down.
            _TouchFinger = -1;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The result is not needed: the event itself says that the size changed, even if the
            // call at the top of the poll already took it in.
            UpdateSizes();
            pInput.screenResized = true;
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Drops mouse events made from touches, which the finger cases below handle themselves.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const Vector2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          press(p);
        } else {
          release(p);
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          pointerTo({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        break;
      // SDL gives finger positions as fractions of the window: 0.5 across a window 540 points wide
      // is 270. Scaled to points, they share the mouse's path through press, release and
      // pointerTo.
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger down is the pointer until it lifts; other fingers are ignored.
        const Vector2 p{e.tfinger.x * _WindowSize.x, e.tfinger.y * _WindowSize.y};
        if (e.type == SDL_FINGERDOWN && _TouchFinger < 0) {
          _TouchFinger = e.tfinger.fingerId;
          press(p);
        } else if (e.tfinger.fingerId == _TouchFinger) {
          if (e.type == SDL_FINGERUP) {
            release(p);
            _TouchFinger = -1;
          } else {
            pointerTo(p);
          }
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        KeyCode key;
        if (!MapKey(e.key, key)) break;
        if (e.type == SDL_KEYUP) {
          pInput.ReleaseKey(key);
        } else if (!e.key.repeat) {
          // Auto-repeated downs do not get here, so holding a key is one press and holding F11
          // toggles once.
          pInput.PressKey(key);
          if (key == KeyCode::F11) {
            ToggleFullscreen();
            // ToggleFullscreen has already refreshed the stored sizes, so the next UpdateSizes may
            // see no difference; the change is reported here instead.
            pInput.screenResized = true;
          }
        }
        break;
      }
      // In this event "which" is a device index, which OpenController takes; in the removal and
      // button events it is an instance id, to be compared with _ControllerId.
      case SDL_CONTROLLERDEVICEADDED:
        // The first controller plays; others wait until it is unplugged.
        if (!_Controller) OpenController(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (_Controller && e.cdevice.which == _ControllerId) {
          SDL_GameControllerClose(static_cast<SDL_GameController*>(_Controller));
          _Controller = nullptr;
          _ControllerId = -1;
          // An unplugged controller sends no releases, so its buttons and stick are let go here.
          pInput.padHeld.reset();
          pInput.padStick = {0, 0};
          // OpenController leaves _Controller null when it fails, so the loop goes on to the next
          // device until one opens.
          for (int i = 0; i < SDL_NumJoysticks() && !_Controller; ++i) {
            if (SDL_IsGameController(i)) OpenController(i);
          }
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        PadButton button;
        if (e.cbutton.which != _ControllerId || !MapPadButton(e.cbutton.button, button)) break;
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
          pInput.PressPad(button);
        } else {
          pInput.ReleasePad(button);
        }
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.which != _ControllerId) break;
        // SDL's range is lopsided, -32768 to 32767; dividing by 32767 takes the lowest value just
        // past -1, and the clamp brings it back.
        const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        // SDL counts the stick's y downwards; the screen's y is up.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pInput.padStick.x = v;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pInput.padStick.y = -v;
        break;
      }
      default:
        break;
    }
  }
}

// On failure nothing changes and _Controller stays as it was, which the search after an unplugging
// relies on.
void SdlBackend::OpenController(int pDeviceIndex) {
  SDL_GameController* pad = SDL_GameControllerOpen(pDeviceIndex);
  if (!pad) return;
  _Controller = pad;
  // Device indices shift as controllers come and go; the instance id stays with this one and is
  // what its events carry.
  _ControllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  const char* name = SDL_GameControllerName(pad);
  Log::Info(std::string("game controller: ") + (name ? name : "unnamed"));
}

// Skips the frame or draws it, measures the drawing, lets the governor judge the cost, reads back
// a requested capture and swaps. What the governor decides here shows from the next drawn frame
// on, since scale and effects are handed to the renderer before drawing.
void SdlBackend::Render(const Scene& pScene, const FrameTimes& pTimes) {
  // A skipped frame must not report the previous frame's swap time.
  _LastPresent = 0.0;
  if (_Capturing) {
    // With a capture pending, frames before its time are not drawn at all, and once the picture is
    // taken none are drawn after it.
    if (_Captured || pTimes.realTime < _CaptureAt) return;
  } else if (_Minimized) {
    return;
  }
  const int w = static_cast<int>(_DrawableSize.x), h = static_cast<int>(_DrawableSize.y);
  if (w <= 0 || h <= 0) return;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const uint64_t drawStart = SDL_GetPerformanceCounter();
  _Renderer->SetWorldScale(_Governor.scale());
  _Renderer->SetEffects(_Governor.effects().particles, _Governor.effects().filtered);
  _Renderer->Draw(pScene, w, h, pTimes.sceneTime);
  // What the drawing cost, to the end of the driver's work: a software rasterizer works behind the calls, and the
  // swap's own wait for the display must not count.
  if (_FrameTiming || !_Governor.fixed()) _Renderer->Finish();
  const double cost = static_cast<double>(SDL_GetPerformanceCounter() - drawStart) / frequency;
  // Time from the start of the previous drawn frame to the start of this one, swap and waiting
  // included; 0 for the first, which has no predecessor.
  const double length = _LastDrawStart ? static_cast<double>(drawStart - _LastDrawStart) / frequency : 0.0;
  _LastDrawStart = drawStart;
  // A frame that compiled programs is start-up work, not what the scene costs. Until the renderer is ready to draw
  // the world smaller (its programs warmed for the world's target, a few a frame), frames are not judged either.
  const bool warming = _Renderer->stats().firstDraws > 0;
  // Preparation is asked for once, and only when a frame's cost nears the budget, so a machine
  // that keeps up never pays for it.
  if (!_ScalingPrepared && !warming && _Governor.NearBudget(cost)) {
    _Renderer->PrepareWorldScaling();
    _ScalingPrepared = true;
  }
  // A cost of -1 stands for a frame that must not be judged: one that took 40 ms while compiling
  // programs is passed as -1, not 0.04, along with its true length.
  if (_Governor.AddFrame(warming || !_ScalingPrepared ? -1.0 : cost, length)) {
    char line[128];
    if (_Governor.scaleChanged()) {
      RenderScaleGovernor::TraceChange(_Governor.scale(), cost);
      std::snprintf(line, sizeof line, "the world is drawn at %g of the window a side (a frame's drawing %.1f ms)",
                    _Governor.scale(), cost * 1000.0);
      Log::Info(line);
    }
    if (_Governor.effectsChanged()) {
      const RenderScaleGovernor::Effects& e = _Governor.effects();
      RenderScaleGovernor::TraceEffects(e, cost);
      std::snprintf(line, sizeof line,
                    "effects: %g of the weather's particles, the world %s (a frame's drawing %.1f ms)", e.particles,
                    e.filtered ? "filtered" : "unfiltered", cost * 1000.0);
      Log::Info(line);
    }
  }
  if (_Capturing) {
    // Read before the swap: afterwards the back buffer's content is undefined.
    _Capture = Image{w, h, _Renderer->ReadPixels(w, h)};
    _Captured = true;
  }
  // Timed apart from the drawing, as the swap may spend most of its time waiting for the display.
  const uint64_t presentStart = _FrameTiming ? SDL_GetPerformanceCounter() : 0;
  SDL_GL_SwapWindow(_Window);
  if (_FrameTiming) {
    _LastPresent = static_cast<double>(SDL_GetPerformanceCounter() - presentStart) /
                   static_cast<double>(SDL_GetPerformanceFrequency());
  }
}

// A scale above zero is fixed and holds; zero or less hands the choice back to the governor, which
// then judges frames by their cost.
void SdlBackend::SetWorldScale(float pScale) {
  if (pScale > 0.0f) {
    _Governor.Fix(pScale);
  } else {
    _Governor.Free();
  }
}

// A device that fails to open is no error here: the object stays, and AdvanceAudio moves the mixer
// through it.
void SdlBackend::StartAudio(Mixer& pMixer) {
  _Audio = std::make_unique<SdlAudioDevice>(pMixer);
  _AudioStarted = true;
  _Audio->Open();
  // Taken after Open, so the time spent opening is not played out as silent sound.
  _LastAudio = SDL_GetPerformanceCounter();
}

bool SdlBackend::AudioDeviceOpen() const { return _Audio && _Audio->IsOpen(); }

// pMixer is used only to create the device object, which keeps a reference to it; later calls go
// on with that first mixer, which must outlive the object.
void SdlBackend::AdvanceAudio(Mixer& pMixer, double pRealSeconds) {
  if (!_Audio) _Audio = std::make_unique<SdlAudioDevice>(pMixer);
  if (_Audio->IsOpen()) return;  // the device pulls by itself
  // Before StartAudio the mixer follows the time passed in by the caller, not the wall clock.
  if (!_AudioStarted) {
    _Audio->AdvanceSilently(pRealSeconds);
    return;
  }
  // A device would go on pulling through a stall the engine caps, so silent sounds end in real time too.
  const uint64_t now = SDL_GetPerformanceCounter();
  // After a stall of 2 s at 48000 frames a second the mixer moves on by 96000 frames, whatever
  // pRealSeconds says.
  _Audio->AdvanceSilently(static_cast<double>(now - _LastAudio) / static_cast<double>(SDL_GetPerformanceFrequency()));
  _LastAudio = now;
}

// Create already turns the screen saver off, so the display stays awake until this is called with
// false.
void SdlBackend::SetKeepAwake(bool pOn) {
  if (pOn) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

// Returns the seconds since the previous call and sleeps first if that is too short. The first
// call has nothing to measure from and returns 1/60.
double SdlBackend::NextFrameDelta() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
  if (_LastFrame == 0) {
    _LastFrame = now;
    return 1.0 / 60.0;
  }
  double delta = static_cast<double>(now - _LastFrame) / frequency;
  if (delta < kMinFrameSeconds) {
    // If 3 ms have passed, 5.33 ms are missing and the cast makes that a sleep of 5. The clock is
    // read again afterwards because a sleep can overrun.
    SDL_Delay(static_cast<Uint32>((kMinFrameSeconds - delta) * 1000.0));
    now = SDL_GetPerformanceCounter();
    delta = static_cast<double>(now - _LastFrame) / frequency;
  }
  // Stores the reading taken after the sleep, so the wait counts in this delta and not again in
  // the next.
  _LastFrame = now;
  return delta;
}

bool SdlBackend::Fullscreen() const {
  return (SDL_GetWindowFlags(_Window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// Uses the desktop's own resolution, so the display does not switch modes. The change may take
// effect some frames later, hence the renewed checks of the window system's size.
void SdlBackend::ToggleFullscreen() {
  SDL_SetWindowFullscreen(_Window, Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  _WindowSystemChecks = kModeChangeChecks;
  UpdateSizes();
}

// Passes no parent window, so it can also report that the window could not be opened.
void SdlBackend::ShowError(const std::string& pTitle, const std::string& pText) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, pTitle.c_str(), pText.c_str(), nullptr);
}

// Asks for one picture, of the first frame whose realTime reaches pSeconds, and drops any earlier
// one. From here on Render draws only that frame.
void SdlBackend::CaptureAt(double pSeconds) {
  _Capturing = true;
  _CaptureAt = pSeconds;
  _Captured = false;
  _Capture = Image{};
}

bool SdlBackend::WritePng(const std::string& pPath, const Image& pImage, std::string* pError) {
  // Four bytes a pixel: 1080x1920 needs 8294400. The encoder trusts the width and height, so a
  // shorter buffer would be read past its end; the empty image from before a capture is turned
  // away here too.
  const size_t expected = static_cast<size_t>(pImage.width) * static_cast<size_t>(pImage.height) * 4;
  if (pImage.width <= 0 || pImage.height <= 0 || pImage.rgba.size() != expected) {
    if (pError) *pError = "no frame to write (" + std::to_string(pImage.rgba.size()) + " bytes read back)";
    return false;
  }
  int length = 0;
  unsigned char* png =
      stbi_write_png_to_mem(pImage.rgba.data(), pImage.width * 4, pImage.width, pImage.height, 4, &length);
  if (!png) {
    if (pError) *pError = "cannot encode the frame as a PNG (out of memory)";
    return false;
  }
  // stb's own file writer ignores failed writes; a full disk must not pass for a screenshot.
  const bool written =
      WriteWholeFile(pPath, std::span(reinterpret_cast<const std::byte*>(png), static_cast<size_t>(length)), pError);
  // The encoder's buffer is ours to free, whether or not the write succeeded.
  STBIW_FREE(png);
  return written;
}

}  // namespace pebble
