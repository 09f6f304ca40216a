// The outside services' settings: ids at the leaderboard service, the share dialog's addresses, analytics on or off.
//
// Read from "services.conf" in the player's data folder, one `key = value` a line, '#' starts a comment line. Every
// key is optional; an absent file means the defaults below. A file that cannot be read (a folder, a pipe, a device
// or over 64 KB: refused unread, never waited on), an unknown key, a line without '=', or an address that is not
// http(s) is one error line naming the file and line, and then every value is the default: a half-applied file
// would post to ids nobody chose.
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
//   analytics                       on   (off: no analytics event is stored)
#pragma once

#include <filesystem>
#include <string>

namespace pebble {

struct ServiceConfig {
  static constexpr const char* FileName = "services.conf";

  std::string feedDialogUrl = "https://www.facebook.com/dialog/feed";
  std::string facebookAppId = "pebbleton-share";
  std::string storePageAndroid = "https://play.google.com/store/apps/details?id=com.pebbleton.game";
  std::string storePageIos = "https://apps.apple.com/app/pebbleton-3d/id1000000000";
  std::string pictureHost = "https://share.pebbleton.example";
  std::string redirectUrl = "https://www.facebook.com";
  std::string achievementStreak[4] = {"achievement_streak_50", "achievement_streak_100", "achievement_streak_150",
                                      "achievement_streak_200"};
  std::string achievementCompletedClover = "achievement_completed_clover";
  std::string achievementShare = "achievement_share";
  std::string leaderboardCompletedClovers = "leaderboard_completed_clovers";
  bool analytics = true;

  // Parses a file's text; on any fault returns false with one message (line number and reason) and leaves
  // pConfig at the defaults.
  static bool Parse(const std::string& pText, ServiceConfig& pConfig, std::string& pError);

  // The values for the current data folder, read from its file the first time (and again when the folder changes).
  static const ServiceConfig& Current();
  static void Forget();  // tests: read the file again on the next Current()
};

}  // namespace pebble
