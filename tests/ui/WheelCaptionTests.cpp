// A wheel's words as the player sees them: the title inside the wheel's panel, each prize's amount beside its picture,
// and the game's one-line caption kept out of sight meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "support/GameFixture.h"
#include "ui/WheelCaption.h"

namespace pebble {
namespace {

TEST(WheelCaptionSplit, TakesTheTitleAndEachAmountFromTheGamesCaption) {
  const struct {
    const char* caption;
    const char* title;
    std::vector<std::string> amounts;
  } cases[] = {
      {"50 Streak", "50 Streak", {}},
      {"50 Streak+1     ", "50 Streak", {"+1"}},
      {"150 Streak+1     +1     +1     ", "150 Streak", {"+1", "+1", "+1"}},
      {"4 CLOVERS BONUS+3     +3     ", "4 CLOVERS BONUS", {"+3", "+3"}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    const WheelCaption::Parts parts = WheelCaption::Split(c.caption);
    EXPECT_EQ(parts.title, c.title) << c.caption;
    EXPECT_EQ(parts.amounts, c.amounts) << c.caption;
  }
}

Rect ScreenRect(const GameObject& pObject) { return pObject.GetComponent<RectTransform>()->GetScreenRect(); }
bool Within(const Rect& a, const Rect& b) {
  return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.xMax() <= b.xMax() + 0.5f && a.yMax() <= b.yMax() + 0.5f;
}

class WheelCaptionTest : public test::GameFixture {};

TEST_F(WheelCaptionTest, TheTitleSitsInThePanelAndEachAmountBesideItsPicture) {
  StartPlaying();
  CloverManager& m = M();
  m.progress._WheelWeights.assign(9, 0);
  m.progress._WheelWeights[4] = 1;  // all three items
  m.InitializeWheel();
  m._Streak = 49;
  m.CorrectAnswer(false);
  Step(30);
  ASSERT_TRUE(m.progress._StreakWheelParent->activeSelf());
  const Text* title = m.progress._StreakWheelParent->FindChild("_StreakWheelGroup")
                          ->FindChild("_StreakWheelPanelRim")
                          ->FindChild("_StreakWheelPanel")
                          ->FindChild("_StreakWheelTitle")
                          ->GetComponent<Text>();
  EXPECT_EQ(title->text(), "50 Streak");
  EXPECT_TRUE(Within(ScreenRect(title->gameObject()), ScreenRect(*title->gameObject().parent())));
  EXPECT_FALSE(m._DebugText->enabled()) << "the game's caption stands over the wheel";
  EXPECT_FALSE(m.RightBrusttxt->enabled());

  ASSERT_TRUE(RunUntil([&] { return m.progress._StreakImages[0]->activeSelf(); }, 60 * 30));
  Step(30);
  EXPECT_EQ(m._DebugText->text(), "50 Streak+1     +1     +1     ");
  for (GameObject* icon : m.progress._StreakImages) {
    const Text* amount = icon->FindChild(icon->name() + "Amount")->GetComponent<Text>();
    EXPECT_EQ(amount->text(), "+1") << icon->name();
    const Rect a = ScreenRect(amount->gameObject()), p = ScreenRect(*icon);
    EXPECT_GE(a.x, p.xMax() - 0.5f) << "beside its picture, not over it";
    EXPECT_NEAR(a.y + a.height / 2, p.y + p.height / 2, 1.0f);
  }
  ASSERT_TRUE(RunUntil([&] { return !m._IsShowingStreakWheel; }, 60 * 10));
  Step();
  EXPECT_TRUE(m._DebugText->enabled());
  EXPECT_TRUE(m.RightBrusttxt->enabled());
}

}  // namespace
}  // namespace pebble
