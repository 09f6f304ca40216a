#include "platform/services/ServiceConfig.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace pebble {

namespace {

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxFileBytes = 64 * 1024;

std::string Trim(const std::string& pText) {
  const size_t first = pText.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = pText.find_last_not_of(" \t\r");
  return pText.substr(first, last - first + 1);
}

bool IsWebAddress(const std::string& pValue) {
  if (pValue.rfind("https://", 0) != 0 && pValue.rfind("http://", 0) != 0) return false;
  // Addresses go to the browser as one argument; control characters and spaces have no place in one.
  for (unsigned char c : pValue) {
    if (c <= 32 || c == 127) return false;
  }
  return true;
}

bool IsId(const std::string& pValue) {
  if (pValue.empty() || pValue.size() > 128) return false;
  for (unsigned char c : pValue) {
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
  }
  return true;
}

struct Cache {
  std::filesystem::path path;
  bool loaded = false;
  ServiceConfig config;
};
Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

bool ServiceConfig::Parse(const std::string& pText, ServiceConfig& pConfig, std::string& pError) {
  ServiceConfig c;
  enum class Kind { ADDRESS, ID, SWITCH };
  struct Field {
    std::string* text;
    bool* flag;
    Kind kind;
  };
  const std::map<std::string, Field> fields = {
      {"feed_dialog_url", {&c.feedDialogUrl, nullptr, Kind::ADDRESS}},
      {"facebook_app_id", {&c.facebookAppId, nullptr, Kind::ID}},
      {"store_page_android", {&c.storePageAndroid, nullptr, Kind::ADDRESS}},
      {"store_page_ios", {&c.storePageIos, nullptr, Kind::ADDRESS}},
      {"picture_host", {&c.pictureHost, nullptr, Kind::ADDRESS}},
      {"redirect_url", {&c.redirectUrl, nullptr, Kind::ADDRESS}},
      {"achievement_streak_50", {&c.achievementStreak[0], nullptr, Kind::ID}},
      {"achievement_streak_100", {&c.achievementStreak[1], nullptr, Kind::ID}},
      {"achievement_streak_150", {&c.achievementStreak[2], nullptr, Kind::ID}},
      {"achievement_streak_200", {&c.achievementStreak[3], nullptr, Kind::ID}},
      {"achievement_completed_clover", {&c.achievementCompletedClover, nullptr, Kind::ID}},
      {"achievement_share", {&c.achievementShare, nullptr, Kind::ID}},
      {"leaderboard_completed_clovers", {&c.leaderboardCompletedClovers, nullptr, Kind::ID}},
      {"analytics", {nullptr, &c.analytics, Kind::SWITCH}},
  };
  std::istringstream in(pText);
  std::string line;
  int number = 0;
  const auto fail = [&](const std::string& pWhy) {
    pError = "line " + std::to_string(number) + ": " + pWhy;
    pConfig = ServiceConfig();
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const size_t eq = trimmed.find('=');
    if (eq == std::string::npos) return fail("expected key = value");
    const std::string key = Trim(trimmed.substr(0, eq));
    const std::string value = Trim(trimmed.substr(eq + 1));
    const auto it = fields.find(key);
    if (it == fields.end()) return fail("unknown key \"" + key + "\"");
    const Field& f = it->second;
    switch (f.kind) {
      case Kind::ADDRESS:
        if (!IsWebAddress(value)) return fail(key + " must be an http or https address without spaces");
        *f.text = value;
        break;
      case Kind::ID:
        if (!IsId(value)) return fail(key + " must be letters, digits, '_', '-' or '.'");
        *f.text = value;
        break;
      case Kind::SWITCH:
        if (value != "on" && value != "off") return fail(key + " must be on or off");
        *f.flag = value == "on";
        break;
    }
  }
  pConfig = c;
  return true;
}

const ServiceConfig& ServiceConfig::Current() {
  Cache& cache = TheCache();
  const std::filesystem::path path = DataFolder::Path(FileName);
  if (cache.loaded && cache.path == path) return cache.config;
  cache.loaded = true;
  cache.path = path;
  cache.config = ServiceConfig();
  std::error_code ec;
  // Only a missing name means the defaults; anything else there (a dangling link included) is read or refused.
  if (path.empty() || std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
    return cache.config;
  }
  // The record's bounded opener: a pipe or a device left under this name is refused at once, never waited on.
  std::string why;
  const std::optional<std::vector<std::byte>> bytes = ReadWholeFile(path, &why, kMaxFileBytes);
  if (!bytes) {
    Log::Error(why + "; using the default service settings");
    return cache.config;
  }
  const std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  std::string error;
  if (!Parse(text, cache.config, error)) {
    Log::Error("Service settings " + path.string() + ", " + error + "; using the defaults");
  }
  return cache.config;
}

void ServiceConfig::Forget() { TheCache() = Cache(); }

}  // namespace pebble
