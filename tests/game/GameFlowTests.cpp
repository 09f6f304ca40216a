#include <gtest/gtest.h>

#include <algorithm>

#include "game/Accessibility.h"
#include "game/CloverCamera.h"
#include "game/CloverDrop.h"
#include "game/CloverTimer.h"
#include "game/SettingsKeys.h"
#include "platform/canvas/Graphic.h"
#include "platform/render/Camera.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

using test::GameFixture;

class GameFlowTest : public GameFixture {
 protected:
  // Scene-clock time of the first trace line of an event containing pFragment, or -1.
  double TimeOf(const std::string& pEvent, const std::string& pFragment) const {
    for (const std::string& l : trace) {
      if (l.find("\"event\":\"" + pEvent + "\"") == std::string::npos || l.find(pFragment) == std::string::npos) {
        continue;
      }
      const size_t at = l.find("\"time\":");
      return std::stod(l.substr(at + 7));
    }
    return -1;
  }
  void AnswerRight() {
    CloverManager& m = M();
    for (CloverDrop* d : m._Drops) {
      if (d->ID == m._CenterDrop->ID) {
        m.ChooseDrop(d);
        return;
      }
    }
    m.GoButtonClicked();
  }
  // Plays turns right until the game is complete.
  void WinGame() {
    for (int guard = 0; guard < 100000 && !M()._GameComplete; ++guard) {
      if (M()._CanGiveAnswer && !M()._GaveAnswer) AnswerRight();
      Step();
    }
  }
};

TEST_F(GameFlowTest, MenuThenCountInThenTurns) {
  Boot();
  CloverManager& m = M();
  EXPECT_TRUE(m.ui._MenuMainContainer->activeSelf());
  EXPECT_FALSE(m._GoCollider->gameObject().activeSelf());
  Tap(m.ui._MenuMainStartButton->gameObject());
  Step();
  const double start = TimeOf("text", "\"text\":\"Ready\"");
  ASSERT_GE(start, 0);
  EXPECT_FALSE(m.ui._MenuMainContainer->activeSelf());
  StepSeconds(5);
  EXPECT_NEAR(TimeOf("text", "\"text\":\"Set\"") - start, 1.0, 0.02);
  EXPECT_NEAR(TimeOf("text", "\"text\":\"Go\"") - start, 2.0, 0.02);
  EXPECT_NEAR(TimeOf("text", "\"object\":\"_DebugText\",\"text\":\"\"") - start, 3.0, 0.02);
  EXPECT_NEAR(TimeOf("turn", "") - start, 3.4, 0.02);
  EXPECT_EQ(Count("sound", "\"name\":\"beep1\""), 3);
  EXPECT_TRUE(m._GoCollider->gameObject().activeSelf());
  EXPECT_TRUE(m._CanGiveAnswer);  // answerable 1 s after the turn was built
  EXPECT_NEAR(m._Timer->GetTimeLeft(), 57.0f, 0.05f);
}

TEST_F(GameFlowTest, BackKeyPausesResumesAndNeverQuitsDuringAGame) {
  CloverManager::StartLevel = true;
  Boot();
  StepSeconds(1.0);
  headless->QueueKey(KeyCode::ESCAPE);  // during the count-in: nothing
  Step();
  EXPECT_FALSE(M()._IsPaused);
  EXPECT_FALSE(engine->QuitRequested());

  StepSeconds(2.7);  // after "Go", between turns: not answerable, and the hidden main menu is the active screen
  ASSERT_TRUE(M()._GameStarted);
  ASSERT_FALSE(M()._CanGiveAnswer);
  headless->QueueKey(KeyCode::ESCAPE);
  Step();
  EXPECT_FALSE(M()._IsPaused);
  EXPECT_FALSE(engine->QuitRequested());

  StepSeconds(1.0);  // answerable: pauses
  ASSERT_TRUE(M()._CanGiveAnswer);
  headless->QueueKey(KeyCode::ESCAPE);
  Step();
  EXPECT_TRUE(M()._IsPaused);
  EXPECT_TRUE(M().ui._PauseContainer->activeSelf());
  const float frozen = M()._Timer->GetTimeLeft();
  StepSeconds(2);
  EXPECT_FLOAT_EQ(M()._Timer->GetTimeLeft(), frozen);
  headless->QueueKey(KeyCode::ESCAPE);  // on the pause screen: resumes
  Step(3);
  EXPECT_FALSE(M()._IsPaused);
  EXPECT_FALSE(M().ui._PauseContainer->activeSelf());
  EXPECT_TRUE(M()._CanGiveGameInput);
  EXPECT_LT(M()._Timer->GetTimeLeft(), frozen);
}

