#include "platform/backend/web/WebBackend.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/core/Log.h"

namespace pebble {

namespace {

// A phone's pixel ratio of 3 would triple each side of the buffer for little a player sees, at nine times the fill.
constexpr double kMaxPixelRatio = 2.0;
// Frames the audio callback asks for at a time: about 43 ms at 48 kHz, what a hidden-tab-proof pull needs.
constexpr int kAudioFrames = 2048;

Mixer* gMixer = nullptr;
std::vector<float> gAudioBuffer(static_cast<size_t>(kAudioFrames) * Mixer::kChannels);

bool MapKey(const char* pCode, KeyCode& pOut) {
  struct Name {
    const char* code;
    KeyCode key;
  };
  static const Name kNames[] = {
      {"Escape", KeyCode::ESCAPE},
      {"BrowserBack", KeyCode::ESCAPE},
      {"Space", KeyCode::SPACE},
      {"Enter", KeyCode::RETURN},
      {"NumpadEnter", KeyCode::RETURN},
      {"ControlLeft", KeyCode::LEFTCONTROL},
      {"ArrowUp", KeyCode::UP},
      {"ArrowDown", KeyCode::DOWN},
      {"ArrowLeft", KeyCode::LEFT},
      {"ArrowRight", KeyCode::RIGHT},
      {"Tab", KeyCode::TAB},
      {"ShiftLeft", KeyCode::SHIFT},
      {"ShiftRight", KeyCode::SHIFT},
  };
  for (const Name& n : kNames) {
    if (std::strcmp(pCode, n.code) == 0) {
      pOut = n.key;
      return true;
    }
  }
  // The digits of the main row and of the keypad choose a leaf.
  for (const char* prefix : {"Digit", "Numpad"}) {
    const size_t length = std::strlen(prefix);
    if (std::strncmp(pCode, prefix, length) == 0 && pCode[length] >= '1' && pCode[length] <= '7' &&
        pCode[length + 1] == '\0') {
      pOut = static_cast<KeyCode>(static_cast<int>(KeyCode::ALPHA1) + (pCode[length] - '1'));
      return true;
    }
  }
  return false;
}

// The standard mapping's buttons: 0 the bottom face button, 1 the right one, 9 start, 12 to 15 the D-pad.
constexpr struct {
  int index;
  PadButton button;
} kPadButtons[] = {{0, PadButton::A},     {1, PadButton::B},     {9, PadButton::START}, {12, PadButton::UP},
                   {13, PadButton::DOWN}, {14, PadButton::LEFT}, {15, PadButton::RIGHT}};

EM_BOOL OnKey(int pType, const EmscriptenKeyboardEvent* pEvent, void* pUser) {
  KeyCode key;
  if (!MapKey(pEvent->code, key)) return EM_FALSE;
  if (pType == EMSCRIPTEN_EVENT_KEYDOWN && pEvent->repeat) return EM_TRUE;
  static_cast<WebBackend*>(pUser)->Queue(
      {pType == EMSCRIPTEN_EVENT_KEYDOWN ? WebBackend::Kind::KEY_DOWN : WebBackend::Kind::KEY_UP, {0, 0}, key});
  return EM_TRUE;  // a page scrolled by Space or left by Escape would lose the game
}

EM_BOOL OnTouch(int pType, const EmscriptenTouchEvent* pEvent, void* pUser) {
  auto* backend = static_cast<WebBackend*>(pUser);
  for (int i = 0; i < pEvent->numTouches; ++i) {
    const EmscriptenTouchPoint& t = pEvent->touches[i];
    if (!t.isChanged) continue;
    const Vector2 p{static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
    if (pType == EMSCRIPTEN_EVENT_TOUCHSTART && backend->touchFinger < 0) {
      backend->touchFinger = t.identifier;
      backend->Queue({WebBackend::Kind::PRESS, p});
    } else if (t.identifier == backend->touchFinger) {
      const bool ended = pType == EMSCRIPTEN_EVENT_TOUCHEND || pType == EMSCRIPTEN_EVENT_TOUCHCANCEL;
      backend->Queue({ended ? WebBackend::Kind::RELEASE : WebBackend::Kind::MOVE, p});
      if (ended) backend->touchFinger = -1;
    }
  }
  return EM_TRUE;  // no scrolling, zooming, or the browser's mouse copies of the touch (they would tap twice)
}

EM_BOOL OnMouse(int pType, const EmscriptenMouseEvent* pEvent, void* pUser) {
  if (pType != EMSCRIPTEN_EVENT_MOUSEMOVE && pEvent->button != 0) return EM_FALSE;
  const Vector2 p{static_cast<float>(pEvent->targetX), static_cast<float>(pEvent->targetY)};
  const WebBackend::Kind kind = pType == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebBackend::Kind::PRESS
                                : pType == EMSCRIPTEN_EVENT_MOUSEUP ? WebBackend::Kind::RELEASE
                                                                    : WebBackend::Kind::MOVE;
  static_cast<WebBackend*>(pUser)->Queue({kind, p});
  return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* pEvent, void* pUser) {
  auto* backend = static_cast<WebBackend*>(pUser);
  backend->Queue({pEvent->hidden ? WebBackend::Kind::HIDDEN : WebBackend::Kind::SHOWN});
  if (pEvent->hidden) backend->RunHiddenHook();
  return EM_FALSE;
}

// Sends the page's events to pBackend, or with null stops them.
void Listen(const char* pCanvas, WebBackend* pBackend) {
  void* user = pBackend;
  const bool on = pBackend != nullptr;
  emscripten_set_touchstart_callback(pCanvas, user, EM_TRUE, on ? OnTouch : nullptr);
  emscripten_set_touchmove_callback(pCanvas, user, EM_TRUE, on ? OnTouch : nullptr);
  emscripten_set_touchend_callback(pCanvas, user, EM_TRUE, on ? OnTouch : nullptr);
  emscripten_set_touchcancel_callback(pCanvas, user, EM_TRUE, on ? OnTouch : nullptr);
  emscripten_set_mousedown_callback(pCanvas, user, EM_TRUE, on ? OnMouse : nullptr);
  emscripten_set_mouseup_callback(pCanvas, user, EM_TRUE, on ? OnMouse : nullptr);
  emscripten_set_mousemove_callback(pCanvas, user, EM_TRUE, on ? OnMouse : nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, on ? OnKey : nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, on ? OnKey : nullptr);
  emscripten_set_visibilitychange_callback(user, EM_TRUE, on ? OnVisibility : nullptr);
}

}  // namespace

// In library_pebble.js.
extern "C" {
int pebble_web_take_backs();
void pebble_web_audio_open(float* pBuffer, int pFrames, int pRate);
int pebble_web_audio_running();
void pebble_web_keep_awake(int pOn);
}

extern "C" EMSCRIPTEN_KEEPALIVE void pebble_web_mix(int pFrames) {
  if (!gMixer) {
    std::fill(gAudioBuffer.begin(), gAudioBuffer.end(), 0.0f);
    return;
  }
  gMixer->Mix(gAudioBuffer.data(), std::min(pFrames, kAudioFrames));
}

std::unique_ptr<WebBackend> WebBackend::Create(const std::string& pCanvas, std::string* pError) {
  std::unique_ptr<WebBackend> b(new WebBackend());
  b->_Canvas = pCanvas;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  attributes.antialias = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(pCanvas.c_str(), &attributes);
  if (context <= 0) {
    if (pError) *pError = "this browser gives the page no WebGL 2 context";
    return nullptr;
  }
  b->_Context = static_cast<int>(context);
  emscripten_webgl_make_context_current(context);
  b->UpdateSizes();
  b->_Renderer = std::make_unique<GlRenderer>();
  std::string why;
  if (!b->_Renderer->Init(&why)) {
    if (pError) *pError = "the renderer cannot start: " + why;
    return nullptr;
  }
  Listen(b->_Canvas.c_str(), b.get());
  Log::Info(std::string("web: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return b;
}

WebBackend::~WebBackend() {
  gMixer = nullptr;
  Listen(_Canvas.c_str(), nullptr);
  if (_Context > 0) {
    emscripten_webgl_make_context_current(_Context);
    _Renderer.reset();  // its GL objects go while their context is current
    emscripten_webgl_destroy_context(_Context);
  }
}

bool WebBackend::UpdateSizes() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(_Canvas.c_str(), &cssWidth, &cssHeight);
  const double ratio = std::min(kMaxPixelRatio, std::max(1.0, emscripten_get_device_pixel_ratio()));
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  _CssSize = {static_cast<float>(cssWidth), static_cast<float>(cssHeight)};
  if (width == static_cast<int>(_DrawableSize.x) && height == static_cast<int>(_DrawableSize.y)) return false;
  emscripten_set_canvas_element_size(_Canvas.c_str(), width, height);
  _DrawableSize = {static_cast<float>(width), static_cast<float>(height)};
  return true;
}

Vector2 WebBackend::CssToScreen(Vector2 pCssPoint, Vector2 pCssSize, Vector2 pDrawableSize) {
  if (pCssSize.x <= 0 || pCssSize.y <= 0) return {0, 0};
  const float sx = pDrawableSize.x / pCssSize.x, sy = pDrawableSize.y / pCssSize.y;
  return {pCssPoint.x * sx, pDrawableSize.y - pCssPoint.y * sy};
}

void WebBackend::PollInput(InputState& pInput) {
  if (UpdateSizes()) pInput.screenResized = true;
  // A press keeps its own position for the frame it happened in: that is where the tap is routed.
  auto pointerTo = [&](Vector2 pCss) {
    if (!pInput.pointerDown) pInput.pointerPosition = CssToScreen(pCss, _CssSize, _DrawableSize);
  };
  for (int backs = pebble_web_take_backs(); backs > 0; --backs) Queue({Kind::KEY_DOWN, {0, 0}, KeyCode::ESCAPE});
  // One press and its release a frame, as a finger is seen by the game: a second tap waits for the next frame.
  while (!_Events.empty()) {
    const Event e = _Events.front();
    if ((e.kind == Kind::PRESS && (pInput.pointerDown || pInput.pointerUp)) ||
        (e.kind == Kind::KEY_DOWN && pInput.keysDown.test(static_cast<size_t>(e.key))))
      break;
    _Events.pop_front();
    switch (e.kind) {
      case Kind::PRESS:
        pointerTo(e.cssPoint);
        pInput.pointerDown = true;
        pInput.pointerHeld = true;
        break;
      case Kind::MOVE:
        pointerTo(e.cssPoint);
        break;
      case Kind::RELEASE:
        pointerTo(e.cssPoint);
        pInput.pointerUp = pInput.pointerUp || pInput.pointerHeld;
        pInput.pointerHeld = false;
        break;
      case Kind::KEY_DOWN:
        pInput.PressKey(e.key);
        break;
      case Kind::KEY_UP:
        pInput.ReleaseKey(e.key);
        break;
      case Kind::HIDDEN:
        // A hidden page is a window that lost the focus: a running game pauses, and nothing stays held.
        _Hidden = true;
        pInput.focusLost = true;
        pInput.ReleaseAll();
        _PadWas.reset();
        if (pInput.pointerHeld) pInput.pointerUp = true;
        pInput.pointerHeld = false;
        touchFinger = -1;
        break;
      case Kind::SHOWN:
        _Hidden = false;
        break;
    }
  }
  if (!_Hidden) PollGamepad(pInput);
}

// The browser has no controller events worth trusting: its state is read every frame, the first pad connected
// playing. A button's press and release are its changes since the frame before.
void WebBackend::PollGamepad(InputState& pInput) {
  std::bitset<static_cast<size_t>(PadButton::COUNT)> now;
  Vector2 stick{0, 0};
  if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
    const int count = emscripten_get_num_gamepads();
    EmscriptenGamepadEvent pad;
    for (int i = 0; i < count; ++i) {
      if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
      for (const auto& b : kPadButtons) {
        if (b.index < pad.numButtons && pad.digitalButton[b.index]) now.set(static_cast<size_t>(b.button));
      }
      // The page's y runs down, the screen's up.
      if (pad.numAxes >= 2) stick = {static_cast<float>(pad.axis[0]), -static_cast<float>(pad.axis[1])};
      break;
    }
  }
  for (size_t b = 0; b < now.size(); ++b) {
    if (now[b] && !_PadWas[b]) pInput.PressPad(static_cast<PadButton>(b));
    if (!now[b] && _PadWas[b]) pInput.ReleasePad(static_cast<PadButton>(b));
  }
  _PadWas = now;
  pInput.padStick = stick;
}

void WebBackend::Render(const Scene& pScene, const FrameTimes& pTimes) {
  if (_Hidden || !_Drawing) return;
  const int w = static_cast<int>(_DrawableSize.x), h = static_cast<int>(_DrawableSize.y);
  if (w <= 0 || h <= 0) return;
  const double drawStart = emscripten_get_now();
  _Renderer->SetWorldScale(_Governor.scale());
  _Renderer->SetEffects(_Governor.effects().particles, _Governor.effects().filtered);
  // The browser shows the drawing buffer once this animation frame returns: there is nothing to swap.
  _Renderer->Draw(pScene, w, h, pTimes.sceneTime);
  if (_Governor.fixed()) return;
  // What the drawing cost, to the end of the GPU's work, as the desktop measures it.
  _Renderer->Finish();
  const double cost = (emscripten_get_now() - drawStart) / 1000.0;
  const double length = _LastDrawStart > 0.0 ? (drawStart - _LastDrawStart) / 1000.0 : 0.0;
  _LastDrawStart = drawStart;
  // A frame that compiled programs is start-up work, not what the scene costs.
  if (_Governor.AddFrame(_Renderer->stats().firstDraws > 0 ? -1.0 : cost, length)) {
    if (_Governor.scaleChanged()) {
      RenderScaleGovernor::TraceChange(_Governor.scale(), cost);
      Log::Info("the world is drawn at " + std::to_string(_Governor.scale()) + " of the page a side");
    }
    if (_Governor.effectsChanged()) {
      RenderScaleGovernor::TraceEffects(_Governor.effects(), cost);
      Log::Info("the weather's particles drawn: " + std::to_string(_Governor.effects().particles));
    }
  }
}

void WebBackend::SetWorldScale(float pScale) {
  if (pScale > 0.0f) {
    _Governor.Fix(pScale);
  } else {
    _Governor.Free();
    _Renderer->PrepareWorldScaling();
  }
}

void WebBackend::StartAudio(Mixer& pMixer) {
  _Mixer = &pMixer;
  gMixer = &pMixer;
  std::fill(gAudioBuffer.begin(), gAudioBuffer.end(), 0.0f);
  pebble_web_audio_open(gAudioBuffer.data(), kAudioFrames, Mixer::kSampleRate);
  _LastAudio = emscripten_get_now();
}

void WebBackend::AdvanceAudio(Mixer& pMixer, double pRealSeconds) {
  const double now = emscripten_get_now();
  if (pebble_web_audio_running()) {
    _LastAudio = now;
    return;  // the output pulls by itself
  }
  // Before the first gesture and while hidden, sounds end in real time as if heard.
  const double seconds = _Mixer ? (now - _LastAudio) / 1000.0 : pRealSeconds;
  _LastAudio = now;
  if (!(seconds > 0)) return;
  const double frames = seconds * Mixer::kSampleRate + _AudioCarry;
  const double whole = std::floor(frames);
  _AudioCarry = frames - whole;
  pMixer.Advance(static_cast<int64_t>(whole));
}

void WebBackend::SetKeepAwake(bool pOn) { pebble_web_keep_awake(pOn ? 1 : 0); }

double WebBackend::NextFrameDelta() {
  const double now = emscripten_get_now();
  if (_LastFrame == 0.0) {
    _LastFrame = now;
    return 1.0 / 60.0;
  }
  const double delta = (now - _LastFrame) / 1000.0;
  _LastFrame = now;
  return delta;
}

}  // namespace pebble
