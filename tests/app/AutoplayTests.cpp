#include <gtest/gtest.h>

#include "app/AutoplayBot.h"
#include "app/CommandLine.h"
#include "app/KeyboardPlayer.h"
#include "game/CloverDrop.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/canvas/RectTransform.h"
#include "progress/InventoryButton.h"
#include "progress/InventoryType.h"
#include "support/GameFixture.h"

namespace pebble {
namespace {

using test::GameFixture;

class AutoplayTest : public GameFixture {
 protected:
  void BootWithBot(float pAccuracy) {
    bot = std::make_unique<AutoplayBot>(pAccuracy, 7);
    Boot([this](Engine& pEngine) { bot->OnInput(pEngine); });
  }
  // Runs until a results screen is up, at most pSeconds of simulated time.
  bool PlayUntilResults(double pSeconds) {
    for (int i = 0; i < static_cast<int>(pSeconds * 60); ++i) {
      Step();
      CloverManager& m = M();
      if (m.ui._PostGameSuccessContainer->activeSelf() || m.ui._PostGameContainer->activeSelf()) return true;
    }
    return false;
  }
  std::unique_ptr<AutoplayBot> bot;
};

TEST_F(AutoplayTest, NewPlayerWinsTheFirstCloverAndTheNextRunIsHarder) {
  BootWithBot(1.0f);
  bot->SetReplay(false);
  ASSERT_TRUE(PlayUntilResults(120));
  CloverManager& m = M();
  EXPECT_TRUE(m.ui._PostGameSuccessContainer->activeSelf());
  EXPECT_EQ(Count("answer", "\"correct\":true"), 10);
  EXPECT_EQ(Count("answer", "\"correct\":false"), 0);
  EXPECT_EQ(Count("sound", "\"name\":\"voices/congratulations\""), 1);
  EXPECT_EQ(m._Score, 500);
  EXPECT_EQ(SaveDataHandler::CompletedCount(), 1);

  bot->SetReplay(true);  // the bot presses play again: the next run starts at once
  for (int i = 0; i < 120 && M()._NumClovers == 4; ++i) Step();
  EXPECT_EQ(M()._NumClovers, 5);
  EXPECT_EQ(M()._D_ScoreToAchieve, 1000);
  EXPECT_EQ(M()._Drops.size(), 5u);
}

TEST_F(AutoplayTest, BotThatAlwaysErrsLosesWithNothing) {
  BootWithBot(0.0f);
  bot->SetReplay(false);
  ASSERT_TRUE(PlayUntilResults(200));
  CloverManager& m = M();
  EXPECT_TRUE(m.ui._PostGameContainer->activeSelf());
  EXPECT_EQ(m._PostGameResultsNew->text(), "You scored 0 points");
  EXPECT_EQ(Count("answer", "\"correct\":true"), 0);
  EXPECT_GT(Count("answer", "\"correct\":false"), 0);
}

// Swaying in the wind, the big clovers reach under the item buttons on the left; a tap on the middle of a leaf
// there opens the shop instead of answering. Here the crop duster button is put over the middle of the match.
TEST_F(AutoplayTest, TheBotTapsThePartOfALeafThatNoButtonCovers) {
  SetCompletedClovers(3);  // seven leaves
  BootWithBot(1.0f);
  bot->SetReplay(false);
  for (int i = 0; i < 60 * 30 && !M()._CanGiveAnswer; ++i) Step();
  CloverManager& m = M();
  ASSERT_TRUE(m._CanGiveAnswer);
  CloverDrop* leaf = m._Drops[1];
  for (CloverDrop* other : m._Drops) {
    if (other != leaf && other->ID == m._CenterDrop->ID) other->ID = -7;
  }
  leaf->ID = m._CenterDrop->ID;
  m._CurrentCorrectAnswer = m._CenterDrop->ID;

  const Vector2 middle = *ScreenPointOf(leaf->gameObject());
  MoveUiOnto(m.progress._I_Fertilizer->gameObject(), middle);
  ASSERT_EQ(FindClickTarget(*engine, middle), static_cast<Clickable*>(m.progress._I_Fertilizer))
      << "the button covers the leaf's middle";
  ASSERT_TRUE(TapPointOnLeaf(m, *leaf).has_value());
  for (int key = 1; key <= m._NumClovers; ++key) {  // the digit keys of a window run aim the same way
    const std::optional<Vector2> p = KeyboardPlayer::TargetOf(m, key);
    ASSERT_TRUE(p.has_value()) << key;
    EXPECT_EQ(FindClickTarget(*engine, *p), nullptr) << key;
  }

  for (int i = 0; i < 120 && Count("answer") == 0; ++i) Step();
  EXPECT_EQ(Count("answer", "\"correct\":true"), 1);
  EXPECT_EQ(Count("inventory"), 0);
  EXPECT_FALSE(m._IsPaused);
}

// Should a stray tap open a screen mid-game anyway, the bot leaves it by its back button and plays on.
TEST_F(AutoplayTest, TheBotLeavesTheShopAStrayTapOpened) {
  SetCompletedClovers(2);
  BootWithBot(1.0f);
  bot->SetReplay(false);
  for (int i = 0; i < 60 * 30 && !M()._CanGiveAnswer; ++i) Step();
  CloverManager& m = M();
  ASSERT_TRUE(m._CanGiveAnswer);
  m.InventoryButtonClicked(INVENTORYTYPE::FERTILIZER, 0);
  ASSERT_TRUE(m.ui._UpgradesContainer->activeSelf());
  ASSERT_TRUE(m._IsPaused);
  const int answers = Count("answer");
  StepSeconds(3);
  EXPECT_FALSE(m.ui._UpgradesContainer->activeSelf());
  EXPECT_FALSE(m._IsPaused);
  EXPECT_GT(Count("answer"), answers);
}

TEST(CommandLineTest, ParsesOptionsAndRejectsBadValues) {
  auto ok = ParseCommandLine({"--headless", "--seed", "42", "--autoplay=0.5", "--games", "3", "--trace=t.jsonl"});
  ASSERT_TRUE(ok.options) << ok.error;
  EXPECT_TRUE(ok.options->headless);
  EXPECT_EQ(*ok.options->seed, 42u);
  EXPECT_FLOAT_EQ(ok.options->accuracy, 0.5f);
  EXPECT_EQ(ok.options->games, 3);
  EXPECT_EQ(ok.options->traceFile, "t.jsonl");
  const std::vector<std::vector<std::string>> bad = {{"--seed"},       {"--seed", "-1"},       {"--games", "0"},
                                                     {"--autoplay=2"}, {"--max-seconds", "x"}, {"--bogus"},
                                                     {"--data-dir"}};
  for (const auto& args : bad) {
    auto r = ParseCommandLine(args);
    EXPECT_FALSE(r.options) << args[0];
    EXPECT_NE(r.error.find(args[0].substr(0, args[0].find('='))), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace pebble
