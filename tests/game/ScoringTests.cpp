#include <gtest/gtest.h>

#include "game/Accessibility.h"
#include "game/CloverCamera.h"
#include "game/CloverDrop.h"
#include "game/CloverTimer.h"
#include "game/SettingsKeys.h"
#include "platform/canvas/Graphic.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "support/GameFixture.h"

namespace pebble {
namespace {

using test::GameFixture;

class ScoringTest : public GameFixture {
 protected:
  ScoringTest() { Boot(); }
};

// An answer earns 50 points by day or 30 by night, times a multiplier that rises by one at 50,
// 100, 150 and 200 in a row. The new answer counts: a streak of 199 becomes 200, so a night answer
// earns 30 x 5 = 150. The seconds won are not multiplied.
struct StreakCase {
  int streakBefore;
  bool night;
  int points;
  int seconds;
  const char* text;
};

TEST_F(ScoringTest, CorrectAnswersByDayAndNightWithTheStreakMultiplier) {
  const StreakCase cases[] = {{0, false, 50, 3, ""},
                              {0, true, 30, 2, ""},
                              {49, false, 100, 3, "DOUBLE POINTS"},
                              {99, false, 150, 3, "TRIPLE POINTS"},
                              {149, false, 200, 3, "POINTS X 4"},
                              {199, true, 150, 2, "POINTS X 5"}};
  CloverManager& m = M();
  for (const StreakCase& c : cases) {
    m._Score = 0;
    m._Streak = c.streakBefore;
    m._IsNight = c.night;
    m._Timer->_Value = 10.0f;
    m.CorrectAnswer(true);
    EXPECT_EQ(m._Score, c.points) << c.streakBefore;
    EXPECT_FLOAT_EQ(m._Timer->GetTimeLeft(), 10.0f + static_cast<float>(c.seconds));
    EXPECT_EQ(m._StreakMultiplierDisplay->text(), c.text);
    EXPECT_EQ(m._StreakMultiplierDisplay->gameObject().activeSelf(), c.streakBefore + 1 >= 50);
    EXPECT_EQ(m._ScoreDisplayNew->text(),
              "Score: " + std::to_string(c.points) + "\nStreak: " + std::to_string(c.streakBefore + 1));
    Step(2);  // past the sound repeat rule
  }
}

TEST_F(ScoringTest, WrongAnswerResetsTheStreakAndNeverTakesTheScoreBelowZero) {
  CloverManager& m = M();
  m._Streak = 60;
  m._CurrentScoreMultiplier = 2;
  // The 15 seconds a wrong answer costs are more than the 8 left, so the clock must stop at 0 and
  // not reach -7.
  m._Timer->_Value = 8.0f;
  m.WrongAnswer();
  EXPECT_EQ(m._Streak, 0);
  EXPECT_EQ(m._CurrentScoreMultiplier, 1);
  EXPECT_FLOAT_EQ(m._Timer->GetTimeLeft(), 0.0f);
  m._Score = 20;
  // 20 - 50 is held at 0, yet the burst text still shows the full -50.
  m.UpdateScore(-50);
  EXPECT_EQ(m._Score, 0);
  EXPECT_EQ(m._ScoreAddBurstDisplay->text(), "-50");
  EXPECT_EQ(m._ScoreAddBurstDisplay->color, Color(1, 0, 0, 1));
  m._Score = 10000;
  m.UpdateScore(0);
  EXPECT_FLOAT_EQ(m._BarProgressBar->GetComponent<Image>()->fillAmount(), 1.0f);
}

TEST_F(ScoringTest, GrowthStepsShrinkAsTheCloverGrowsAndNeverBelowScene) {
  CloverManager& m = M();
  m.CorrectAnswer(false);  // by day: two steps
  // A step multiplies the size by 1.011 * (1 - size * 0.0005). The second step starts from the
  // size the first one left, so it is slightly smaller; together they give about 1.0211.
  const float g1 = 1.011f * (1.0f - 0.0005f);
  const float g2 = 1.011f * (1.0f - g1 * 0.0005f);
  EXPECT_NEAR(m._CurrentMultiplier, g1 * g2, 1e-6f);
  m._IsNight = true;
  const float before = m._CurrentMultiplier;
  m.CorrectAnswer(false);
  EXPECT_NEAR(m._CurrentMultiplier, before * 1.011f * (1.0f - before * 0.0005f), 1e-6f);

  // At 20 the formula gives 1.011 * 0.99 = 1.00089, below the smallest step of 1.0022, so the
  // smallest is used. Of the three factors expected below, one is this direct ScaleClover call and
  // two are the steps of a daytime answer.
  m._CurrentMultiplier = 20.0f;
  m.ScaleClover(1.0022f);
  m._IsNight = false;
  m.CorrectAnswer(false);  // from about 17.4 on, every step is the smallest
  EXPECT_NEAR(m._CurrentMultiplier, 20.0f * 1.0022f * 1.0022f * 1.0022f, 1e-4f);
  // The camera backs away as far as the clover has grown.
  ASSERT_NE(m._Camera, nullptr);
  EXPECT_FLOAT_EQ(m._Camera->_HeightMultiplier, m._CurrentMultiplier);

  m._CurrentMultiplier = 1.0f;
  for (int i = 0; i < 3; ++i) m.WrongAnswer();
  EXPECT_FLOAT_EQ(m._CurrentMultiplier, 1.0f);
  StepSeconds(3.1);
  EXPECT_NEAR(m._CloverParent->transform().localScale().x, m._CloverScale.x, 1e-5f);
  EXPECT_FLOAT_EQ(m._Camera->_HeightMultiplier, 1.0f);
}

class FeedbackTest : public GameFixture {
 protected:
  FeedbackTest() {
    StartLevelNow();
    StepSeconds(4.5);  // count-in, then the first turn becomes answerable
  }
  void StartLevelNow() {
    // The flag has to be set before Boot for the level to start with it.
    CloverManager::StartLevel = true;
    Boot();
  }
  // Draws turns until one has a match (or, with false, none).
  void EnsureTurn(bool pMatch) {
    while ((M()._CurrentCorrectAnswer != -1) != pMatch) M().BuildTurn();
  }
  // Gives null when the turn has no match, so tests call EnsureTurn(true) before they use the
  // result.
  CloverDrop* Matching() {
    for (CloverDrop* d : M()._Drops) {
      if (d->ID == M()._CurrentCorrectAnswer) return d;
    }
    return nullptr;
  }
  // Works on a turn without a match too: the answer is then -1 and the first leaf already differs
  // from it.
  CloverDrop* NotMatching() {
    for (CloverDrop* d : M()._Drops) {
      if (d->ID != M()._CurrentCorrectAnswer) return d;
    }
    return nullptr;
  }
};

TEST_F(FeedbackTest, WrongAnswerTakesThePointsOnlyAfterThePanelCloses) {
  CloverManager& m = M();
  ASSERT_TRUE(m._CanGiveAnswer);
  m._Score = 200;
  const float clock = m._Timer->GetTimeLeft();
  m.StartSequence(m.WrongDropAnimation(NotMatching()));
  EXPECT_TRUE(m._GaveAnswer);
  // Set after the sequence has started, this state holds it before the points are taken: the clock
  // loses its 15 seconds at once, while the score stays at 200 until the state changes to END.
  m._CurrentTutorialState = TUTORIALSTATE::WRONGANSWER1;  // as if the wrong-answer panel were up
  Step(30);
  EXPECT_EQ(m._Score, 200);
  EXPECT_NEAR(m._Timer->GetTimeLeft(), clock - 15.0f, 0.6f);
  m._CurrentTutorialState = TUTORIALSTATE::END;
  Step();
  EXPECT_EQ(m._Score, 150);
  EXPECT_EQ(m.WrongBrustTxt->text(), "-15s");
  EXPECT_TRUE(m.WrongBrustTxt->gameObject().activeSelf());
}

TEST_F(FeedbackTest, WrongAnswerFlashesTheMatchingLeafGreen) {
  CloverManager& m = M();
  EnsureTurn(true);
  CloverDrop* match = Matching();
  m.StartSequence(m.WrongDropAnimation(NotMatching()));
  // No frame is stepped between starting the sequence and reading the colors, so both leaves must
  // be tinted in the sequence's first run.
  const Color green = match->gameObject().GetComponent<Renderer>()->material().GetColor("_Color");
  const Color red = NotMatching()->gameObject().GetComponent<Renderer>()->material().GetColor("_Color");
  EXPECT_GT(green.g, 0.9f);
  EXPECT_GT(red.r, 0.9f);
  EXPECT_LT(red.g, 0.1f);
}

// Reduced motion keeps the tapped leaf where it is and shows the marks at their size; the colours and marks stay.
TEST_F(FeedbackTest, WithReducedMotionAWrongAnswerNeitherShakesTheLeafNorBouncesItsMarks) {
  SettingsStore::Current().SetInt(SettingsKey::kReducedMotion, 1);
  CloverManager& m = M();
  EnsureTurn(true);
  CloverDrop* tapped = NotMatching();
  m.StartSequence(m.WrongDropAnimation(tapped));
  const Transform& badge = m._WrongMark->children()[0]->transform();
  EXPECT_TRUE(m._WrongMark->activeSelf());
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(tapped->transform().localPosition(), Vector3(0, 0, 0)) << "frame " << i;
    EXPECT_EQ(badge.localScale(), Vector3(1, 1, 1)) << "frame " << i;
    Step();
  }
}

// A wrong answer's marks tell the two leaves apart by shape: the cross over the tapped leaf (the centre drop for GO),
// the tick over the right one, whole and opaque in the answer's own frame (the one a wrong-answer panel freezes),
// gone with the next turn.
TEST_F(FeedbackTest, WrongAnswerMarksTheTappedLeafWithACrossAndTheRightOneWithATick) {
  CloverManager& m = M();
  // What the ray through a mark's middle meets first among the clover's pieces, and how the mark shows.
  const auto under = [&](GameObject* pMark) -> const GameObject* {
    MeshRenderer* badge = pMark->children()[0]->GetComponent<MeshRenderer>();
    EXPECT_TRUE(pMark->activeInHierarchy());
    EXPECT_GE(badge->material().GetColor("_Color").a, 0.99f);
    EXPECT_GE(badge->transform().localScale().x, 1.0f);
    const Vector3 s = Camera::main(engine->scene())->WorldToScreenPoint(pMark->transform().position());
    for (const RaycastHit& hit :
         Physics::RaycastAll(engine->scene(), Camera::main(engine->scene())->ScreenPointToRay({s.x, s.y}))) {
      if (hit.collider->gameObject().GetComponent<CloverDrop>()) return &hit.collider->gameObject();
    }
    return nullptr;
  };
  const std::string wrongMesh = m._WrongMark->children()[0]->GetComponent<MeshRenderer>()->mesh->name();
  const std::string rightMesh = m._RightMark->children()[0]->GetComponent<MeshRenderer>()->mesh->name();
  EXPECT_EQ(wrongMesh, "AnswerCross");
  EXPECT_EQ(rightMesh, "AnswerTick");

  EnsureTurn(true);
  EXPECT_FALSE(m._WrongMark->activeSelf());
  EXPECT_FALSE(m._RightMark->activeSelf());
  CloverDrop* tapped = NotMatching();
  Tap(tapped->gameObject());
  Step();
  ASSERT_TRUE(m._GaveAnswer);
  EXPECT_EQ(under(m._WrongMark), &tapped->gameObject());
  EXPECT_EQ(under(m._RightMark), &Matching()->gameObject());
  EXPECT_TRUE(m._RightGlow->activeInHierarchy());
  EXPECT_EQ(m._RightGlow->parent(), Matching()->gameObject().parent());
  ASSERT_TRUE(RunUntil([&] { return !m._GaveAnswer; }, 600));
  EXPECT_FALSE(m._WrongMark->activeSelf());
  EXPECT_FALSE(m._RightMark->activeSelf());
  EXPECT_FALSE(m._RightGlow->activeSelf());
  EXPECT_EQ(tapped->transform().localPosition(), Vector3(0, 0, 0));  // the shake ended where it began

  // GO in a match turn: the cross on the centre drop, the tick where the match was.
  EnsureTurn(true);
  m.StartSequence(m.WrongDropAnimation(nullptr));
  EXPECT_TRUE(m._WrongMark->activeSelf());
  const Vector3 centre = Camera::main(engine->scene())->WorldToScreenPoint(m._CenterDrop->transform().position());
  const Vector3 cross = Camera::main(engine->scene())->WorldToScreenPoint(m._WrongMark->transform().position());
  EXPECT_LT(glm::length(Vector2(cross - centre)), 0.15f * static_cast<float>(headless->ScreenSize().x));  // on the drop
  EXPECT_EQ(under(m._RightMark), &Matching()->gameObject());

  // A tap in a turn with no match: a cross and nothing to tick.
  m.HideAnswerMarks();
  EnsureTurn(false);
  m.StartSequence(m.WrongDropAnimation(m._Drops[0]));
  EXPECT_EQ(under(m._WrongMark), &m._Drops[0]->gameObject());
  EXPECT_FALSE(m._RightMark->activeSelf());
}

TEST_F(FeedbackTest, CorrectTapCollapsesTheLeafAndFloatsTheSecondsWon) {
  CloverManager& m = M();
  EnsureTurn(true);
  CloverDrop* match = Matching();
  Tap(match->gameObject());
  Step();
  EXPECT_TRUE(m._GaveAnswer);
  EXPECT_EQ(m._Score, 50);
  EXPECT_EQ(m.RightBrusttxt->text(), "+3s");
  EXPECT_EQ(m._TimeBurstDisplay->parent(), match->gameObject().parent());
  // Stopping just short of 0.4 s catches the leaf almost fully shrunk; any later and the new turn
  // could have changed it.
  StepSeconds(0.38);  // the collapse takes 0.4 s; the next turn is built right after
  EXPECT_LT(match->transform().localScale().x, m._DropLocalScale.x * 0.05f);
  EXPECT_LT(m._CenterDrop->transform().localPosition().y, m._DropCenterLocalPos.y);
}

}  // namespace
}  // namespace pebble
