// The OpenGL ES renderer on an offscreen target, 540 x 960 and 1080 x 1920: a frame of play against an empty
// clear frame of the same size.
//
// Run it as it is (the software rasterizer picks its own thread count) and with LP_NUM_THREADS=2, as on a
// two-core machine. BM_PlayFrame's vs_empty counter is its cost over an empty frame's, measured in the same run;
// over_16_7ms counts its frames longer than a 60 Hz refresh.
// With PEBBLE_RENDER_PNG=file.png set, the first frame of play is also written there to look at.
//
// BM_ScaledFrame draws a calm or a storm frame with the world at a scale below 1 (stretched over the screen, the
// interface at the screen's size); BM_ScaleAtOne measures what the mechanism costs at scale 1, each frame drawn by a
// renderer that never scales and by one prepared to, in interleaved pairs. BM_EffectsAtTheFloor draws the world at
// its floor at each level of the effects' budget, interleaved.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchGame.h"
#include "BenchGpu.h"
#include "app/AutoplayBot.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/RenderScaleGovernor.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "progress/SaveDataHandler.h"
#include "scene/GameScene.h"

namespace pebble {
namespace {

using bench::EmptyFrame;
using bench::Gpu;
using bench::TheGpu;
using bench::WritePng;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr double kStep = 1.0 / 60.0;

// A fresh player whose game starts at once, the bot answering every turn.
struct Game : bench::BenchGame {
  Game() : BenchGame(true, 0.8f) { Frames(60 * 5); }  // into the first turns
};

// Mean seconds of an empty frame at the target's size, measured here so the play frame is compared within one run.
double EmptyFrameSeconds(Gpu& pGpu) {
  for (int i = 0; i < 50; ++i) EmptyFrame(pGpu);
  constexpr int kFrames = 300;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) EmptyFrame(pGpu);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrames;
}

void BM_EmptyFrame(benchmark::State& pState) {
  Gpu& gpu = TheGpu();
  if (!gpu.ok) return pState.SkipWithError(("no OpenGL ES 3 context: " + gpu.why).c_str());
  gpu.Size(static_cast<int>(pState.range(0)), static_cast<int>(pState.range(1)));
  for (auto _ : pState) EmptyFrame(gpu);
}
BENCHMARK(BM_EmptyFrame)->Args({kWidth, kHeight})->Args({2 * kWidth, 2 * kHeight})->Unit(benchmark::kMillisecond);

// The game's frame (updates, tweens, the bot) and the renderer's, until the GPU is done with it.
void BM_PlayFrame(benchmark::State& pState) {
  Gpu& gpu = TheGpu();
  if (!gpu.ok) return pState.SkipWithError(("no OpenGL ES 3 context: " + gpu.why).c_str());
  const int w = static_cast<int>(pState.range(0)), h = static_cast<int>(pState.range(1));
  gpu.Size(w, h);
  const double empty = EmptyFrameSeconds(gpu);
  auto game = std::make_unique<Game>();
  // The first frames compile shader variants and upload the atlases: start-up work, not a frame's.
  for (int i = 0; i < 10; ++i) {
    gpu.renderer.Draw(game->engine->scene(), w, h, static_cast<float>(game->engine->clock().SceneTime()));
    gpu.target.Finish();
  }
  if (const char* png = std::getenv("PEBBLE_RENDER_PNG")) WritePng(gpu, png);
  double seconds = 0;
  int over = 0;
  for (auto _ : pState) {
    const auto start = std::chrono::steady_clock::now();
    game->engine->Frame(kStep);
    gpu.renderer.Draw(game->engine->scene(), w, h, static_cast<float>(game->engine->clock().SceneTime()));
    gpu.target.Finish();
    const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    seconds += frame;
    over += frame > 1.0 / 60.0;
    if (game->Ended()) {
      pState.PauseTiming();
      game.reset();  // engines nest: the old one must be gone before the next is made
      game = std::make_unique<Game>();
      pState.ResumeTiming();
    }
  }
  const double frame = seconds / static_cast<double>(pState.iterations());
  pState.counters["vs_empty"] = frame / empty;
  pState.counters["empty_ms"] = empty * 1000.0;
  pState.counters["over_16_7ms"] = over;
  pState.counters["draw_calls"] = gpu.renderer.stats().drawCalls;
}
BENCHMARK(BM_PlayFrame)
    ->Args({kWidth, kHeight})
    ->Args({2 * kWidth, 2 * kHeight})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// A frame while the streak wheel spins over the game (slow motion, the disc turning, its panel and title), with
// nobody answering; against the empty frame, paired as the intro's are.
void BM_WheelFrame(benchmark::State& pState) {
  Gpu& gpu = TheGpu();
  if (!gpu.ok) return pState.SkipWithError(("no OpenGL ES 3 context: " + gpu.why).c_str());
  const int w = static_cast<int>(pState.range(0)), h = static_cast<int>(pState.range(1));
  gpu.Size(w, h);
  bench::UnattendedGame game;
  CloverManager& m = game.M();
  game.SpinStreakWheel();
  for (int i = 0; i < 30; ++i) {  // the panel grown in, shader variants and uploads made
    game.engine->Frame(kStep);
    gpu.renderer.Draw(game.engine->scene(), w, h, static_cast<float>(game.engine->clock().SceneTime()));
    gpu.target.Finish();
  }
  if (const char* png = std::getenv("PEBBLE_RENDER_PNG")) WritePng(gpu, png);
  using Clock = std::chrono::steady_clock;
  double seconds = 0, emptySeconds = 0;
  int over = 0;
  for (auto _ : pState) {
    const auto start = Clock::now();
    game.engine->Frame(kStep);
    gpu.renderer.Draw(game.engine->scene(), w, h, static_cast<float>(game.engine->clock().SceneTime()));
    gpu.target.Finish();
    const double frame = std::chrono::duration<double>(Clock::now() - start).count();
    seconds += frame;
    over += frame > 1.0 / 60.0;
    pState.PauseTiming();
    const auto emptyStart = Clock::now();
    EmptyFrame(gpu);
    emptySeconds += std::chrono::duration<double>(Clock::now() - emptyStart).count();
    if (!m._IsShowingStreakWheel) game.SpinStreakWheel();
    pState.ResumeTiming();
  }
  const auto n = static_cast<double>(pState.iterations());
  pState.counters["vs_empty"] = seconds / emptySeconds;
  pState.counters["empty_ms"] = 1000.0 * emptySeconds / n;
  pState.counters["over_16_7ms"] = over;
  pState.counters["draw_calls"] = gpu.renderer.stats().drawCalls;
  pState.counters["veils"] = gpu.renderer.stats().veils;  // full-screen layers laid over the world in its pass
}
BENCHMARK(BM_WheelFrame)
    ->Args({kWidth, kHeight})
    ->Args({2 * kWidth, 2 * kHeight})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// A frame of the intro while the game's logo and title stand with every sparkle system playing (4.5 to 7.3 s into
// it), against the empty frame.
void BM_IntroFrame(benchmark::State& pState) {
  Gpu& gpu = TheGpu();
  if (!gpu.ok) return pState.SkipWithError(("no OpenGL ES 3 context: " + gpu.why).c_str());
  const auto fresh = [] {
    auto game = std::make_unique<bench::BenchGame>(false, 1.0f, true);
    game->Frames(60 * 9 / 2);
    return game;
  };
  auto game = fresh();
  gpu.Size(kWidth, kHeight);
  for (int i = 0; i < 10; ++i) {
    gpu.renderer.Draw(game->engine->scene(), kWidth, kHeight, static_cast<float>(game->engine->clock().SceneTime()));
    gpu.target.Finish();
  }
  // Each intro frame is paired with an empty one right after it, so a machine whose speed drifts during the run
  // moves both alike.
  using Clock = std::chrono::steady_clock;
  double seconds = 0, drawSeconds = 0, emptySeconds = 0;
  for (auto _ : pState) {
    const auto start = Clock::now();
    game->engine->Frame(kStep);
    const auto updated = Clock::now();
    gpu.renderer.Draw(game->engine->scene(), kWidth, kHeight, static_cast<float>(game->engine->clock().SceneTime()));
    gpu.target.Finish();
    const auto drawn = Clock::now();
    seconds += std::chrono::duration<double>(drawn - start).count();
    drawSeconds += std::chrono::duration<double>(drawn - updated).count();
    pState.PauseTiming();
    const auto emptyStart = Clock::now();
    EmptyFrame(gpu);
    emptySeconds += std::chrono::duration<double>(Clock::now() - emptyStart).count();
    if (game->engine->clock().SceneTime() > 7.3) {
      game.reset();
      game = fresh();
    }
    pState.ResumeTiming();
  }
  const auto n = static_cast<double>(pState.iterations());
  pState.counters["vs_empty"] = seconds / emptySeconds;
  pState.counters["draw_ms"] = 1000.0 * drawSeconds / n;
  pState.counters["empty_ms"] = 1000.0 * emptySeconds / n;
  pState.counters["draw_calls"] = gpu.renderer.stats().drawCalls;
}
BENCHMARK(BM_IntroFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A game in play, calm or in the storm, drawn by pRenderer until the GPU is done; its seconds.
double DrawnFrame(Gpu& pGpu, GlRenderer& pRenderer, bench::StormGame& pGame, int pWidth, int pHeight) {
  const auto start = std::chrono::steady_clock::now();
  pRenderer.Draw(pGame.engine->scene(), pWidth, pHeight, static_cast<float>(pGame.engine->clock().SceneTime()));
  pGpu.target.Finish();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// pStorm false: the weather off, the owl gone (the calm game frame).
std::unique_ptr<bench::StormGame> WeatherGame(bool pStorm) {
  auto game = std::make_unique<bench::StormGame>(pStorm);
  if (!pStorm) {
    CloverManager& m = game->M();
    m.UpdateWeatherState(WEATHERSTATE::NORMAL);
    m.ToggleLightning(false);
    m.StopAllSequences();
    m.weather._OwlParent->SetActive(false);
  }
  return game;
}

// The rig at the benchmark's first two arguments and a game in it, calm or in the storm; null, the benchmark
// skipped, without a GPU.
std::unique_ptr<bench::StormGame> WeatherGameIn(benchmark::State& pState, bool pStorm) {
  Gpu& gpu = TheGpu();
  if (!gpu.ok) {
    pState.SkipWithError(("no OpenGL ES 3 context: " + gpu.why).c_str());
    return nullptr;
  }
  gpu.Size(static_cast<int>(pState.range(0)), static_cast<int>(pState.range(1)));
  auto game = WeatherGame(pStorm);
  gpu.target.Bind();
  return game;
}

void GameFrame(bench::StormGame& pGame, bool pStorm) {
  if (pStorm) {
    pGame.Frame();
  } else {
    pGame.engine->Frame(kStep);
  }
}

// Args: width, height, the scale in thousandths, storm (1) or calm (0).
void BM_ScaledFrame(benchmark::State& pState) {
  const bool storm = pState.range(3) != 0;
  auto game = WeatherGameIn(pState, storm);
  if (!game) return;
  Gpu& gpu = TheGpu();
  const int w = gpu.target.width(), h = gpu.target.height();
  gpu.renderer.SetWorldScale(static_cast<float>(pState.range(2)) / 1000.0f);
  for (int i = 0; i < 10; ++i) DrawnFrame(gpu, gpu.renderer, *game, w, h);
  if (const char* png = std::getenv("PEBBLE_RENDER_PNG")) WritePng(gpu, png);
  double seconds = 0, emptySeconds = 0, longest = 0;
  int over = 0;
  for (auto _ : pState) {
    GameFrame(*game, storm);
    const double frame = DrawnFrame(gpu, gpu.renderer, *game, w, h);
    seconds += frame;
    longest = std::max(longest, frame);
    over += frame > 1.0 / 60.0;
    pState.PauseTiming();
    const auto emptyStart = std::chrono::steady_clock::now();
    EmptyFrame(gpu);
    emptySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - emptyStart).count();
    pState.ResumeTiming();
  }
  gpu.renderer.SetWorldScale(1.0f);
  const auto n = static_cast<double>(pState.iterations());
  pState.counters["draw_ms"] = 1000.0 * seconds / n;
  pState.counters["vs_empty"] = seconds / emptySeconds;
  pState.counters["empty_ms"] = 1000.0 * emptySeconds / n;
  pState.counters["max_ms"] = 1000.0 * longest;
  pState.counters["over_16_7ms"] = over;
  pState.counters["world_px"] = gpu.renderer.stats().worldWidth * gpu.renderer.stats().worldHeight;
}
BENCHMARK(BM_ScaledFrame)
    ->ArgsProduct({{2 * kWidth}, {2 * kHeight}, {1000, 875, 750, 625, 500}, {0, 1}})
    ->Args({kWidth, kHeight, 1000, 1})
    ->Args({kWidth, kHeight, 500, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Args: width, height, storm (1) or calm (0). The world at its floor, each game frame drawn at every level of the
// effects' budget, the order turned every frame; "e0_ms" is the whole effects, then one counter a level.
void BM_EffectsAtTheFloor(benchmark::State& pState) {
  const bool storm = pState.range(2) != 0;
  auto game = WeatherGameIn(pState, storm);
  if (!game) return;
  Gpu& gpu = TheGpu();
  const int w = gpu.target.width(), h = gpu.target.height();
  gpu.renderer.SetWorldScale(RenderScaleGovernor::kScales.back());
  constexpr size_t kLevels = RenderScaleGovernor::kEffectLevels;
  const auto drawAt = [&](size_t pLevel) {
    const RenderScaleGovernor::Effects& e = RenderScaleGovernor::kEffects[pLevel];
    gpu.renderer.SetEffects(e.particles, e.filtered);
    return DrawnFrame(gpu, gpu.renderer, *game, w, h);
  };
  for (int i = 0; i < 10; ++i) {
    for (size_t level = 0; level < kLevels; ++level) drawAt(level);
  }
  // With PEBBLE_RENDER_PNG=name, name-e0.png and on: the same frame at each level, to look at.
  if (const char* png = std::getenv("PEBBLE_RENDER_PNG")) {
    for (size_t level = 0; level < kLevels; ++level) {
      drawAt(level);
      WritePng(gpu, (std::string(png) + "-e" + std::to_string(level) + ".png").c_str());
    }
  }
  std::array<double, kLevels> seconds{};
  size_t turn = 0;
  for (auto _ : pState) {
    GameFrame(*game, storm);
    for (size_t k = 0; k < kLevels; ++k) {
      const size_t level = (k + turn) % kLevels;
      seconds[level] += drawAt(level);
    }
    ++turn;
  }
  gpu.renderer.SetEffects(1.0f, true);
  gpu.renderer.SetWorldScale(1.0f);
  const auto n = static_cast<double>(pState.iterations());
  for (size_t level = 0; level < kLevels; ++level) {
    pState.counters["e" + std::to_string(level) + "_ms"] = 1000.0 * seconds[level] / n;
  }
}
BENCHMARK(BM_EffectsAtTheFloor)
    ->Args({2 * kWidth, 2 * kHeight, 0})
    ->Args({2 * kWidth, 2 * kHeight, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// Args: width, height, storm (1) or calm (0). Each game frame is drawn by both renderers, the order swapped every
// frame, so a machine whose speed drifts moves both alike; "ratio" is the prepared one's time over the plain one's.
void BM_ScaleAtOne(benchmark::State& pState) {
  const bool storm = pState.range(2) != 0;
  auto game = WeatherGameIn(pState, storm);
  if (!game) return;
  Gpu& gpu = TheGpu();
  const int w = gpu.target.width(), h = gpu.target.height();
  GlRenderer plain, prepared;
  std::string why;
  if (!plain.Init(&why) || !prepared.Init(&why)) return pState.SkipWithError(why.c_str());
  prepared.PrepareWorldScaling();
  // Fed as the window backend feeds it, its scale not taken: this is the price of being ready to scale.
  RenderScaleGovernor governor;
  for (int i = 0; i < 60; ++i) {  // both warmed, the prepared one into its world target as well
    DrawnFrame(gpu, plain, *game, w, h);
    DrawnFrame(gpu, prepared, *game, w, h);
  }
  double plainSeconds = 0, preparedSeconds = 0;
  bool plainFirst = true;
  for (auto _ : pState) {
    GameFrame(*game, storm);
    if (plainFirst) plainSeconds += DrawnFrame(gpu, plain, *game, w, h);
    const double cost = DrawnFrame(gpu, prepared, *game, w, h);
    governor.AddFrame(cost, cost);
    preparedSeconds += cost;
    if (!plainFirst) plainSeconds += DrawnFrame(gpu, plain, *game, w, h);
    plainFirst = !plainFirst;
  }
  const auto n = static_cast<double>(pState.iterations());
  pState.counters["plain_ms"] = 1000.0 * plainSeconds / n;
  pState.counters["prepared_ms"] = 1000.0 * preparedSeconds / n;
  pState.counters["ratio"] = preparedSeconds / plainSeconds;
  pState.counters["governor_scale"] = governor.scale();  // what it would have chosen here
}
BENCHMARK(BM_ScaleAtOne)
    ->Args({kWidth, kHeight, 0})
    ->Args({kWidth, kHeight, 1})
    ->Args({2 * kWidth, 2 * kHeight, 0})
    ->Args({2 * kWidth, 2 * kHeight, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// Start-up of the renderer itself: shaders and the font atlas.
void BM_RendererInit(benchmark::State& pState) {
  Gpu& gpu = TheGpu();
  if (!gpu.ok) return pState.SkipWithError(("no OpenGL ES 3 context: " + gpu.why).c_str());
  gpu.Size(kWidth, kHeight);
  for (auto _ : pState) {
    GlRenderer renderer;
    std::string why;
    if (!renderer.Init(&why)) return pState.SkipWithError(why.c_str());
    gpu.target.Finish();
  }
}
BENCHMARK(BM_RendererInit)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
