// The player's notices in the game: one at a time over the screens, a tap takes one away and reaches nothing behind,
// and none comes up over play.
#include <gtest/gtest.h>

#include "platform/core/Notices.h"
#include "support/GameFixture.h"
#include "ui/NoticeBanner.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

class NoticeBannerTest : public test::GameFixture {
 protected:
  NoticeBannerTest() { Notices::Reset(); }
  ~NoticeBannerTest() override { Notices::Reset(); }
  NoticeBanner& Banner() { return *engine->scene().FindObjectOfType<NoticeBanner>(); }
  GameObject& Panel() { return *Banner()._Panel; }
  std::string Shown() { return Panel().activeSelf() ? Banner()._Text->text() : std::string(); }
};

TEST_F(NoticeBannerTest, NoticesShowOneAtATimeAndATapTakesOneAwayAndReachesNothingBehind) {
  Boot();
  Step(5);
  ASSERT_TRUE(M().ui._MenuMainContainer->activeSelf());
  EXPECT_EQ(Shown(), "");
  Notices::Post("The first.");
  Notices::Post("The second.");
  Step();
  EXPECT_EQ(Shown(), "The first.");
  EXPECT_EQ(Banner()._Hint->text(), "TAP TO DISMISS");

  // Over the start button, the tap is the notice's.
  MoveUiOnto(Panel(), *ScreenPointOf(M().ui._MenuMainStartButton->gameObject()));
  Tap(Panel());
  StepSeconds(0.5);
  EXPECT_EQ(Count("button", "_MenuMainStartButton"), 0);
  EXPECT_TRUE(M().ui._MenuMainContainer->activeSelf());
  EXPECT_EQ(Shown(), "The second.");

  Tap(Panel());
  StepSeconds(0.5);
  EXPECT_EQ(Shown(), "");
  EXPECT_FALSE(Notices::Front());
  Tap(M().ui._MenuMainStartButton->gameObject());
  Step();
  EXPECT_EQ(Count("button", "_MenuMainStartButton"), 1) << "with the notice gone the button takes taps again";
}

TEST_F(NoticeBannerTest, ANoticeWaitsWhileTheGameIsInPlayAndShowsOnTheNextScreen) {
  StartPlaying();
  Notices::Post("Kept in memory.");
  Step(30);
  EXPECT_EQ(Shown(), "") << "nothing covers the game in play";
  headless->QueueKey(KeyCode::ESCAPE);  // the back key pauses
  Step(3);
  ASSERT_TRUE(M().ui._PauseContainer->activeSelf());
  EXPECT_EQ(Shown(), "Kept in memory.");
  headless->QueueKey(KeyCode::ESCAPE);  // and resumes: the notice steps back, still not dismissed
  Step(3);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(Notices::Front().value_or(""), "Kept in memory.");
}

}  // namespace
}  // namespace pebble
