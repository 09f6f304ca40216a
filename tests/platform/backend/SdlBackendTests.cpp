#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/CloverDrop.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Trace.h"
#include "platform/render/Camera.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

using test::GameFixture;

// The real scene on the offscreen SDL backend (real GLES 3 through Mesa); skipped where no context can be made.
class SdlBackendTest : public GameFixture {
 protected:
  // False (and the test skipped) when no offscreen GLES 3 context can be made here.
  bool BootOffscreen(int pWidth, int pHeight) {
    SdlBackend::Options options;
    options.width = pWidth;
    options.height = pHeight;
    options.offscreen = true;
    std::string error;
    auto backend = SdlBackend::Create(options, &error);
    if (!backend) {
      skipReason = error;
      return false;
    }
    sdl = backend.get();
    BootOn(std::move(backend));
    return true;
  }
  void BootOn(std::unique_ptr<Backend> pBackend) {
    engine = std::make_unique<Engine>(std::move(pBackend));
    engine->random().Seed(seed);
    InstallPointerRouting(*engine);
    engine->LoadScene(BuildGameScene);
  }
  // Where the main camera puts each leaf, and where a tap on it would go.
  struct LeafView {
    Vector3 projected;
    std::optional<Vector2> tapPoint;
  };
  std::vector<LeafView> ViewLeaves() {
    std::vector<LeafView> views;
    const Camera* camera = Camera::main(engine->scene());
    EXPECT_NE(camera, nullptr);
    if (!camera) return views;
    for (CloverDrop* drop : M()._Drops) {
      views.push_back({camera->WorldToScreenPoint(drop->transform().position()), ScreenPointOf(drop->gameObject())});
    }
    return views;
  }
  static void Push(SDL_Event pEvent) { ASSERT_EQ(SDL_PushEvent(&pEvent), 1) << SDL_GetError(); }
  static SDL_Event MouseButton(Uint32 pType, int pX, int pY) {
    SDL_Event e{};
    e.type = pType;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = pType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = pX;
    e.button.y = pY;
    return e;
  }
  static SDL_Event Key(Uint32 pType, SDL_Keycode pKey, SDL_Scancode pCode) {
    SDL_Event e{};
    e.type = pType;
    e.key.state = pType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = pKey;
    e.key.keysym.scancode = pCode;
    return e;
  }

  // Borrowed from the engine's backend: null until BootOffscreen succeeds, and not to be used
  // after the engine is gone.
  SdlBackend* sdl = nullptr;
  std::string skipReason;
};

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the helper and the test body would run on.
#define BOOT_OR_SKIP(w, h) \
  if (!BootOffscreen(w, h)) GTEST_SKIP() << "no offscreen OpenGL ES 3 context: " << skipReason

TEST_F(SdlBackendTest, OffscreenWindowDrawsTheRealSceneAndReadsBackTheDrawable) {
  BOOT_OR_SKIP(540, 960);
  EXPECT_EQ(engine->backend().Name(), "desktop");
  EXPECT_EQ(engine->backend().ScreenSize(), Vector2(540, 960));
  // At 1/60 s a step, three steps reach 0.05 s, short of the capture time, and the six after them
  // reach 0.15 s, past it.
  sdl->CaptureAt(0.1);
  Step(3);
  EXPECT_FALSE(sdl->HasCapture()) << "frames before the capture time are not kept";
  Step(6);
  ASSERT_TRUE(sdl->HasCapture());
  const SdlBackend::Image& frame = sdl->capture();
  EXPECT_EQ(frame.width, 540);
  EXPECT_EQ(frame.height, 960);
  ASSERT_EQ(frame.rgba.size(), 540u * 960u * 4u);

  const auto png = folder / "frame.png";
  std::string error;
  ASSERT_TRUE(SdlBackend::WritePng(png.string(), frame, &error)) << error;
  EXPECT_GT(std::filesystem::file_size(png), 100u);
  // A 2 by 2 image needs 16 bytes of RGBA but this one has none, so writing must fail and fill in
  // the error.
  EXPECT_FALSE(SdlBackend::WritePng(png.string(), SdlBackend::Image{2, 2, {}}, &error));
  EXPECT_FALSE(error.empty());
}

