#include "app/WindowRunner.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameRunner.h"
#include "app/StopSignals.h"
#include "game/CloverManager.h"
#include "game/SettingsKeys.h"
#include "platform/Engine.h"
#include "platform/audio/Resources.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Memory.h"
#include "platform/core/Printable.h"
#include "platform/core/Trace.h"
#include "platform/scene/WeakRef.h"
#include "platform/storage/SettingsStore.h"
#include "scene/ScenePaintAhead.h"
#include "scene/SceneRewardTextures.h"

namespace pebble {

namespace {

constexpr double kScreenshotStep = 1.0 / 60.0;  // the headless step: a seeded screenshot shows what headless plays
// How often a running window gives the heap's freed pages back: its resident set stays flat.
constexpr double kReturnFreedPagesSeconds = 2.0;

// The world's scale: --render-scale when given, else the settings screen's quality ("sharp" holds it at 1).
float WorldScale(const CommandLine& pOptions) {
  if (pOptions.renderScale > 0) return pOptions.renderScale;
  return SettingsStore::Current().GetString(SettingsKey::kQuality, "auto") == "sharp" ? 1.0f : 0.0f;
}

int TakeScreenshot(Engine& pEngine, SdlBackend& pBackend, const CommandLine& pOptions) {
  // --at is bounded, and the real clock moves by a step every frame whatever the game does, so this ends.
  pBackend.CaptureAt(pOptions.screenshotAt);
  while (!pBackend.HasCapture()) {
    if (StopRequested() || !Trace::WriteError().empty()) return 1;
    if (pEngine.QuitRequested()) {
      std::fprintf(stderr, "pebbleton: the game quit before %.2f s\n", pOptions.screenshotAt);
      return 1;
    }
    pEngine.Frame(kScreenshotStep);
  }
  std::string error;
  if (!SdlBackend::WritePng(pOptions.screenshotFile, pBackend.capture(), &error)) {
    std::fprintf(stderr, "pebbleton: %s\n", Printable(error).c_str());
    return 1;
  }
  std::printf("wrote %s (%d x %d, %.2f s since the start, scene time %.2f s)\n",
              Printable(pOptions.screenshotFile).c_str(), pBackend.capture().width, pBackend.capture().height,
              pEngine.clock().RealTime(), pEngine.clock().SceneTime());
  return 0;
}

void Play(Engine& pEngine, SdlBackend& pBackend, const CommandLine& pOptions, const AutoplayBot* pBot) {
  pBackend.StartAudio(pEngine.mixer());
  GameWatch watch;
  int played = 0;
  WeakRef<CloverManager> manager;
  double trimmedAt = 0;
  while (!pEngine.QuitRequested() && !pBackend.CloseRequested() && !StopRequested() && Trace::WriteError().empty()) {
    pEngine.Frame(pBackend.NextFrameDelta());
    if (pEngine.clock().RealTime() - trimmedAt >= kReturnFreedPagesSeconds) {
      ReturnFreedPages();                            // about 0.2 ms here
      pBackend.SetWorldScale(WorldScale(pOptions));  // the settings screen may have changed it
      trimmedAt = pEngine.clock().RealTime();
    }
    if (!manager) manager.Reset(pEngine.scene().FindObjectOfType<CloverManager>());
    const bool mayContinue = !pBot || !manager || pBot->WillContinue(*manager.Get());
    if (watch.Poll(manager.Get(), pEngine.scene().LoadCount(), pEngine.clock().RealTime(), played + 1, mayContinue)) {
      ++played;
    }
    if (pOptions.maxSeconds > 0 && pEngine.clock().RealTime() >= pOptions.maxSeconds) break;
  }
  watch.Finish(played + 1);
  // Between frames: every save of the record has completed by now (saves finish before they return).
  if (pBackend.CloseRequested() && Trace::Enabled()) Trace::Event("quit").Str("by", "window").Emit();
}

}  // namespace

int RunWindow(CommandLine pOptions, const std::string& pProgram, const std::vector<std::string>& pArgs) {
  const bool screenshot = !pOptions.screenshotFile.empty();
  SdlBackend::Options window;
  window.width = pOptions.windowWidth;
  window.height = pOptions.windowHeight;
  window.offscreen = !SdlBackend::HasDisplay();
  if (window.offscreen && !screenshot) {
    std::fprintf(stderr,
                 "pebbleton: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window can open.\n"
                 "  Play on a desktop, or run without a window: %s\n"
                 "  (--screenshot FILE renders a frame offscreen)\n",
                 Printable(HeadlessCommand(pProgram, pArgs)).c_str());
    return 1;
  }
  if (const Prepared prepared = PrepareRun(pOptions); prepared.exitCode) {
    if (!prepared.error.empty()) {
      std::fprintf(stderr, "pebbleton: %s\n", Printable(prepared.error).c_str());
      // Started from a desktop there may be no terminal to read: say it where the window would have been.
      if (!window.offscreen && !screenshot) SdlBackend::ShowError("Pebbleton 3D", prepared.error);
    }
    return FinishRun(prepared.exitCode);
  }
  // What the scene and the renderer will need that needs no window is made meanwhile: the reward pictures (the
  // biggest piece of the scene's build), the scene's other painted pictures, the font's glyphs, the first boot's
  // sounds.
  SceneRewardTextures::PaintAhead(ProgressState::kWheelPrizeKinds);
  PaintSceneAhead();
  GlRenderer::PrepareAhead();
  Resources::LoadAllAudioClipsAhead(CloverManager::kFirstBootSounds, CloverManager::kFirstBootSoundSeconds);
  window.worldScale = WorldScale(pOptions);
  std::string error;
  std::unique_ptr<SdlBackend> created = SdlBackend::Create(window, &error);
  if (!created) {
    std::fprintf(stderr, "pebbleton: %s\n", Printable(error).c_str());
    return FinishRun(1);
  }
  SdlBackend& backend = *created;
  int exitCode = 0;
  {
    Engine engine(std::move(created));
    const std::unique_ptr<AutoplayBot> bot = StartGame(engine, pOptions);
    if (screenshot) {
      exitCode = TakeScreenshot(engine, backend, pOptions);
    } else {
      Play(engine, backend, pOptions, bot.get());
    }
    ReportFrameStats(engine);
    if (pOptions.stats) {
      std::fputs(RenderScaleGovernor::Format(backend.governor().tally()).c_str(), stdout);
      RenderScaleGovernor::EmitTrace(backend.governor().tally());
    }
  }
  return FinishRun(exitCode);
}

}  // namespace pebble
