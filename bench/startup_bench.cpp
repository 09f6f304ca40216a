// Start-up to the first interactive frame: the SDL backend on its offscreen driver, the renderer, the scene, and
// frames until the main menu's start button takes a tap, drawn and finished. Every iteration is a first boot.
//
// BM_StartupToMenu/1 uses the built pack beside this program, /0 none (painted stand-ins, every sound missing). Its
// counters split the time: backend_ms (SDL, window, GLES context, shaders, font atlas), scene_ms (building the
// scene and running its start-ups: the picture atlases, the sound preload, the menu music), frames_ms (frames until
// the button is tappable, finished: the first draw with the driver's lazy shader compiles and texture uploads).
// BM_PreloadSounds times the sound preload alone, cache emptied each time, with and without the start-up's length
// limit. heap_mb is the heap the start-up (or the preload) holds when it is done, drivers' mappings aside.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchProcess.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Resources.h"
#include "platform/backend/gl/FontBake.h"
#include "platform/backend/gl/GlOffscreen.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/core/Log.h"
#include "platform/render/TextureLoader.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "progress/SaveDataHandler.h"
#include "scene/GameScene.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

using bench::HeapMb;
using bench::PackFolder;

using Clock = std::chrono::steady_clock;
constexpr double kStep = 1.0 / 60.0;
constexpr int kMaxFrames = 600;  // ten seconds of frames: a start-up that takes longer is broken

double Ms(Clock::time_point pFrom, Clock::time_point pTo) {
  return std::chrono::duration<double, std::milli>(pTo - pFrom).count();
}

