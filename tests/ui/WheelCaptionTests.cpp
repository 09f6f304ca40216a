// A wheel's words as the player sees them: the title inside the wheel's panel, each prize's amount beside its picture,
// and the game's one-line caption kept out of sight meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Accessibility.h"
#include "game/SettingsKeys.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/storage/SettingsStore.h"
#include "support/GameFixture.h"
#include "ui/WheelCaption.h"

namespace pebble {
namespace {

// A caption is the title with the amounts run on behind it, each padded with spaces. Split drops
// the padding and keeps order and repeats: "150 Streak+1     +1     +1     " gives the title "150
// Streak" and three "+1". With no amounts the whole caption is the title, and an empty caption
// gives an empty title and an empty list.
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
// Half a unit of slack on each side keeps rounding in the layout from failing a box that shares an
// edge with its parent.
bool Within(const Rect& a, const Rect& b) {
  return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.xMax() <= b.xMax() + 0.5f && a.yMax() <= b.yMax() + 0.5f;
}

class WheelCaptionTest : public test::GameFixture {
 protected:
  // The streak's wheel and then its prize; the heights of the wheel's title, the prize's title and an amount.
  void CheckTheStreakWheel(std::vector<float>& pHeights);
};

TEST_F(WheelCaptionTest, TheTitleSitsInThePanelAndEachAmountBesideItsPicture) {
  std::vector<float> heights;
  CheckTheStreakWheel(heights);
}

// Every box grows as tall as the text does, and all still stand where they did: in the panel, beside the pictures.
TEST_F(WheelCaptionTest, WithLargeTextTheWordsGrowAndStillStandInPlace) {
  std::vector<float> normal, large;
  CheckTheStreakWheel(normal);
  // The first game must be gone before the second boots: the engine is dropped, and the class-wide
  // state and save data are cleared, since they live outside it. The text size is set before the
  // next boot, so the whole second game is laid out with it.
  engine.reset();
  CloverManager::ResetClassWideState();
  SaveDataHandler::ResetForTests();
  SettingsStore::Current().SetInt(SettingsKey::kTextSize, 1);
  CheckTheStreakWheel(large);
  // A failed ASSERT in the helper returns from the helper alone and leaves its list short; this
  // check keeps the loop from reading past the end of large.
  ASSERT_EQ(large.size(), normal.size());
  for (size_t i = 0; i < normal.size(); ++i) EXPECT_NEAR(large[i], normal[i] * Accessibility::kLargeTextScale, 0.5f);
}

void WheelCaptionTest::CheckTheStreakWheel(std::vector<float>& pHeights) {
  StartPlaying();
  CloverManager& m = M();
  // With all the weight on one entry the spin can end in one way only, so the three prizes below
  // are certain.
  m.progress._WheelWeights.assign(9, 0);
  m.progress._WheelWeights[4] = 1;  // all three items
  m.InitializeWheel();
  // One short of the streak: the correct answer makes it 50 and brings the wheel.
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
  pHeights.push_back(ScreenRect(title->gameObject()).height);
  const Rect disc = ScreenRect(*m.progress._StreakWheel);
  // Here y is a box's lower edge and grows upwards, so the title's bottom must be at or above the
  // disc's top.
  EXPECT_GE(ScreenRect(title->gameObject()).y, disc.yMax()) << "over the disc";
  EXPECT_FALSE(m._DebugText->enabled()) << "the game's caption stands over the wheel";
  EXPECT_FALSE(m.RightBrusttxt->enabled());

  ASSERT_TRUE(RunUntil([&] { return m.progress._StreakImages[0]->activeSelf(); }, 60 * 30));
  Step(30);
  EXPECT_EQ(m._DebugText->text(), "50 Streak+1     +1     +1     ");
  const GameObject& card = *m.progress._StreakImages[0]
                                ->parent()
                                ->FindChild("StreakPrizeStage")
                                ->FindChild("StreakPrizeCardRim")
                                ->FindChild("StreakPrizeCard");
  const Rect prizeTitle = ScreenRect(*card.FindChild("StreakPrizeTitle"));
  EXPECT_TRUE(Within(prizeTitle, ScreenRect(card))) << "the prize's title on its card";
  pHeights.push_back(prizeTitle.height);
  for (GameObject* icon : m.progress._StreakImages) {
    const Text* amount = icon->FindChild(icon->name() + "Amount")->GetComponent<Text>();
    EXPECT_EQ(amount->text(), "+1") << icon->name();
    const Rect a = ScreenRect(amount->gameObject()), p = ScreenRect(*icon);
    EXPECT_GE(a.x, p.xMax() - 0.5f) << "beside its picture, not over it";
    EXPECT_NEAR(a.y + a.height / 2, p.y + p.height / 2, 1.0f);
    EXPECT_LE(a.yMax(), prizeTitle.y) << "under the prize's title";
    EXPECT_LE(p.yMax(), prizeTitle.y);
    // One amount stands for the three, so each run records three heights in the same order and
    // they can be compared by index.
    if (icon == m.progress._StreakImages[0]) pHeights.push_back(a.height);
  }
  ASSERT_TRUE(RunUntil([&] { return !m._IsShowingStreakWheel; }, 60 * 10));
  Step();
  EXPECT_TRUE(m._DebugText->enabled());
  EXPECT_TRUE(m.RightBrusttxt->enabled());
}

}  // namespace
}  // namespace pebble
