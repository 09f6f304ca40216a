#include "app/WindowRunner.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameRunner.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Trace.h"
#include "platform/scene/WeakRef.h"

namespace pebble {

namespace {

constexpr double kScreenshotStep = 1.0 / 60.0;  // the headless step: a seeded screenshot shows what headless plays
// Scene time can stand still (a pause, time scale 0); past this much frame time a screenshot run gives up.
constexpr double kScreenshotPatience = 600.0;

int TakeScreenshot(Engine& pEngine, SdlBackend& pBackend, const CommandLine& pOptions) {
  pBackend.CaptureAt(pOptions.screenshotAt);
  while (!pBackend.HasCapture()) {
    if (pEngine.QuitRequested()) {
      std::fprintf(stderr, "pebbleton: the game quit before scene time %.2f s\n", pOptions.screenshotAt);
      return 1;
    }
    if (pEngine.clock().RealTime() > pOptions.screenshotAt + kScreenshotPatience) {
      std::fprintf(stderr, "pebbleton: the scene clock did not reach %.2f s within %.0f s of frames\n",
                   pOptions.screenshotAt, kScreenshotPatience);
      return 1;
    }
    pEngine.Frame(kScreenshotStep);
  }
  std::string error;
  if (!SdlBackend::WritePng(pOptions.screenshotFile, pBackend.capture(), &error)) {
    std::fprintf(stderr, "pebbleton: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s (%d x %d, scene time %.2f s)\n", pOptions.screenshotFile.c_str(), pBackend.capture().width,
              pBackend.capture().height, pEngine.clock().SceneTime());
  return 0;
}

void Play(Engine& pEngine, SdlBackend& pBackend, const CommandLine& pOptions) {
  pBackend.StartAudio(pEngine.mixer());
  GameWatch watch;
  int played = 0;
  WeakRef<CloverManager> manager;
  while (!pEngine.QuitRequested() && !pBackend.CloseRequested()) {
    pEngine.Frame(pBackend.NextFrameDelta());
    if (!manager) manager.Reset(pEngine.scene().FindObjectOfType<CloverManager>());
    if (watch.Poll(manager.Get(), pEngine.scene().LoadCount(), pEngine.clock().RealTime(), played + 1)) ++played;
    if (pOptions.maxSeconds > 0 && pEngine.clock().RealTime() >= pOptions.maxSeconds) break;
  }
}

}  // namespace

int RunWindow(const CommandLine& pOptions) {
  const bool screenshot = !pOptions.screenshotFile.empty();
  SdlBackend::Options window;
  window.width = pOptions.windowWidth;
  window.height = pOptions.windowHeight;
  window.offscreen = !SdlBackend::HasDisplay();
  if (window.offscreen && !screenshot) {
    std::fprintf(stderr,
                 "pebbleton: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window can open.\n"
                 "  Play on a desktop, or run without a window: pebbleton --headless --autoplay\n"
                 "  (--screenshot FILE renders a frame offscreen)\n");
    return 1;
  }
  if (!PrepareRun(pOptions)) return 1;
  std::string error;
  std::unique_ptr<SdlBackend> created = SdlBackend::Create(window, &error);
  if (!created) {
    std::fprintf(stderr, "pebbleton: %s\n", error.c_str());
    Trace::Close();
    return 1;
  }
  SdlBackend& backend = *created;
  int exitCode = 0;
  {
    Engine engine(std::move(created));
    const std::unique_ptr<AutoplayBot> bot = StartGame(engine, pOptions);
    if (screenshot) {
      exitCode = TakeScreenshot(engine, backend, pOptions);
    } else {
      Play(engine, backend, pOptions);
    }
  }
  Trace::Close();
  return exitCode;
}

}  // namespace pebble
