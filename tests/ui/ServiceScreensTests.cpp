// The leaderboard service's screens as the game draws them: dates a person reads, achievements with their state,
// scores ranked.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/canvas/Graphic.h"
#include "platform/services/Services.h"
#include "progress/ServiceIds.h"
#include "support/GameFixture.h"
#include "ui/ServiceScreens.h"

namespace pebble {
namespace {

// Noon UTC, so every time zone from -11 to +11 hours reads the same day.
constexpr int64_t kThirdOfJanuary2027 = 1798977600;
// Whole days keep every case at noon UTC, so the dates stay independent of the time zone in the
// same way.
constexpr int64_t kDay = 86400;

TEST(ServiceScreenDates, ReadAsDayAndMonthWithTheYearOnlyWhenItDiffers) {
  // The reference decides whether the year is printed, by calendar year and not by distance: 6
  // days back from 3 Jan 2027 crosses into 2026 and shows it, 2 days back is 1 Jan and does not.
  // The fourth case moves both dates on by 300 days, to 30 Oct 2027, so the year stays away.
  const struct {
    int64_t at, reference;
    const char* text;
  } cases[] = {
      {kThirdOfJanuary2027, kThirdOfJanuary2027, "3 Jan"},
      {kThirdOfJanuary2027 - 2 * kDay, kThirdOfJanuary2027, "1 Jan"},
      {kThirdOfJanuary2027 - 6 * kDay, kThirdOfJanuary2027, "28 Dec 2026"},
      {kThirdOfJanuary2027 + 300 * kDay, kThirdOfJanuary2027 + 300 * kDay, "30 Oct"},
      {kThirdOfJanuary2027 - 400 * kDay, kThirdOfJanuary2027, "29 Nov 2025"},
  };
  for (const auto& c : cases) EXPECT_EQ(ServiceScreen::ShortDate(c.at, c.reference), c.text) << c.at;
}

class ServiceScreensTest : public test::GameFixture {};

TEST_F(ServiceScreensTest, AchievementsShowTheirStateAndScoresAreRankedHighestFirst) {
  Boot();
  CloverManager& m = M();
  ServiceScreen& screen = *m.progress._ServiceScreen;
  const ServiceIds config = ServiceIds::Current();
  Leaderboard::Authenticate(nullptr);
  // No frame is stepped between the reports and the checks, so the test relies on the service and
  // the screen taking each change at once.
  Leaderboard::ReportProgress(config.achievementStreak[0], 100.0, nullptr);
  Leaderboard::ReportProgress(config.achievementStreak[1], 40.0, nullptr);
  screen.ShowAchievements();
  ASSERT_TRUE(screen.IsShowing());
  EXPECT_EQ(screen._Title->text(), "ACHIEVEMENTS");
  EXPECT_EQ(screen._Hint->text(), "TAP TO CLOSE");
  // A reference to the screen's own rows, read again after the switch to the leaderboard to see
  // that they were hidden.
  const auto& rows = screen._AchievementRows;
  ASSERT_GE(rows.size(), 6u);
  // Won: the day it was won, as "3 Jan", and a full bar; under way: its share; the others locked and empty.
  const std::string won = rows[0].state->text();
  // The day depends on when the test runs, so only its form is checked: it starts with a digit,
  // has no hyphen as an all-number date would, and is at least as long as "3 Jan", 5 characters.
  EXPECT_TRUE(won.size() >= 5 && won.find('-') == std::string::npos && std::isdigit(won[0])) << won;
  EXPECT_FLOAT_EQ(rows[0].bar->fillAmount(), 1.0f);
  EXPECT_EQ(rows[1].state->text(), "40%");
  EXPECT_FLOAT_EQ(rows[1].bar->fillAmount(), 0.4f);
  for (size_t i = 2; i < 6; ++i) {
    EXPECT_TRUE(rows[i].row->activeSelf());
    EXPECT_EQ(rows[i].state->text(), "LOCKED") << i;
    EXPECT_FLOAT_EQ(rows[i].bar->fillAmount(), 0.0f) << i;
  }
  // Alpha plus red is a rough measure of how strongly the icon shows: a darker or a more
  // transparent one lowers the sum.
  EXPECT_LT(rows[5].icon->color.a + rows[5].icon->color.r, rows[0].icon->color.a + rows[0].icon->color.r)
      << "a locked trophy is a shadow of a won one";

  // Reported out of order and with a tie. Both fives keep a row of their own, at ranks 1 and 2,
  // and a tie does not share a rank.
  for (int clovers : {2, 5, 3, 5}) Leaderboard::ReportScore(config.leaderboardCompletedClovers, clovers, nullptr);
  screen.ShowLeaderboard();
  EXPECT_EQ(screen._Title->text(), "COMPLETED CLOVERS");
  EXPECT_EQ(screen._Note->text(), "BEST: 5 CLOVERS");
  const char* ranked[] = {"5 CLOVERS", "5 CLOVERS", "3 CLOVERS", "2 CLOVERS"};
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(screen._BoardRows[i].row->activeSelf()) << i;
    EXPECT_EQ(screen._BoardRows[i].rank->text(), std::to_string(i + 1));
    EXPECT_EQ(screen._BoardRows[i].value->text(), ranked[i]) << i;
  }
  // Four scores were reported, so the fifth row has nothing to show and must be off.
  EXPECT_FALSE(screen._BoardRows[4].row->activeSelf());
  EXPECT_FALSE(rows[0].row->activeSelf()) << "the achievements' rows are not the board's";
  screen.Close();
  EXPECT_FALSE(screen.IsShowing());
}

}  // namespace
}  // namespace pebble
