// The desktop backend: an SDL2 window with an OpenGL ES 3.0 context, mouse and touch as the pointer, the keys,
// real frame time, the screen saver held off, the audio device, and the frame read back for screenshots.
//
// Screen positions follow Input.h: pixels of the drawable, origin bottom-left, y up. The game's screen is the
// drawable, so on a high-DPI display it is larger than the window's size in points, and the headless backend at
// the same drawable size projects every object to the same pixel.
//
// SDL is kept out of this header so the app layer can hold the backend without SDL's include paths.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/render/RenderScaleGovernor.h"

struct SDL_Window;

namespace pebble {

class GlRenderer;
class Mixer;
class SdlAudioDevice;

class SdlBackend : public Backend {
 public:
  struct Options {
    int width = 540;  // window size in points; portrait by default
    int height = 960;
    bool offscreen = false;   // SDL's offscreen video driver: real frames through EGL without a display
    float worldScale = 0.0f;  // the world's drawing scale a side, 1 to 0.5; 0: the governor picks it frame by frame
    std::string title = "Pebbleton 3D";
  };
  // RGBA8 rows, top row first.
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
  };

  // Opens the window, its GLES 3.0 context and the renderer; null and one clear line in pError when any fails.
  static std::unique_ptr<SdlBackend> Create(const Options& pOptions, std::string* pError);
  // Whether a window system is there to open a window on: $DISPLAY or $WAYLAND_DISPLAY.
  static bool HasDisplay();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  std::string Name() const override { return "desktop"; }
  Vector2 ScreenSize() const override;  // the drawable, in pixels
  void PollInput(InputState& pInput) override;
  void Render(const Scene& pScene, const FrameTimes& pTimes) override;
  void AdvanceAudio(Mixer& pMixer, double pRealSeconds) override;
  void SetKeepAwake(bool pOn) override;
  void SetFrameTiming(bool pOn) override { _FrameTiming = pOn; }
  double LastPresentSeconds() const override { return _LastPresent; }

  // Plays through the audio device from now on; without one (one warning) the mixer moves on by elapsed real
  // time. Until this is called the mixer moves by each frame's time, as headless: right for fixed-step runs.
  void StartAudio(Mixer& pMixer);
  bool AudioDeviceOpen() const;

  // Real seconds since the previous call, from the performance counter (the engine caps stalls); the first call
  // gives a 60th. Sleeps out the rest of a frame above 120 per second, for when vsync does not hold frames back.
  double NextFrameDelta();
  bool CloseRequested() const { return _CloseRequested; }
  bool Fullscreen() const;
  void ToggleFullscreen();

  // Screenshot runs: frames before pSeconds of real time since the engine started (across scene reloads) are not
  // drawn (nobody sees them); the first frame at or past it is drawn and kept.
  void CaptureAt(double pSeconds);
  bool HasCapture() const { return _Captured; }
  const Image& capture() const { return _Capture; }
  // Every byte checked: false and the reason when the file cannot be written in full.
  static bool WritePng(const std::string& pPath, const Image& pImage, std::string* pError);
  // A message box with no window behind it, for an error that ends the program before its window opens.
  static void ShowError(const std::string& pTitle, const std::string& pText);

  // 0 hands the world's scale to the governor, 1 to 0.5 fixes it; from the next frame on.
  void SetWorldScale(float pScale);
  const RenderScaleGovernor& governor() const { return _Governor; }
  // The display's interval the governor budgets for (taken from the display mode at start; tests set their own).
  void SetDisplayInterval(double pSeconds) { _Governor.SetInterval(pSeconds); }
  const GlRenderer& renderer() const { return *_Renderer; }

  // A window point (SDL's, y down) as a screen position: scaled to the drawable, y flipped.
  static Vector2 WindowToScreen(Vector2 pWindowPoint, Vector2 pWindowSize, Vector2 pDrawableSize);

 private:
  SdlBackend() = default;
  bool UpdateSizes();  // true when either size changed

  SDL_Window* _Window = nullptr;
  void* _Context = nullptr;  // SDL_GLContext
  std::unique_ptr<GlRenderer> _Renderer;
  std::unique_ptr<SdlAudioDevice> _Audio;
  bool _OwnsSdl = false;
  void OpenController(int pDeviceIndex);
  bool _OwnsControllers = false;
  void* _Controller = nullptr;  // SDL_GameController: the first one plugged in
  int32_t _ControllerId = -1;   // its joystick instance
  Vector2 _WindowSize{0, 0};
  Vector2 _DrawableSize{0, 0};
  // After a change of full-screen mode the window system's own size is read for a while, until the window has
  // settled; it wins for as long as SDL keeps the idea of the size it had at the reading.
  int _WindowSystemChecks = 0;
  Vector2 _WindowSystemSize{0, 0};
  Vector2 _ClaimedAtCheck{0, 0};
  bool _CloseRequested = false;
  bool _Minimized = false;
  bool _FrameTiming = false;
  double _LastPresent = 0.0;
  int64_t _TouchFinger = -1;   // the finger that is the pointer, or -1
  uint64_t _LastFrame = 0;     // performance counter at the previous NextFrameDelta
  uint64_t _LastAudio = 0;     // performance counter at the previous silent audio step
  bool _AudioStarted = false;  // StartAudio was called: no device means elapsed real time moves the mixer
  bool _Capturing = false;
  double _CaptureAt = 0.0;
  bool _Captured = false;
  Image _Capture;
  RenderScaleGovernor _Governor;
  uint64_t _LastDrawStart = 0;  // performance counter when the previous frame began drawing
  bool _ScalingPrepared = false;
};

}  // namespace pebble
