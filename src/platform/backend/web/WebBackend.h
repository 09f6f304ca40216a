// The browser backend (emscripten): a WebGL 2 context on the page's canvas, touch, mouse and keys as the pointer
// and keys, the page's visibility as the focus, the browser's back gesture as the back key, Web Audio pulling the
// mixer, and frame time from the animation frame that drives each frame.
//
// Screen positions follow Input.h: pixels of the canvas's drawing buffer, origin bottom-left, y up. The buffer is
// the canvas's size on the page times the device's pixel ratio, so the game lays out in real pixels as the desktop
// does on a high-DPI display.
#pragma once

#include <bitset>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/input/Input.h"
#include "platform/render/RenderScaleGovernor.h"

namespace pebble {

class GlRenderer;
class Mixer;

class WebBackend : public Backend {
 public:
  // Creates the WebGL 2 context on the canvas (a CSS selector) and the renderer; null and one clear line in
  // pError when either fails.
  static std::unique_ptr<WebBackend> Create(const std::string& pCanvas, std::string* pError);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  std::string Name() const override { return "web"; }
  Vector2 ScreenSize() const override { return _DrawableSize; }
  void PollInput(InputState& pInput) override;
  void Render(const Scene& pScene, const FrameTimes& pTimes) override;
  void AdvanceAudio(Mixer& pMixer, double pRealSeconds) override;
  void SetKeepAwake(bool pOn) override;

  // Makes the Web Audio output that pulls the mixer. Browsers start it only inside a touch, click or key press,
  // so it waits for the first one; until then, and while the page is hidden, the mixer moves on by real time.
  void StartAudio(Mixer& pMixer);
  // Real seconds since the previous call (the engine caps stalls, such as a hidden page's); the first gives a 60th.
  double NextFrameDelta();
  bool Hidden() const { return _Hidden; }
  // 0 hands the world's scale to the governor (the frame's drawing time against the animation frame's interval),
  // 1 to 0.5 fixes it; from the next frame on.
  void SetWorldScale(float pScale);
  const RenderScaleGovernor& governor() const { return _Governor; }
  // Off: frames are played but not drawn (a stepped run draws only the last of each animation frame's batch).
  void SetDrawing(bool pOn) { _Drawing = pOn; }
  // Runs when the page is hidden, after the event is queued: a hidden page gets no animation frames, so the runner
  // plays one at once, in which the game sees the lost focus (and pauses) while the page can still store.
  void SetHiddenHook(std::function<void()> pHook) { _HiddenHook = std::move(pHook); }
  void RunHiddenHook() {
    if (_HiddenHook) _HiddenHook();
  }

  // The first finger is the pointer until it lifts; other fingers are ignored. Public for the event callbacks.
  enum class Kind { PRESS, MOVE, RELEASE, KEY_DOWN, KEY_UP, HIDDEN, SHOWN };
  struct Event {
    Kind kind;
    Vector2 cssPoint{0, 0};  // on the canvas, CSS pixels from its top-left corner
    KeyCode key = KeyCode::COUNT;
  };
  void Queue(const Event& pEvent) { _Events.push_back(pEvent); }
  long touchFinger = -1;  // the finger that is the pointer, or -1

  // A point on the canvas in CSS pixels (y down) as a screen position in drawing-buffer pixels (y up).
  static Vector2 CssToScreen(Vector2 pCssPoint, Vector2 pCssSize, Vector2 pDrawableSize);

 private:
  WebBackend() = default;
  bool UpdateSizes();  // true when the drawing buffer changed size
  void PollGamepad(InputState& pInput);

  std::string _Canvas;
  int _Context = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  std::unique_ptr<GlRenderer> _Renderer;
  Vector2 _CssSize{0, 0};
  Vector2 _DrawableSize{0, 0};
  std::deque<Event> _Events;
  bool _Hidden = false;
  bool _Drawing = true;
  RenderScaleGovernor _Governor;
  double _LastDrawStart = 0.0;  // ms, when the previous frame began drawing
  double _LastFrame = 0.0;
  double _LastAudio = 0.0;
  double _AudioCarry = 0.0;
  Mixer* _Mixer = nullptr;
  std::function<void()> _HiddenHook;
  std::bitset<static_cast<size_t>(PadButton::COUNT)> _PadWas;  // the controller's buttons down last frame
};

}  // namespace pebble
