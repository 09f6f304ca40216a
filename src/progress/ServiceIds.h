// The game's ids at the leaderboard service and its share dialog's addresses, with their defaults. They are handed
// to the platform's service settings, so a player's services.conf may set each under its key:
//
//   key                             default
//   feed_dialog_url                 https://www.facebook.com/dialog/feed
//   facebook_app_id                 pebbleton-share
//   store_page_android              https://play.google.com/store/apps/details?id=com.pebbleton.game
//   store_page_ios                  https://apps.apple.com/app/pebbleton-3d/id1000000000
//   picture_host                    https://share.pebbleton.example
//   redirect_url                    https://www.facebook.com
//   achievement_streak_50 .. _200   achievement_streak_50, _100, _150, _200
//   achievement_completed_clover    achievement_completed_clover
//   achievement_share               achievement_share
//   leaderboard_completed_clovers   leaderboard_completed_clovers
#pragma once

#include <string>

namespace pebble {

struct ServiceIds {
  std::string feedDialogUrl;
  std::string facebookAppId;
  std::string storePageAndroid;
  std::string storePageIos;
  std::string pictureHost;
  std::string redirectUrl;
  std::string achievementStreak[4];  // 50, 100, 150 and 200 in a row
  std::string achievementCompletedClover;
  std::string achievementShare;
  std::string leaderboardCompletedClovers;

  // The values for the current data folder; the game's keys go to the platform the first time.
  static ServiceIds Current();
  // Each at its default, as a file that fails to read leaves them.
  static ServiceIds Defaults();
};

}  // namespace pebble