// With frames far over the display's interval the governor lowers the world's scale between two frames, traces the
// change with the frame time that caused it, and the next frame's world is drawn that much smaller; frames that
// compiled programs are not judged.
TEST_F(SdlBackendTest, SlowFramesLowerTheWorldsScaleAndTraceIt) {
  BOOT_OR_SKIP(540, 960);
  std::vector<std::string> lines;
  Trace::SetListener([&](std::string_view pLine) {
    if (pLine.find("\"render_scale\"") != std::string_view::npos) lines.emplace_back(pLine);
  });
  sdl->SetDisplayInterval(1e-5);  // no frame fits
  for (int i = 0; i < 600 && lines.empty(); ++i) Step(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"scale\":0.5,\"frame_ms\":"), std::string::npos) << lines[0] << " straight to the floor";
  EXPECT_EQ(sdl->governor().scale(), 0.5f);
  Step(1);
  Trace::SetListener(nullptr);
  EXPECT_EQ(sdl->renderer().stats().worldWidth, 270);
  EXPECT_EQ(sdl->renderer().stats().worldHeight, 480);
  EXPECT_EQ(sdl->governor().tally().changes, 1u);
  EXPECT_EQ(sdl->governor().tally().frames[RenderScaleGovernor::kLevels - 1], 1u);
  // Nothing fits at the floor either: the effects give way next, traced alike.
  lines.clear();
  Trace::SetListener([&](std::string_view pLine) {
    if (pLine.find("\"effects_share\"") != std::string_view::npos) lines.emplace_back(pLine);
  });
  for (int i = 0; i < 600 && lines.empty(); ++i) Step(1);
  Trace::SetListener(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"particles\":1,\"filtered\":false,\"frame_ms\":"), std::string::npos) << lines[0];
  EXPECT_EQ(sdl->governor().tally().effectChanges, 1u);
}

// The bot reads where leaves are on the screen and taps there: both backends must agree to the pixel. Each run
// presses start through its own input path and looks at the first turn.
TEST_F(SdlBackendTest, HeadlessAndWindowProjectEveryLeafAlike) {
  Boot();
  Step();
  const std::optional<Vector2> headlessStart = ScreenPointOf(M().ui._MenuMainStartButton->gameObject());
  ASSERT_TRUE(headlessStart);
  headless->QueueTap(*headlessStart);
  StepSeconds(4.5);
  ASSERT_TRUE(M()._GameStarted);
  const Vector2 headlessScreen = engine->backend().ScreenSize();
  const Matrix4 headlessProjection = Camera::main(engine->scene())->ProjectionMatrix(headlessScreen);
  const std::vector<LeafView> headlessLeaves = ViewLeaves();
  engine.reset();

  // A second run of the program, in a window of the headless backend's drawable size.
  CloverManager::ResetClassWideState();
  SaveDataHandler::ResetForTests();
  SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
  BOOT_OR_SKIP(static_cast<int>(HeadlessBackend::kScreenWidth), static_cast<int>(HeadlessBackend::kScreenHeight));
  Step();
  const std::optional<Vector2> windowStart = ScreenPointOf(M().ui._MenuMainStartButton->gameObject());
  ASSERT_TRUE(windowStart);
  EXPECT_NEAR(windowStart->x, headlessStart->x, 0.01f);
  EXPECT_NEAR(windowStart->y, headlessStart->y, 0.01f);
  const Vector2 size = engine->backend().ScreenSize();
  const int x = static_cast<int>(std::lround(windowStart->x)),
            y = static_cast<int>(std::lround(size.y - windowStart->y));
  Push(MouseButton(SDL_MOUSEBUTTONDOWN, x, y));
  Step();
  Push(MouseButton(SDL_MOUSEBUTTONUP, x, y));
  StepSeconds(4.5 - 1.0 / 60);
  ASSERT_TRUE(M()._GameStarted) << "a mouse click on start starts the game";
  EXPECT_EQ(size, headlessScreen);
  EXPECT_EQ(Camera::main(engine->scene())->ProjectionMatrix(size), headlessProjection);
  const std::vector<LeafView> windowLeaves = ViewLeaves();

  ASSERT_EQ(windowLeaves.size(), headlessLeaves.size());
  int tappable = 0;
  for (size_t i = 0; i < windowLeaves.size(); ++i) {
    SCOPED_TRACE("leaf " + std::to_string(i));
    EXPECT_NEAR(windowLeaves[i].projected.x, headlessLeaves[i].projected.x, 0.01f);
    EXPECT_NEAR(windowLeaves[i].projected.y, headlessLeaves[i].projected.y, 0.01f);
    ASSERT_EQ(windowLeaves[i].tapPoint.has_value(), headlessLeaves[i].tapPoint.has_value());
    if (!windowLeaves[i].tapPoint) continue;
    ++tappable;
    EXPECT_NEAR(windowLeaves[i].tapPoint->x, headlessLeaves[i].tapPoint->x, 0.01f);
    EXPECT_NEAR(windowLeaves[i].tapPoint->y, headlessLeaves[i].tapPoint->y, 0.01f);
  }
  EXPECT_EQ(tappable, static_cast<int>(windowLeaves.size())) << "every leaf of the first turn can be tapped";
}