struct EndCase {
  const char* name;
  bool win;            // else the time runs out
  bool pausedEarlier;  // the pause screen is the last screen shown, now hidden
};

class GameEndTest : public GameFlowTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GameEndTest, BackKeyDoesNothingBetweenTheEndAndTheResultsScreen) {
  const EndCase c = GetParam();
  CloverManager::StartLevel = true;
  Boot();
  StepSeconds(4.5);
  ASSERT_TRUE(M()._CanGiveAnswer);
  if (c.pausedEarlier) {
    headless->QueueKey(KeyCode::ESCAPE);
    Step();
    ASSERT_TRUE(M()._IsPaused);
    headless->QueueKey(KeyCode::ESCAPE);
    Step(3);
    ASSERT_FALSE(M()._IsPaused);
  }
  if (c.win) {
    WinGame();  // stops in the frame the score reached the target
  } else {
    M()._Timer->AddTime(-1000, true);
    Step();  // the clock shows 0:00; its end comes a frame later
  }
  GameObject* results = c.win ? M().ui._PostGameSuccessContainer : M().ui._PostGameContainer;
  const int backs = Count("back");
  // Pressed at once, and every half second until the results are up.
  for (int guard = 0; guard < 60 && !results->activeSelf(); ++guard) {
    headless->QueueKey(KeyCode::ESCAPE);
    Step();
    EXPECT_FALSE(engine->QuitRequested());
    EXPECT_FALSE(M()._IsPaused);
    EXPECT_FALSE(M().ui._PauseContainer->activeSelf());
    EXPECT_FALSE(M()._GoCollider->gameObject().activeSelf());
    if (c.win && M()._GameEnded) {
      EXPECT_TRUE(M()._Timer->IsPaused);
    }
    StepSeconds(0.5);
  }
  EXPECT_TRUE(results->activeSelf());
  EXPECT_EQ(Count("back"), backs);
}

INSTANTIATE_TEST_SUITE_P(Ends, GameEndTest,
                         ::testing::Values(EndCase{"Win", true, false}, EndCase{"WinAfterAPause", true, true},
                                           EndCase{"TimeOut", false, false},
                                           EndCase{"TimeOutAfterAPause", false, true}),
                         [](const ::testing::TestParamInfo<EndCase>& pInfo) { return std::string(pInfo.param.name); });

TEST_F(GameFlowTest, BackKeyOnTheMainMenuQuits) {
  Boot();
  // The menu opens; no game has started, so the back action is the menu's own.
  M().BackFunction();
  EXPECT_TRUE(engine->QuitRequested());
}

TEST_F(GameFlowTest, ClockRunningOutShowsTheResults) {
  CloverManager::StartLevel = true;
  Boot();
  StepSeconds(4.5);
  M()._Score = 120;
  M()._Timer->AddTime(-100, true);
  Step(3);
  EXPECT_TRUE(M()._GameOver);
  EXPECT_EQ(M()._PostGameResultsNew->text(), "You scored 120 points");
  EXPECT_TRUE(M().ui._PostGameContainer->activeSelf());
  EXPECT_FALSE(M()._GoCollider->gameObject().activeSelf());
  EXPECT_EQ(Count("screen", "\"container\":\"_PostGameContainer\",\"active\":true"), 1);
}

