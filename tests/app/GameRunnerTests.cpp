// The runner's line for each game: printed once, when the game is really over.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/GameRunner.h"
#include "game/CloverTimer.h"
#include "progress/InventoryButton.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

enum class Ending { NOBODY_WILL_CONTINUE, RETRY, RUN_ENDS };
void PrintTo(Ending pEnding, std::ostream* pOut) { *pOut << static_cast<int>(pEnding); }

class GameLineTest : public test::GameFixture, public ::testing::WithParamInterface<Ending> {
 protected:
  // Steps pFrames frames, asking the watch after each as the runners do; returns what it printed.
  std::string Watch(int pFrames, bool pMayContinue = true) {
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < pFrames; ++i) {
      Step();
      CloverManager* m = engine->scene().FindObjectOfType<CloverManager>();
      ended += watch.Poll(m, engine->scene().LoadCount(), engine->clock().RealTime(), ended + 1, pMayContinue);
    }
    return ::testing::internal::GetCapturedStdout();
  }
  void TimeUp() {
    M()._Timer->AddTime(-1000, true);
    EXPECT_EQ(Watch(60), "") << "the game may still go on";
    ASSERT_TRUE(M().ui._PostGameContainer->activeSelf());
  }
  GameWatch watch;
  int ended = 0;
};

// A game continued with a time clock and lost again: one line, with the score and length of the whole game, however
// it ends after its second time-up.
TEST_P(GameLineTest, AContinuedGameHasOneLineAtItsRealEnd) {
  StartPlaying();
  std::string out = Watch(1);
  const double start = engine->clock().RealTime();
  M()._Score = 350;
  TimeUp();
  out += Watch(120);  // a while on the time-up screen
  Tap(M().progress._PostGameInventoryButton->gameObject());
  out += Watch(60 * 20);
  M()._Score = 700;
  const double secondTimeUp = engine->clock().RealTime();
  TimeUp();
  switch (GetParam()) {
    case Ending::NOBODY_WILL_CONTINUE:
      out += Watch(1, false);
      break;
    case Ending::RETRY:
      Tap(M().ui._PostGameRetryButton->gameObject());
      out += Watch(60);
      break;
    case Ending::RUN_ENDS:
      ::testing::internal::CaptureStdout();
      ended += watch.Finish(ended + 1);
      out += ::testing::internal::GetCapturedStdout();
      break;
  }
  EXPECT_EQ(ended, 1);
  const std::string head = "game 1: completed clovers before 0, leaves 4, target 500, score 700, lost, ";
  ASSERT_EQ(out.rfind(head, 0), 0u) << out;
  const double length = std::stod(out.substr(head.size()));
  EXPECT_NEAR(length, secondTimeUp - start, 0.2) << out;  // to its last time-up
  EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
  EXPECT_EQ(Watch(120), "") << "nothing more of that game";
}

std::string Name(const ::testing::TestParamInfo<Ending>& pInfo) {
  switch (pInfo.param) {
    case Ending::NOBODY_WILL_CONTINUE:
      return "NobodyWillContinue";
    case Ending::RETRY:
      return "Retry";
    case Ending::RUN_ENDS:
      break;
  }
  return "TheRunEnds";
}

INSTANTIATE_TEST_SUITE_P(Endings, GameLineTest,
                         ::testing::Values(Ending::NOBODY_WILL_CONTINUE, Ending::RETRY, Ending::RUN_ENDS), Name);

}  // namespace
}  // namespace pebble
