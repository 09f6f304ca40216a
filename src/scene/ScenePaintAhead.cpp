/*
 * Queues one worker job that calls the picture getters only for their side effect, with a static
 * future marking it as started.
 */
#include "scene/ScenePaintAhead.h"

#include <future>

#include "platform/core/WorkerQueue.h"
#include "scene/SceneTextures.h"
#include "scene/SceneWeather.h"

namespace pebble {

namespace {

struct Ahead {
  std::future<void> painted;
  ~Ahead() {
    // Waiting on a future that was never given a job is undefined.
    if (painted.valid()) painted.wait();
  }
};

}  // namespace

void PaintSceneAhead() {
  static Ahead ahead;
  // Nothing calls get(), so the future stays valid even after the job ends.
  if (ahead.painted.valid()) return;  // once a run
  ahead.painted = WorkerQueue::Shared()->Run([] {
    SceneTextures::CloverIcon(4);  // all four
    SceneTextures::FlowerIcon();
    SceneTextures::TimeBurstGradient();
    PaintWeatherTextures();
  });
}

}  // namespace pebble
