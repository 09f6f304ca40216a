// The headless backend on its own: it moves on the mixer it is handed, with no engine anywhere.
#include <gtest/gtest.h>

#include "platform/audio/Mixer.h"
#include "platform/backend/headless/HeadlessBackend.h"

namespace pebble {
namespace {

// Steps that do not divide the sample rate leave fractions behind; they are carried, so a long run drifts by under
// a frame (rounding each step down instead loses 0.43 frames a step at 1/7 s).
TEST(HeadlessBackendTest, AdvancesTheMixerItIsHandedInWholeFramesWithTheFractionsCarried) {
  struct Case {
    double step;
    int steps;
    int64_t frames;
  };
  const Case cases[] = {
      {1.0 / 60.0, 6000, 4800000}, {1.0 / 7.0, 7000, 48000000}, {0.3 / 48000.0, 100, 30}, {0.25, 1, 12000}};
  for (const Case& c : cases) {
    HeadlessBackend backend;
    Mixer mixer;
    for (int i = 0; i < c.steps; ++i) backend.AdvanceAudio(mixer, c.step);
    EXPECT_NEAR(static_cast<double>(mixer.framesMixed()), static_cast<double>(c.frames), 1.0)
        << c.step << " s x " << c.steps;
  }
}

}  // namespace
}  // namespace pebble