TEST_F(SdlBackendTest, MouseAndKeysBecomeThePointerAndKeysOfTheFrame) {
  BOOT_OR_SKIP(540, 960);
  Step();
  // SDL's y runs down from the window's top; ours runs up from the bottom.
  Push(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  Push(Key(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL));
  Push(Key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
  Step();
  const InputState& input = engine->input();
  EXPECT_TRUE(input.pointerDown);
  EXPECT_TRUE(input.pointerHeld);
  EXPECT_EQ(input.pointerPosition, Vector2(100, 760));
  EXPECT_TRUE(engine->input().GetKey(KeyCode::LEFTCONTROL));
  EXPECT_TRUE(engine->input().GetKeyDown(KeyCode::ESCAPE));

  Push(MouseButton(SDL_MOUSEBUTTONUP, 120, 210));
  Step();
  EXPECT_FALSE(input.pointerDown);
  EXPECT_TRUE(input.pointerUp);
  EXPECT_FALSE(input.pointerHeld);
  EXPECT_EQ(input.pointerPosition, Vector2(120, 750));
  EXPECT_TRUE(engine->input().GetKey(KeyCode::LEFTCONTROL)) << "held until released";
  EXPECT_FALSE(engine->input().GetKeyDown(KeyCode::ESCAPE));

  // A finger is the pointer too (normalised window coordinates); a second finger is ignored.
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  Push(finger);
  SDL_Event other = finger;
  other.tfinger.fingerId = 8;
  other.tfinger.x = 0.1f;
  Push(other);
  Push(Key(SDL_KEYUP, SDLK_LCTRL, SDL_SCANCODE_LCTRL));
  Step();
  EXPECT_TRUE(input.pointerDown);
  EXPECT_EQ(input.pointerPosition, Vector2(270, 720));
  EXPECT_FALSE(engine->input().GetKey(KeyCode::LEFTCONTROL));

  EXPECT_FALSE(sdl->CloseRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Step();
  EXPECT_TRUE(sdl->CloseRequested());
}

TEST_F(SdlBackendTest, DigitKeysFocusLossAndResizeReachTheFrame) {
  BOOT_OR_SKIP(540, 960);
  Step();
  Push(Key(SDL_KEYDOWN, SDLK_3, SDL_SCANCODE_3));
  Push(Key(SDL_KEYDOWN, SDLK_KP_7, SDL_SCANCODE_KP_7));
  Push(Key(SDL_KEYDOWN, SDLK_8, SDL_SCANCODE_8));  // no eighth leaf: not a key of the game
  Step();
  EXPECT_TRUE(engine->input().GetKeyDown(KeyCode::ALPHA3));
  EXPECT_TRUE(engine->input().GetKeyDown(KeyCode::ALPHA7));
  EXPECT_FALSE(engine->input().focusLost);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  Push(resized);
  Step();
  EXPECT_TRUE(engine->input().focusLost);
  EXPECT_TRUE(engine->input().screenResized);
  EXPECT_FALSE(engine->input().GetKey(KeyCode::ALPHA3)) << "nothing stays held after the focus went";
  Step();
  EXPECT_FALSE(engine->input().focusLost);
  EXPECT_FALSE(engine->input().screenResized);
}

// The focus keys, and a controller plugged in (SDL's virtual one, seen as any other): its D-pad, face buttons and
// stick reach the frame, and unplugging it lets go of everything it held.
TEST_F(SdlBackendTest, FocusKeysAndAControllersButtonsAndStickReachTheFrame) {
  BOOT_OR_SKIP(540, 960);
  Step();
  Push(Key(SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB));
  Push(Key(SDL_KEYDOWN, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT));
  Push(Key(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN));
  Step();
  for (KeyCode k : {KeyCode::TAB, KeyCode::SHIFT, KeyCode::DOWN}) EXPECT_TRUE(engine->input().GetKeyDown(k));

  // The offscreen window never has the keyboard's focus, and SDL holds back a controller's events from such a one.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  if (device < 0) GTEST_SKIP() << "no virtual controller: " << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(device);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  Step(2);
  const InputState& input = engine->input();
  struct Case {
    SDL_GameControllerButton sdl;
    PadButton button;
  };
  for (const Case c :
       {Case{SDL_CONTROLLER_BUTTON_A, PadButton::A}, Case{SDL_CONTROLLER_BUTTON_B, PadButton::B},
        Case{SDL_CONTROLLER_BUTTON_START, PadButton::START}, Case{SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::UP},
        Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::RIGHT}}) {
    SDL_JoystickSetVirtualButton(pad, c.sdl, 1);
    Step();
    EXPECT_TRUE(input.padDown.test(static_cast<size_t>(c.button))) << c.sdl;
    Step();
    EXPECT_FALSE(input.padDown.test(static_cast<size_t>(c.button))) << c.sdl;
    EXPECT_TRUE(input.padHeld.test(static_cast<size_t>(c.button))) << c.sdl;
    SDL_JoystickSetVirtualButton(pad, c.sdl, 0);
    Step();
    EXPECT_FALSE(input.padHeld.test(static_cast<size_t>(c.button))) << c.sdl;
  }
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  Step();
  EXPECT_NEAR(input.padStick.x, 1.0f, 1e-3f);
  EXPECT_NEAR(input.padStick.y, 1.0f, 1e-3f);
  EXPECT_TRUE(input.padHeld.test(static_cast<size_t>(PadButton::LEFT)));
  // A second controller waits while the first plays, and takes over when it goes.
  const int second = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(second, 0) << SDL_GetError();
  SDL_Joystick* other = SDL_JoystickOpen(second);
  ASSERT_NE(other, nullptr) << SDL_GetError();
  Step();
  SDL_JoystickSetVirtualButton(other, SDL_CONTROLLER_BUTTON_A, 1);
  Step();
  EXPECT_FALSE(input.padDown.test(static_cast<size_t>(PadButton::A)));
  SDL_JoystickSetVirtualButton(other, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(device);
  Step(2);
  EXPECT_EQ(input.padStick, Vector2(0, 0));
  EXPECT_TRUE(input.padHeld.none());
  SDL_JoystickSetVirtualButton(other, SDL_CONTROLLER_BUTTON_A, 1);
  Step();
  EXPECT_TRUE(input.padDown.test(static_cast<size_t>(PadButton::A)));
  SDL_JoystickClose(other);
  SDL_JoystickDetachVirtual(0);
  Step();
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

TEST(SdlBackendMapping, WindowPointsScaleToTheDrawableWithYUp) {
  struct Case {
    Vector2 point, window, drawable, expected;
  };
  // The third case traced: x = 100 * 1080 / 540 = 200; y = 200 * 1920 / 960 = 400 from the top, so
  // 1920 - 400 = 1520 from the bottom. The last one has no window size to divide by and must give
  // the origin.
  const Case cases[] = {
      {{0, 0}, {540, 960}, {540, 960}, {0, 960}},           // top left
      {{540, 960}, {540, 960}, {540, 960}, {540, 0}},       // bottom right
      {{100, 200}, {540, 960}, {1080, 1920}, {200, 1520}},  // a high-DPI display: two pixels a point
      {{10, 10}, {0, 0}, {540, 960}, {0, 0}},               // a window without a size yet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SdlBackend::WindowToScreen(c.point, c.window, c.drawable), c.expected)
        << c.point.x << "," << c.point.y << " in " << c.window.x << "x" << c.window.y;
  }
}

// Without a device the mixer is moved on by time, so a sound still ends when it would have.
TEST(SdlAudioDevice, WithoutADeviceOneWarningAndSoundsStillEndOnTime) {
  std::vector<std::string> warnings;
  Log::SetListener([&warnings](LogLevel pLevel, std::string_view pText) {
    if (pLevel == LogLevel::WARNING) warnings.emplace_back(pText);
  });
  const LogLevel quiet = LogLevel::ERROR;
  // Keeps the expected warning out of the printed log; the listener still receives it.
  Log::SetPrintLevel(quiet);
  // Override priority makes the hint win over an SDL_AUDIODRIVER environment variable, so opening
  // fails on machines with sound too.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  Mixer mixer;
  {
    SdlAudioDevice device(mixer);
    EXPECT_FALSE(device.Open());
    EXPECT_FALSE(device.IsOpen());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no audio device"), std::string::npos) << warnings[0];

    // Half a second of sound, moved on in uneven steps whose fractions of a frame must not be lost.
    auto clip = std::make_shared<AudioClip>("tone", Mixer::kSampleRate, 1, std::vector<float>(24000, 0.1f));
    const VoiceId voice = mixer.Play(clip);
    // Each step is 0.4 / 7 * 48000 = 2742.86 frames. Dropping the fraction every time would give 7
    // * 2742 = 19194 instead of 19200, outside the tolerance of one frame.
    for (int i = 0; i < 7; ++i) device.AdvanceSilently(0.4 / 7);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_NEAR(static_cast<double>(mixer.framesMixed()), 0.4 * Mixer::kSampleRate, 1.0);
    // 4800 more frames bring the total to 24000, the clip's whole length.
    device.AdvanceSilently(0.1);
    EXPECT_FALSE(mixer.IsPlaying(voice));
  }
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  // The listener holds a reference to the local warnings, so it has to be removed before the test
  // returns.
  Log::SetListener(nullptr);
  Log::SetPrintLevel(LogLevel::INFO);
}

}  // namespace
}  // namespace pebble
