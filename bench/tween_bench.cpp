// Tweens: one frame with 1,000 running move tweens on 1,000 objects, against the same frame with none running,
// and the cost of starting a tween on a free animator.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "tween/ObjectExtender.h"

namespace pebble {
namespace {

constexpr int kObjects = 1000;
constexpr double kFrame = 1.0 / 60.0;

struct World {
  World() : engine(std::make_unique<HeadlessBackend>()) {
    engine.LoadScene(nullptr);
    for (int i = 0; i < kObjects; ++i) objects.push_back(&engine.scene().CreateObject("drop" + std::to_string(i)));
    engine.Frame(kFrame);
  }
  // Forever tweens, so every measured frame steps all of them; the passes end at different frames.
  void StartTweens() {
    for (int i = 0; i < kObjects; ++i) {
      const float duration = 0.5f + 0.001f * static_cast<float>(i);
      ObjectExtender::PlayMoveAnimation(*objects[i], {0, 0, 0}, {1, 2, 3}, duration, 0.0f, ANIMATIONTYPE::easeInOutSine,
                                        WRAPMODE::PINGPONGFOREVER, 0.0f, 0);
    }
  }
  Engine engine;
  std::vector<GameObject*> objects;
};

// The floor: the same 1,000 objects, each carrying an idle move animator, and nothing running.
void BM_FrameNoTweens(benchmark::State& pState) {
  World w;
  w.StartTweens();
  for (GameObject* o : w.objects) ObjectExtender::ClearComponents(*o);
  for (auto _ : pState) w.engine.Frame(kFrame);
}
BENCHMARK(BM_FrameNoTweens)->Unit(benchmark::kMicrosecond);

void BM_Frame1000MoveTweens(benchmark::State& pState) {
  World w;
  w.StartTweens();
  for (auto _ : pState) w.engine.Frame(kFrame);
  int running = 0;
  for (GameObject* o : w.objects) running += ObjectExtender::IsPlayingObjectAnimations(*o) ? 1 : 0;
  if (running != kObjects) pState.SkipWithError("a tween stopped during the run");
  pState.counters["tweens"] = running;
}
BENCHMARK(BM_Frame1000MoveTweens)->Unit(benchmark::kMicrosecond);

// Abort and restart on the same object: the animator is reused, so this is the start cost without an attach.
void BM_PlayOnFreeAnimator(benchmark::State& pState) {
  World w;
  GameObject& o = *w.objects[0];
  for (auto _ : pState) {
    ObjectExtender::ClearComponents(o);
    benchmark::DoNotOptimize(
        ObjectExtender::PlayLocalMoveAnimation(o, {0, 0, 0}, {1, 1, 1}, 1.0f, 0.0f, ANIMATIONTYPE::easeOutBack));
  }
  if (o.GetComponents<ObjectAnimator>().size() != 1) pState.SkipWithError("the animator was not reused");
}
BENCHMARK(BM_PlayOnFreeAnimator);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
