/*
 * One table drives both ways of filling a ServiceIds: a row ties a settings key to its kind, its
 * fallback and the place in the struct that receives the value. Defaults copies the fallbacks
 * straight in, while Current first hands the table's keys to ServiceConfig and then reads each
 * value back by key. Both write through Slot, so a new text setting needs a member and a row, with
 * no change to either loop.
 */
#include "progress/ServiceIds.h"

#include <vector>

#include "platform/services/ServiceConfig.h"

namespace pebble {

namespace {

using Kind = ServiceConfig::Kind;

struct Field {
  const char* key;
  Kind kind;
  const char* fallback;
  std::string ServiceIds::*text;
  int index = -1;  // into achievementStreak
};

const Field kFields[] = {
    {"feed_dialog_url", Kind::ADDRESS, "https://www.facebook.com/dialog/feed", &ServiceIds::feedDialogUrl},
    {"facebook_app_id", Kind::ID, "pebbleton-share", &ServiceIds::facebookAppId},
    {"store_page_android", Kind::ADDRESS, "https://play.google.com/store/apps/details?id=com.pebbleton.game",
     &ServiceIds::storePageAndroid},
    {"store_page_ios", Kind::ADDRESS, "https://apps.apple.com/app/pebbleton-3d/id1000000000",
     &ServiceIds::storePageIos},
    {"picture_host", Kind::ADDRESS, "https://share.pebbleton.example", &ServiceIds::pictureHost},
    {"redirect_url", Kind::ADDRESS, "https://www.facebook.com", &ServiceIds::redirectUrl},
    {"achievement_streak_50", Kind::ID, "achievement_streak_50", nullptr, 0},
    {"achievement_streak_100", Kind::ID, "achievement_streak_100", nullptr, 1},
    {"achievement_streak_150", Kind::ID, "achievement_streak_150", nullptr, 2},
    {"achievement_streak_200", Kind::ID, "achievement_streak_200", nullptr, 3},
    {"achievement_completed_clover", Kind::ID, "achievement_completed_clover", &ServiceIds::achievementCompletedClover},
    {"achievement_share", Kind::ID, "achievement_share", &ServiceIds::achievementShare},
    {"leaderboard_completed_clovers", Kind::ID, "leaderboard_completed_clovers",
     &ServiceIds::leaderboardCompletedClovers},
};

// A null member pointer selects the streak array, so the achievement_streak_150 row, with index 2,
// lands in achievementStreak[2]. Such a row must carry an index from 0 to 3, since the default -1
// would reach outside the array.
std::string& Slot(ServiceIds& pIds, const Field& pField) {
  return pField.text ? pIds.*pField.text : pIds.achievementStreak[pField.index];
}

}  // namespace

ServiceIds ServiceIds::Defaults() {
  ServiceIds ids;
  for (const Field& f : kFields) Slot(ids, f) = f.fallback;
  return ids;
}

ServiceIds ServiceIds::Current() {
  // Every time, not once: a test may have handed over keys of its own since.
  std::vector<ServiceConfig::Key> keys;
  for (const Field& f : kFields) keys.push_back({f.key, f.kind, f.fallback});
  // Handed over before the settings are fetched, so the lookups below ask for keys already
  // declared.
  ServiceConfig::SetProgramKeys(std::move(keys));
  const ServiceConfig& config = ServiceConfig::Current();
  ServiceIds ids;
  for (const Field& f : kFields) Slot(ids, f) = config.Text(f.key);
  return ids;
}

}  // namespace pebble
