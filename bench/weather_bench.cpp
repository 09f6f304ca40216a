// The weather at its busiest: a snow storm with lightning, wind and the owl, every particle system playing.
//
// BM_StormFrameLogic is the game's own work in such a frame (the storm's swing, the wind's sway, the lightning and
// the owl sequences, the day clock, the turns) with the particle systems emptied; BM_StormFrameHeadless adds their
// simulation; BM_StormFrameRendered draws it offscreen at 540 x 960 and 1080 x 1920, and its vs_empty counter compares
// it with a cleared frame measured in the same run; BM_CalmFrameRendered is the same game with the weather off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "BenchGame.h"
#include "BenchGpu.h"
#include "game/CloverTimer.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace pebble {
namespace {

using bench::EmptyFrame;
using bench::Gpu;
using bench::TheGpu;
using bench::WritePng;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr double kStep = 1.0 / 60.0;

using bench::StormGame;
using bench::Systems;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// pWeather false: the same game with every weather effect off, for the weather's share of the frame. Each frame is
// paired with an empty one right after it, so a machine whose speed drifts during the run (other builds share it)
// moves both alike. With PEBBLE_RENDER_PNG=file.png set, the first frame measured is also written there.
// pFlash: the lightning's flash held at its second strike's brightness in every frame.
void RenderedFrame(benchmark::State& pState, bool pWeather, bool pFlash = false) {
  Gpu& gpu = TheGpu();
  if (!gpu.ok) return pState.SkipWithError(("no OpenGL ES 3 context: " + gpu.why).c_str());
  const int w = static_cast<int>(pState.range(0)), h = static_cast<int>(pState.range(1));
  gpu.Size(w, h);
  StormGame game(pWeather);
  if (!pWeather) {
    game.M().UpdateWeatherState(WEATHERSTATE::NORMAL);
    game.M().ToggleLightning(false);
    game.M().StopAllSequences();  // the owl, the rain fade and the storm with them
    game.M().weather._OwlParent->SetActive(false);
  }
  const auto holdFlash = [&] {
    if (!pFlash) return;
    Renderer& flash = *game.M().weather._LightningPlane->GetComponent<Renderer>();
    flash.SetEnabled(true);
    flash.material().SetColor(Color(1, 1, 1, 0.9f));
  };
  holdFlash();
  gpu.target.Bind();
  for (int i = 0; i < 10; ++i) {  // shader variants and uploads: start-up work, not a frame's
    gpu.renderer.Draw(game.engine->scene(), w, h, static_cast<float>(game.engine->clock().SceneTime()));
    gpu.target.Finish();
  }
  if (const char* png = std::getenv("PEBBLE_RENDER_PNG")) WritePng(gpu, png);
  using Clock = std::chrono::steady_clock;
  double seconds = 0, emptySeconds = 0, longest = 0, logicSeconds = 0, submitSeconds = 0;
  int over = 0;
  const auto since = [](Clock::time_point pStart, Clock::time_point pEnd) {
    return std::chrono::duration<double>(pEnd - pStart).count();
  };
  double cpuSeconds = 0, emptyCpuSeconds = 0;
  for (auto _ : pState) {
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    if (pWeather) {
      game.Frame();
    } else {
      game.engine->Frame(kStep);
    }
    holdFlash();
    const auto updated = Clock::now();
    gpu.renderer.Draw(game.engine->scene(), w, h, static_cast<float>(game.engine->clock().SceneTime()));
    const auto submitted = Clock::now();
    gpu.target.Finish();
    const double frame = since(start, Clock::now());
    cpuSeconds += ProcessCpuSeconds() - cpuStart;
    logicSeconds += since(start, updated);
    submitSeconds += since(updated, submitted);
    seconds += frame;
    longest = std::max(longest, frame);
    over += frame > 1.0 / 60.0;
    pState.PauseTiming();
    const double emptyCpuStart = ProcessCpuSeconds();
    const auto emptyStart = Clock::now();
    EmptyFrame(gpu);
    emptySeconds += std::chrono::duration<double>(Clock::now() - emptyStart).count();
    emptyCpuSeconds += ProcessCpuSeconds() - emptyCpuStart;
    pState.ResumeTiming();
  }
  const auto n = static_cast<double>(pState.iterations());
  pState.counters["vs_empty"] = seconds / emptySeconds;
  pState.counters["empty_ms"] = 1000.0 * emptySeconds / n;
  // The work of every thread, the rasterizer's included: steadier than wall time on a machine others share.
  pState.counters["cpu_vs_empty"] = cpuSeconds / emptyCpuSeconds;
  pState.counters["cpu_ms"] = 1000.0 * cpuSeconds / n;
  pState.counters["empty_cpu_ms"] = 1000.0 * emptyCpuSeconds / n;
  pState.counters["max_ms"] = 1000.0 * longest;
  // The frame's parts: the game's logic, the renderer's calls (the driver shades vertices and bins triangles
  // there), and the rest, waiting for the rasterizer's threads to finish the tiles.
  pState.counters["logic_ms"] = 1000.0 * logicSeconds / n;
  pState.counters["submit_ms"] = 1000.0 * submitSeconds / n;
  pState.counters["over_16_7ms"] = over;
  pState.counters["particles"] = game.Particles();
  pState.counters["draw_calls"] = gpu.renderer.stats().drawCalls;
}
void BM_StormFrameRendered(benchmark::State& pState) { RenderedFrame(pState, true); }
BENCHMARK(BM_StormFrameRendered)
    ->Args({kWidth, kHeight})
    ->Args({2 * kWidth, 2 * kHeight})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
void BM_StormFlashFrameRendered(benchmark::State& pState) { RenderedFrame(pState, true, true); }
BENCHMARK(BM_StormFlashFrameRendered)
    ->Args({kWidth, kHeight})
    ->Args({2 * kWidth, 2 * kHeight})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
void BM_CalmFrameRendered(benchmark::State& pState) { RenderedFrame(pState, false); }
BENCHMARK(BM_CalmFrameRendered)
    ->Args({kWidth, kHeight})
    ->Args({2 * kWidth, 2 * kHeight})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
