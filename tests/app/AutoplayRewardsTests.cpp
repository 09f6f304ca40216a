// The bot through the rewards: hints on, games in a row, the wheels, and the boosters it may use.
#include <gtest/gtest.h>

#include "app/AutoplayBot.h"
#include "app/CommandLine.h"
#include "platform/services/LocalGameService.h"
#include "support/GameFixture.h"

namespace pebble {
namespace {

class AutoplayRewardsTest : public test::GameFixture {
 protected:
  void BootWithBot(float pAccuracy, bool pUseItems) {
    bot = std::make_unique<AutoplayBot>(pAccuracy, 11);
    bot->SetUseItems(pUseItems);
    Boot([this](Engine& pEngine) { bot->OnInput(pEngine); });
  }
  ~AutoplayRewardsTest() override { LocalGameService::Shutdown(); }
  std::unique_ptr<AutoplayBot> bot;
};

TEST_F(AutoplayRewardsTest, ANewPlayersGamesInARowReachTheFirstBonusWheel) {
  SettingsStore::Current().SetString("TUTORIAL_DATA", "0000000000");
  SettingsStore::Current().SetInt("WRONG_PAUSE", 1);
  BootWithBot(0.9f, false);
  ASSERT_TRUE(RunUntil([&] { return Count("wheel", "\"wheel\":\"bonus\"") == 1; }, 1200 * 60));
  EXPECT_EQ(SaveDataHandler::CompletedCount(), 4);
  EXPECT_GE(Count("tutorial", "\"opened\":true"), 2) << "the hints came and the bot closed them";
  // Every clover reached the local leaderboard, signed in automatically at the first start-up.
  EXPECT_EQ(Count("leaderboard", "\"id\":\"sign_in\",\"result\":true"), 1);
  EXPECT_EQ(Count("leaderboard", "\"id\":\"leaderboard_completed_clovers\",\"value\":4,\"result\":true"), 1);
  EXPECT_EQ(LocalGameService::Current().Best("leaderboard_completed_clovers"), 4);
  EXPECT_EQ(Count("achievement", "\"id\":\"achievement_completed_clover\",\"value\":100,\"result\":true"), 4);
  ASSERT_TRUE(RunUntil([&] { return M().ui._PostGameSuccessContainer->activeSelf(); }, 30 * 60));
  EXPECT_TRUE(M().progress._PostGameLevelUpTextNew->gameObject().activeSelf());
}

TEST_F(AutoplayRewardsTest, AStreakOfFiftyOpensTheStreakWheelAndItsPrizeIsSaved) {
  SetCompletedClovers(8);  // a target of 4500: the bot's streak passes 50 before the clover is done
  BootWithBot(1.0f, false);
  const SaveDataInfo before = *SaveDataHandler::Data;
  ASSERT_TRUE(RunUntil([&] { return Count("wheel", "\"wheel\":\"streak\"") == 1; }, 400 * 60));
  EXPECT_EQ(Count("sound", "\"name\":\"voices/Well done... streak\""), 1);
  EXPECT_EQ(Count("achievement", "\"id\":\"achievement_streak_50\",\"value\":100,\"result\":true"), 1);
  const int gained = (SaveDataHandler::Data->I_Clocks - before.I_Clocks) +
                     (SaveDataHandler::Data->I_Fertilizers - before.I_Fertilizers) +
                     (SaveDataHandler::Data->I_Storms - before.I_Storms);
  EXPECT_GE(gained, 1);
  // What the wheel gave is in the file, not only in memory.
  const SaveDataInfo inMemory = *SaveDataHandler::Data;
  SaveDataHandler::LoadSettings();
  EXPECT_EQ(SaveDataHandler::Data->I_Clocks, inMemory.I_Clocks);
  EXPECT_EQ(SaveDataHandler::Data->I_Fertilizers, inMemory.I_Fertilizers);
  EXPECT_EQ(SaveDataHandler::Data->I_Storms, inMemory.I_Storms);
}

TEST_F(AutoplayRewardsTest, WithItemsTheBotDustsAndBuysTimeOnTheTimeUpScreen) {
  SetCompletedClovers(8);  // far enough that the crop duster alone does not win it
  BootWithBot(0.3f, true);
  bot->SetReplay(false);
  ASSERT_TRUE(RunUntil([&] { return Count("inventory", "\"did\":\"continue\"") == 1; }, 400 * 60));
  EXPECT_GE(Count("inventory", "\"did\":\"crop_duster\""), 1);
  EXPECT_EQ(Count("inventory", "\"did\":\"ignored\""), 0) << "it uses an item only when the game takes it";
  ASSERT_TRUE(RunUntil([&] { return M()._CanGiveAnswer; }, 10 * 60));
  EXPECT_FALSE(M()._GameOver);
}

TEST(UseItemsOptionTest, IsAFlag) {
  const ParseResult on = ParseCommandLine({"--autoplay", "--use-items"});
  ASSERT_TRUE(on.options) << on.error;
  EXPECT_TRUE(on.options->useItems);
  EXPECT_FALSE(ParseCommandLine({"--autoplay"}).options->useItems);
  EXPECT_FALSE(ParseCommandLine({"--use-items=1"}).options);
}

}  // namespace
}  // namespace pebble