TEST_F(GameFlowTest, CompletingTheFourthCloverSaysSetCompleteThenNextSet) {
  SetCompletedClovers(3);
  CloverManager::StartLevel = true;
  Boot();
  StepSeconds(4.5);
  WinGame();
  StepSeconds(2.5);
  EXPECT_EQ(Count("sound", "Congratualtions... set complete"), 1);
  EXPECT_EQ(Count("sound", "Up to the next set"), 0);
  StepSeconds(5.0);
  EXPECT_EQ(Count("sound", "Up to the next set"), 1);
  // Then the bonus wheel (about 16 s of real time in slow motion), and only after it the success screen.
  EXPECT_FALSE(M().ui._PostGameSuccessContainer->activeSelf());
  for (int i = 0; i < 30 * 60 && !M().ui._PostGameSuccessContainer->activeSelf(); ++i) Step();
  EXPECT_TRUE(M().ui._PostGameSuccessContainer->activeSelf());
  EXPECT_EQ(Count("wheel", "\"wheel\":\"bonus\""), 1);
  EXPECT_EQ(SaveDataHandler::CompletedCount(), 4);
  EXPECT_EQ(Count("save"), 3);  // the first start-up's save, the completed clover, the wheel's prize
}

// Reduced motion: the completed clover is seen from one place, cut to and held, instead of circled; the success
// screen's panels stay where they rest and fade in; it comes after the same waits.
TEST_F(GameFlowTest, ReducedMotionHoldsTheSuccessScreensCameraStillOnTheBloomedFlower) {
  for (const bool calm : {false, true}) {
    SCOPED_TRACE(calm ? "reduced motion" : "motion");
    engine.reset();
    CloverManager::ResetClassWideState();
    SaveDataHandler::ResetForTests();
    SettingsStore::Current().SetInt(SettingsKey::kReducedMotion, calm ? 1 : 0);
    SetCompletedClovers(1);
    CloverManager::StartLevel = true;
    Boot();
    StepSeconds(4.5);
    WinGame();
    Step();
    const Transform& camera = Camera::main(engine->scene())->transform();
    const Vector3 at = camera.position();
    const Quaternion turn = camera.rotation();
    const RectTransform& title =
        *M().ui._PostGameSuccessContainer->FindChild("PostGameSuccessTitlePanel")->GetComponent<RectTransform>();
    float moved = 0, turned = 0, titleMoved = 0;
    int frames = 0, shownAt = -1;
    Vector2 titleRest{0, 0};
    for (; frames < 8 * 60; ++frames) {
      Step();
      moved = std::max(moved, glm::length(camera.position() - at));
      turned = std::max(turned, 1 - std::abs(glm::dot(camera.rotation(), turn)));
      if (M().ui._PostGameSuccessContainer->activeSelf()) {
        if (shownAt < 0) {
          shownAt = frames;
          titleRest = title.anchoredPosition;
        }
        titleMoved = std::max(titleMoved, glm::length(title.anchoredPosition - titleRest));
      }
    }
    EXPECT_NEAR(shownAt / 60.0, 2.0, 0.1);  // the same wait either way
    if (calm) {
      EXPECT_EQ(moved, 0.0f);
      EXPECT_LT(turned, 1e-6f);
      EXPECT_EQ(titleMoved, 0.0f);
      // The bloomed flower in the middle of the view.
      const Vector3 flower =
          Camera::main(engine->scene())->WorldToScreenPoint(M()._FlowerObject->transform().position(), {1, 1});
      EXPECT_NEAR(flower.x, 0.5f, 0.1f);
      EXPECT_NEAR(flower.y, 0.5f, 0.25f);
      EXPECT_GT(flower.z, 0.0f);
    } else {
      EXPECT_GT(moved, 0.5f);  // the orbit
      EXPECT_GT(titleMoved, 10.0f);
    }
  }
}

TEST_F(GameFlowTest, RetryReloadsIntoAGameAndMenuReloadsIntoTheMenu) {
  CloverManager::StartLevel = true;
  Boot();
  StepSeconds(4.5);
  M()._Timer->AddTime(-100, true);
  Step(3);
  ASSERT_TRUE(M().ui._PostGameContainer->activeSelf());
  M().PostGameRetryClicked();
  Step();
  EXPECT_EQ(engine->scene().LoadCount(), 2u);
  EXPECT_FALSE(CloverManager::IsFirstBoot);
  EXPECT_EQ(M()._DebugText->text(), "Ready");
  M().PostGameMenuClicked();
  Step();
  EXPECT_TRUE(M().ui._MenuMainContainer->activeSelf());
  EXPECT_FALSE(M()._GameStarted);
}

}  // namespace
}  // namespace pebble