// A new player on a first boot, as a fresh process sees it: empty data folder, class-wide state reset, no clip or
// picture cached. What one process cannot undo stays warm: the driver's libraries stay loaded and the heap's pages
// mapped, so bench/startup_process.sh, timing whole processes, is the figure to hold against the target.
struct FirstBoot {
  explicit FirstBoot(bool pWithPack) {
    folder = std::filesystem::temp_directory_path() / ("pebble-startup-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    DataFolder::SetOverride(folder);
    DataFolder::Ensure();
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>(DataFolder::Path(std::string(SettingsStore::FileName))));
    SaveDataHandler::ResetForTests();
    CloverManager::ResetClassWideState();
    Resources::ClearCache();
    ClearTextureCache();
    Assets::SetOverrideFolder({});
    Assets::SetPackFolder(pWithPack ? PackFolder() : std::filesystem::path());
  }
  ~FirstBoot() {
    SettingsStore::SetCurrent(nullptr);
    SaveDataHandler::ResetForTests();
    Resources::ClearCache();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};

// The start button is up, wired, and a tap at its centre reaches it.
bool Interactive(Engine& pEngine) {
  CloverManager* m = pEngine.scene().FindObjectOfType<CloverManager>();
  if (!m || !m->ui._MenuMainStartButton || m->ui._MenuMainStartButton->OnClicked.HandlerCount() == 0) return false;
  const GameObject& button = m->ui._MenuMainStartButton->gameObject();
  if (!button.activeInHierarchy()) return false;
  const std::optional<Vector2> point = ScreenPointOf(button);
  return point && FindClickTarget(pEngine, *point) == m->ui._MenuMainStartButton;
}

// The intro's first frame is up: the studio's card is shown and drawn.
bool IntroShown(Engine& pEngine) {
  CloverManager* m = pEngine.scene().FindObjectOfType<CloverManager>();
  return m && m->ui._LogoAnimationQuenwick && m->ui._LogoAnimationQuenwick->activeInHierarchy();
}

// Arg 0: the pack (1) or none; arg 1: to the intro's first frame (1), or to the menu without the intro (0), as
// --no-intro starts.
void BM_StartupToMenu(benchmark::State& pState) {
  const bool withPack = pState.range(0) != 0;
  const bool intro = pState.range(1) != 0;
  Log::SetPrintLevel(LogLevel::ERROR);
  double backendMs = 0, sceneMs = 0, framesMs = 0, frames = 0, heap = 0;
  for (auto _ : pState) {
    FirstBoot boot(withPack);
    CloverManager::PlayIntro = intro;
    const double heapBefore = HeapMb();
    const Clock::time_point start = Clock::now();
    SdlBackend::Options options;
    options.offscreen = true;
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(options, &error);
    if (!backend) return pState.SkipWithError(("no offscreen window: " + error).c_str());
    const Clock::time_point made = Clock::now();
    int frameCount = 0;
    Clock::time_point built, ready;
    {
      Engine engine(std::move(backend));
      InstallPointerRouting(engine);
      engine.LoadScene(BuildGameScene);
      built = Clock::now();
      do {
        engine.Frame(kStep);
        ++frameCount;
      } while (!(intro ? IntroShown(engine) : Interactive(engine)) && frameCount < kMaxFrames);
      glFinish();  // the frame is on screen only once the rasterizer is done with it
      ready = Clock::now();
      if (frameCount >= kMaxFrames) return pState.SkipWithError("the start button never became tappable");
      heap += HeapMb() - heapBefore;
      pState.SetIterationTime(std::chrono::duration<double>(ready - start).count());
    }  // the engine, then the backend, go outside the timed part
    backendMs += Ms(start, made);
    sceneMs += Ms(made, built);
    framesMs += Ms(built, ready);
    frames += frameCount;
  }
  const auto n = static_cast<double>(pState.iterations());
  pState.counters["backend_ms"] = backendMs / n;
  pState.counters["scene_ms"] = sceneMs / n;
  pState.counters["frames_ms"] = framesMs / n;
  pState.counters["frames"] = frames / n;
  pState.counters["heap_mb"] = heap / n;
}
BENCHMARK(BM_StartupToMenu)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The floor: an offscreen GLES 3 context made, one frame cleared and finished, nothing of the game.
void BM_BareContext(benchmark::State& pState) {
  for (auto _ : pState) {
    const Clock::time_point start = Clock::now();
    {
      std::string error;
      GlOffscreen target;
      if (!target.Create(540, 960, &error)) return pState.SkipWithError(("no context: " + error).c_str());
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      target.Finish();
      pState.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
  }
}
BENCHMARK(BM_BareContext)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PreloadSounds(benchmark::State& pState) {
  Log::SetPrintLevel(LogLevel::ERROR);
  Assets::SetOverrideFolder({});
  Assets::SetPackFolder(PackFolder());
  int clips = 0;
  double addedMb = 0;
  for (auto _ : pState) {
    pState.PauseTiming();
    Resources::ClearCache();
    const double before = HeapMb();
    pState.ResumeTiming();
    clips = pState.range(0) > 0 ? Resources::LoadAllAudioClips("Sounds", static_cast<double>(pState.range(0)))
                                : Resources::LoadAllAudioClips("Sounds");
    pState.PauseTiming();
    addedMb += HeapMb() - before;
    pState.ResumeTiming();
  }
  pState.counters["clips"] = clips;
  pState.counters["heap_mb"] = addedMb / static_cast<double>(pState.iterations());
  Resources::ClearCache();
}
// Arg: the longest clip preloaded, in seconds (0: no limit, as before the start-up left long clips out).
BENCHMARK(BM_PreloadSounds)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

// The text atlas the renderer starts with: both faces baked with FreeType (/0, what start-up did before the pack
// carried it, on helper threads as many as the machine has cores), or read from the pack with the fonts' key
// checked (/1). Wall time, and the CPU of every thread (the helpers').
void BM_TextAtlas(benchmark::State& pState) {
  const gl::FontFiles fonts{PEBBLE_BODY_FONT, PEBBLE_DISPLAY_FONT};
  const std::filesystem::path packed = PackFolder() / "Fonts" / "text.atlas";
  if (pState.range(0) == 1 && !std::filesystem::exists(packed))
    return pState.SkipWithError("no pack beside this program");
  for (auto _ : pState) {
    gl::BakedFont font;
    std::string error;
    gl::FontKey key;
    const bool ok = pState.range(0) == 1 ? gl::KeyOf(fonts, key, &error) && gl::ReadBakedFont(packed, key, font, &error)
                                         : gl::BakeFont(fonts, font, &error);
    if (!ok) return pState.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(font.pixels.data());
  }
}
BENCHMARK(BM_TextAtlas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
