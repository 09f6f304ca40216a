// The window backend on a real X server (Xvfb) with no window manager: what the window system does, not what SDL
// expects it to. Skipped where Xvfb or an OpenGL ES 3 context on it is missing.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlWindowSystem.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

class SdlWindowSystemTest : public test::GameFixture {
 protected:
  ~SdlWindowSystemTest() override {
    engine.reset();
    if (_Server > 0) {
      ::kill(_Server, SIGTERM);
      ::waitpid(_Server, nullptr, 0);
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    _Display ? setenv("DISPLAY", _Display->c_str(), 1) : unsetenv("DISPLAY");
    _Bus ? setenv("DBUS_SESSION_BUS_ADDRESS", _Bus->c_str(), 1) : unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  // A 1024 x 768 X server of our own, and nothing else on it; false when there is none to start.
  bool StartServer() {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    _Server = ::fork();
    if (_Server == 0) {
      ::close(ready[0]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      const std::string fd = std::to_string(ready[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    std::string number;
    char c = 0;
    while (::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (number.empty()) return false;  // it never said which display it is
    if (const char* d = std::getenv("DISPLAY")) _Display = d;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    // Our server has no session bus: SDL looking for one would start dbus's autolaunch on it, whose allocations
    // outlive the test and read as leaks.
    if (const char* b = std::getenv("DBUS_SESSION_BUS_ADDRESS")) _Bus = b;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    return true;
  }
  // The game in a window of pWidth x pHeight points asked for; the reason in skip when it cannot open.
  bool Open(int pWidth, int pHeight) {
    if (!StartServer()) {
      skip = "no Xvfb to start";
      return false;
    }
    SdlBackend::Options options;
    options.width = pWidth;
    options.height = pHeight;
    auto backend = SdlBackend::Create(options, &skip);
    if (!backend) return false;
    engine = std::make_unique<Engine>(std::move(backend));
    InstallPointerRouting(*engine);
    engine->LoadScene(BuildGameScene);
    return true;
  }
  // Frames with a moment between them for the X server's replies.
  void Settle(int pFrames) {
    for (int i = 0; i < pFrames; ++i) {
      SDL_Delay(5);
      Step();
    }
  }
  static Vector2 RealSize() {
    int w = 0, h = 0;
    EXPECT_TRUE(WindowSystemSize(SDL_GL_GetCurrentWindow(), w, h));
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  static void PressF11() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_F11;
    e.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
  }

  std::string skip;
  pid_t _Server = -1;
  std::optional<std::string> _Display, _Bus;  // as they were before the test
};

#define OPEN_OR_SKIP(w, h) \
  if (!Open(w, h)) GTEST_SKIP() << skip

// Nobody carries out full screen here, yet SDL takes it as done: the game keeps to the window it really has, in and
// out of full screen, and its menu lies on that window and takes a click.
TEST_F(SdlWindowSystemTest, FullScreenWithoutAWindowManagerKeepsTheRealWindowsSize) {
  OPEN_OR_SKIP(540, 700);
  Settle(5);
  ASSERT_EQ(engine->backend().ScreenSize(), Vector2(540, 700));
  for (const char* mode : {"full screen", "windowed again"}) {
    SCOPED_TRACE(mode);
    PressF11();
    Settle(20);
    const Vector2 real = RealSize();
    EXPECT_EQ(engine->backend().ScreenSize(), real);
    const std::optional<Vector2> start = ScreenPointOf(M().ui._MenuMainStartButton->gameObject());
    ASSERT_TRUE(start.has_value());
    EXPECT_TRUE(start->x > 0 && start->x < real.x && start->y > 0 && start->y < real.y) << start->x << "," << start->y;
  }
  SDL_Event click{};
  const std::optional<Vector2> start = ScreenPointOf(M().ui._MenuMainStartButton->gameObject());
  ASSERT_TRUE(start.has_value());
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.state = SDL_PRESSED;
  click.button.x = static_cast<int>(start->x);
  click.button.y = static_cast<int>(RealSize().y - start->y);
  SDL_PushEvent(&click);
  click.type = SDL_MOUSEBUTTONUP;
  click.button.state = SDL_RELEASED;
  SDL_PushEvent(&click);
  Settle(3);
  EXPECT_EQ(Count("button", "_MenuMainStartButton"), 1);
}

// A window asked larger than the display opens smaller, in the same shape, and the log says so once.
TEST_F(SdlWindowSystemTest, AWindowLargerThanTheDisplayOpensSmallerAndSaysSo) {
  std::vector<std::string> lines;
  Log::SetListener([&](LogLevel pLevel, std::string_view pText) {
    if (pText.find("does not fit") != std::string_view::npos)
      lines.push_back(LogLevelName(pLevel) + (": " + std::string(pText)));
  });
  const bool opened = Open(1920, 1080);
  Log::SetListener(nullptr);
  if (!opened) GTEST_SKIP() << skip;
  Settle(3);
  const Vector2 real = RealSize();
  EXPECT_LE(real.x, 1024.0f);
  EXPECT_NEAR(real.x / real.y, 1920.0f / 1080.0f, 0.01f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("1920x1080"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(std::to_string(static_cast<int>(real.x)) + "x" + std::to_string(static_cast<int>(real.y))),
            std::string::npos)
      << lines[0];
}

}  // namespace
}  // namespace pebble
