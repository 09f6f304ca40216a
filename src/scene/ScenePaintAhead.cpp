#include "scene/ScenePaintAhead.h"

#include <system_error>
#include <thread>

#include "scene/SceneTextures.h"
#include "scene/SceneWeather.h"

namespace pebble {

namespace {

struct Ahead {
  std::thread worker;
  ~Ahead() {
    if (worker.joinable()) worker.join();
  }
};

}  // namespace

void PaintSceneAhead() {
  static Ahead ahead;
  if (ahead.worker.joinable()) return;  // once a run
  try {
    ahead.worker = std::thread([] {
      SceneTextures::CloverIcon(4);  // all four
      SceneTextures::FlowerIcon();
      SceneTextures::TimeBurstGradient();
      PaintWeatherTextures();
    });
  } catch (const std::system_error&) {
    // No thread: the scene paints them as it asks.
  }
}

}  // namespace pebble
