// Pebbleton 3D in the browser: the page calls main with its options once the data folder is loaded from the
// browser's storage, and the animation frame drives every frame from then on.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "game/CloverManager.h"
#include "game/SettingsKeys.h"
#include "platform/Engine.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/web/WebBackend.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/scene/WeakRef.h"
#include "platform/storage/SettingsStore.h"

// In platform/backend/web/library_pebble.js: what the page is told, and its ?step=N (N frames of exactly 1/60 s each
// animation frame, the last one drawn, as a headless run steps: tests replay a seeded headless game N times as
// fast; 0 plays in real time).
extern "C" {
void pebble_web_ended(int pExitCode);
void pebble_web_first_frame();
void pebble_web_persist();
int pebble_web_step();
}

namespace pebble {
namespace {

// Where the page's program finds what the build packed (scripts/web/build.sh).
constexpr const char* kPackFolder = "/assets";

struct Run {
  CommandLine options;
  WebBackend* backend = nullptr;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<AutoplayBot> bot;
  GameWatch watch;
  WeakRef<CloverManager> manager;
  int played = 0;
  bool ended = false;
  bool shown = false;  // the first frame was drawn
  int step = 0;        // the page's ?step
  double qualityAt = 0.0;
};

// The page's one run: the browser calls back into it (each frame, and the page tests' pebble_web_locate) with no
// context of its own, and it must outlive main, which returns while the page plays on.
Run& TheRun() {
  static Run run;
  return run;
}

void End(Run& pRun, int pExitCode) {
  if (pRun.ended) return;
  pRun.ended = true;
  emscripten_cancel_main_loop();
  ReportFrameStats(*pRun.engine);
  pRun.bot.reset();
  pRun.engine.reset();
  pebble_web_ended(FinishRun(pExitCode));
}

// How often the settings screen's quality is looked at again.
constexpr double kQualitySeconds = 2.0;

// The world's scale: the page's ?render-scale when given, else the settings screen's quality ("sharp" holds it at 1).
float WorldScale(const CommandLine& pOptions) {
  if (pOptions.renderScale > 0) return pOptions.renderScale;
  return SettingsStore::Current().GetString(SettingsKey::kQuality, "auto") == "sharp" ? 1.0f : 0.0f;
}

// After each frame: a game's line, the games asked for, the run's end. False once the run has ended.
bool Watch(Run& pRun) {
  Engine& engine = *pRun.engine;
  if (!pRun.manager) pRun.manager.Reset(engine.scene().FindObjectOfType<CloverManager>());
  const bool mayContinue = !pRun.bot || !pRun.manager || pRun.bot->WillContinue(*pRun.manager.Get());
  if (pRun.watch.Poll(pRun.manager.Get(), engine.scene().LoadCount(), engine.clock().RealTime(), pRun.played + 1,
                      mayContinue)) {
    ++pRun.played;
    if (pRun.bot) pRun.bot->SetReplay(pRun.options.games <= 0 || pRun.played < pRun.options.games);
    if (pRun.options.games > 0 && pRun.played >= pRun.options.games) {
      End(pRun, 0);
      return false;
    }
  }
  return true;
}

void Frame(void* pRun) {
  Run& run = *static_cast<Run*>(pRun);
  if (run.ended) return;
  Engine& engine = *run.engine;
  if (run.step > 0) {
    for (int i = 0; i < run.step && !run.ended; ++i) {
      run.backend->SetDrawing(i == run.step - 1);
      engine.Frame(HeadlessBackend::kDefaultStep);
      if (i < run.step - 1) Watch(run);
    }
  } else {
    engine.Frame(run.backend->NextFrameDelta());
  }
  if (!run.shown) {
    run.shown = true;
    pebble_web_first_frame();
  }
  if (run.ended || !Watch(run)) return;
  if (engine.clock().RealTime() - run.qualityAt >= kQualitySeconds) {
    run.backend->SetWorldScale(WorldScale(run.options));
    run.qualityAt = engine.clock().RealTime();
  }
  // The page reads the trace while the game runs.
  if (Trace::Enabled()) std::fflush(nullptr);
  if (engine.QuitRequested() || !Trace::WriteError().empty()) return End(run, Trace::WriteError().empty() ? 0 : 1);
  if (run.options.maxSeconds > 0 && engine.clock().RealTime() >= run.options.maxSeconds) End(run, 0);
}

}  // namespace
}  // namespace pebble

// Where a person would tap: the active object of that name (a button), or with an empty name the leaf of that
// index in the turn's order (the trace's turn event names the matching one). Screen pixels, y up, into pOut; false
// when it is not on the screen. Tests touch the page there.
extern "C" EMSCRIPTEN_KEEPALIVE int pebble_web_locate(const char* pName, int pLeaf, float* pOut) {
  using namespace pebble;
  if (!TheRun().engine) return 0;
  Scene& scene = TheRun().engine->scene();
  std::optional<Vector2> point;
  if (pName && *pName) {
    if (const GameObject* object = scene.Find(pName)) point = ScreenPointOf(*object);
  } else if (const auto* manager = scene.FindObjectOfType<CloverManager>();
             manager && pLeaf >= 0 && pLeaf < static_cast<int>(manager->_Drops.size())) {
    point = TapPointOnLeaf(*manager, *manager->_Drops[static_cast<size_t>(pLeaf)]);
  }
  if (!point) return 0;
  pOut[0] = point->x;
  pOut[1] = point->y;
  return 1;
}

// The page says when the data folder has reached the browser's storage (pOk 1) or was refused (0): a save is done
// only then. A refusal keeps the run going on the record in memory, and is logged once.
extern "C" EMSCRIPTEN_KEEPALIVE void pebble_web_stored(int pOk) {
  using namespace pebble;
  static bool refusalSaid = false;
  if (Trace::Enabled()) Trace::Event("stored").Bool("ok", pOk != 0).Emit();
  if (!pOk && !refusalSaid) {
    refusalSaid = true;
    Log::Error("The browser refused to store the data folder; this run's progress is kept in memory");
  }
}

int main(int argc, char** argv) {
  using namespace pebble;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = ParseCommandLine(args);
  if (!parsed.options) {
    std::fprintf(stderr, "pebbleton: %s\n", parsed.error.c_str());
    return 2;
  }
  Run& run = TheRun();
  run.options = *parsed.options;
  // Set before the run's set-up, which looks for the pack beside an executable the page does not have.
  Assets::SetPackFolder(kPackFolder);
  if (const Prepared prepared = PrepareRun(run.options); prepared.exitCode) {
    if (!prepared.error.empty()) std::fprintf(stderr, "pebbleton: %s\n", prepared.error.c_str());
    return FinishRun(prepared.exitCode);
  }
  std::string error;
  std::unique_ptr<WebBackend> created = WebBackend::Create("#canvas", &error);
  if (!created) {
    std::fprintf(stderr, "pebbleton: %s\n", error.c_str());
    return FinishRun(1);
  }
  run.backend = created.get();
  run.backend->SetWorldScale(WorldScale(run.options));
  run.engine = std::make_unique<Engine>(std::move(created));
  run.bot = StartGame(*run.engine, run.options);
  run.step = pebble_web_step();
  // A stepped run hears nothing: its sounds end on the step's clock, as headless.
  if (run.step == 0) run.backend->StartAudio(run.engine->mixer());
  run.backend->SetHiddenHook([] {
    Frame(&TheRun());
    pebble_web_persist();
  });
  // 0 frames a second: the browser's animation frame paces the loop, and stops it while the page is hidden.
  emscripten_set_main_loop_arg(Frame, &run, 0, 0);
  return 0;
}
