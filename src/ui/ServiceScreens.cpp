/*
 * Fills a fixed set of scene-built rows from the leaderboard service and shows them on one shared
 * panel. Each Show method reads the service afresh, writes as many rows as it has data for, hides
 * the spare ones and the other list's rows, then calls Open to set the title and activate the
 * object. Entries beyond the number of rows are not shown. Signed out, both lists stay hidden and
 * the note says so.
 */
#include "ui/ServiceScreens.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "platform/Engine.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Services.h"
#include "progress/ServiceIds.h"

namespace pebble {

namespace {

constexpr Color kInk{1, 1, 1, 1};
constexpr Color kGold{1.0f, 0.84f, 0.35f, 1};
constexpr Color kLocked{0.62f, 0.7f, 0.64f, 1};
constexpr Color kBarGreen{0.45f, 0.85f, 0.35f, 1};
// A locked achievement's picture is a shadow of the won one's; one under way shows it a little brighter.
constexpr Color kIconLocked{0.35f, 0.42f, 0.38f, 0.8f};
constexpr Color kIconUnderWay{0.75f, 0.78f, 0.72f, 1};
constexpr Color kIconWon{1, 1, 1, 1};
// The first three places wear medals.
constexpr Color kMedals[3] = {{0.95f, 0.75f, 0.2f, 1}, {0.75f, 0.78f, 0.8f, 1}, {0.8f, 0.5f, 0.28f, 1}};
constexpr Color kPlace{0.24f, 0.6f, 0.3f, 1};

struct Known {
  std::string id;
  // Null for an achievement outside the game's own list; the row then takes its text from NameOf.
  const char* name;
  const char* about;
};

// The order here is the order of the rows on screen. The ids come from the current ServiceIds, so
// the list is built again at each call.
std::vector<Known> KnownAchievements() {
  const ServiceIds c = ServiceIds::Current();
  return {{c.achievementStreak[0], "50 IN A ROW", "Match 50 pictures in a row"},
          {c.achievementStreak[1], "100 IN A ROW", "Match 100 pictures in a row"},
          {c.achievementStreak[2], "150 IN A ROW", "Match 150 pictures in a row"},
          {c.achievementStreak[3], "200 IN A ROW", "Match 200 pictures in a row"},
          {c.achievementCompletedClover, "IN BLOOM", "Complete a clover"},
          {c.achievementShare, "PROUD GARDENER", "Share a completed clover"}};
}

// An id the game does not know reads as a name: "achievement_night_owl" -> "NIGHT OWL".
std::string NameOf(const std::string& pId) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // prefix is 12 characters long.
  std::string name = pId.rfind("achievement_", 0) == 0 ? pId.substr(12) : pId;
  // toupper is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : name) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Calls SetActive only when the state really changes, and ignores a row the scene left null.
void SetRow(GameObject* pRow, bool pShown) {
  if (pRow && pRow->activeSelf() != pShown) pRow->SetActive(pShown);
}

}  // namespace

std::string ServiceScreen::ShortDate(int64_t pSeconds, int64_t pReference) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto local = [](int64_t pAt) {
    const std::time_t t = static_cast<std::time_t>(pAt);
    std::tm tm{};
    // Writes into the caller's own tm, so the two conversions below do not share a static buffer.
    localtime_r(&t, &tm);
    return tm;
  };
  const std::tm at = local(pSeconds), reference = local(pReference);
  std::string text = std::to_string(at.tm_mday) + " " + kMonths[at.tm_mon];
  // tm_year counts from 1900, so 125 reads as 2025.
  if (at.tm_year != reference.tm_year) text += " " + std::to_string(at.tm_year + 1900);
  return text;
}

void ServiceScreen::ShowAchievements() {
  if (_Note) _Note->SetText(Leaderboard::IsSignedIn() ? "" : "NOT SIGNED IN");
  std::vector<Leaderboard::Achievement> held;
  if (Leaderboard::IsSignedIn()) held = Leaderboard::Achievements();
  // Every achievement the game knows, won or not, then any other the service holds.
  std::vector<Known> shown = KnownAchievements();
  for (const Leaderboard::Achievement& a : held) {
    if (std::none_of(shown.begin(), shown.end(), [&](const Known& k) { return k.id == a.id; })) {
      shown.push_back({a.id, nullptr, ""});
    }
  }
  // The latest unlock is the reference for every date: if it falls in 2026, one from December 2025
  // shows its year and one from 2026 does not. With nothing unlocked it stays 0 and is not used
  // for a date.
  int64_t newest = 0;
  for (const Leaderboard::Achievement& a : held) newest = std::max(newest, a.unlockedAt.value_or(0));
  const bool signedIn = Leaderboard::IsSignedIn();
  for (size_t i = 0; i < _AchievementRows.size(); ++i) {
    const AchievementRow& row = _AchievementRows[i];
    SetRow(row.row, signedIn && i < shown.size());
    if (!signedIn || i >= shown.size()) continue;
    const Known& k = shown[i];
    const auto found = std::find_if(held.begin(), held.end(), [&](const auto& a) { return a.id == k.id; });
    const double progress = found != held.end() ? std::clamp(found->progress, 0.0, 100.0) : 0.0;
    // Only the unlock time makes an achievement won; progress of 100 without one still reads as
    // "100%" in the under-way colours.
    const bool won = found != held.end() && found->unlockedAt.has_value();
    if (row.name) row.name->SetText(k.name ? k.name : NameOf(k.id));
    if (row.about) row.about->SetText(k.about);
    if (row.state) {
      // The cast drops the fraction: 99.9 reads as "99%", and 0.4 reads as "0%" rather than
      // "LOCKED".
      row.state->SetText(won              ? ShortDate(*found->unlockedAt, newest)
                         : progress > 0.0 ? std::to_string(static_cast<int>(progress)) + "%"
                                          : "LOCKED");
      row.state->color = won ? kGold : progress > 0.0 ? kInk : kLocked;
    }
    if (row.icon) row.icon->color = won ? kIconWon : progress > 0.0 ? kIconUnderWay : kIconLocked;
    if (row.bar) {
      row.bar->SetFillAmount(won ? 1.0f : static_cast<float>(progress / 100.0));
      row.bar->color = won ? kGold : kBarGreen;
    }
  }
  // Both lists share the panel, so rows left from an earlier leaderboard must go.
  for (const BoardRow& row : _BoardRows) SetRow(row.row, false);
  Open("achievements", "ACHIEVEMENTS");
}

void ServiceScreen::ShowLeaderboard() {
  const std::string board = ServiceIds::Current().leaderboardCompletedClovers;
  std::vector<Leaderboard::Score> ranked;
  if (!Leaderboard::IsSignedIn()) {
    if (_Note) _Note->SetText("NOT SIGNED IN");
  } else {
    const auto best = Leaderboard::BestScore(board);
    if (_Note) _Note->SetText("BEST: " + (best ? std::to_string(*best) + " CLOVERS" : std::string("NO SCORE YET")));
    ranked = Leaderboard::Scores(board, 100);
  }
  int64_t newest = 0;
  for (const Leaderboard::Score& s : ranked) newest = std::max(newest, s.reportedAt);
  // Highest first; of equal scores the one reached first ranks higher (the list comes newest first).
  std::reverse(ranked.begin(), ranked.end());
  // The sort must be stable to keep the reversed, oldest-first order among equals: new 5, 7, old 5
  // is reversed to old 5, 7, new 5 and sorted to 7, old 5, new 5.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.value > b.value; });
  for (size_t i = 0; i < _BoardRows.size(); ++i) {
    const BoardRow& row = _BoardRows[i];
    SetRow(row.row, i < ranked.size());
    if (i >= ranked.size()) continue;
    if (row.rank) row.rank->SetText(std::to_string(i + 1));
    // The bound matches the size of kMedals; from the fourth row on, the badge takes the plain
    // colour.
    if (row.badge) row.badge->color = i < 3 ? kMedals[i] : kPlace;
    if (row.value)
      row.value->SetText(std::to_string(ranked[i].value) + (ranked[i].value == 1 ? " CLOVER" : " CLOVERS"));
    if (row.date) row.date->SetText(ShortDate(ranked[i].reportedAt, newest));
  }
  for (const AchievementRow& row : _AchievementRows) SetRow(row.row, false);
  Open("leaderboard", "COMPLETED CLOVERS");
}

// Both Show methods call this last, so the rows are already filled when the object becomes active.
void ServiceScreen::Open(const char* pKind, const std::string& pTitle) {
  if (_Title) _Title->SetText(pTitle);
  if (_Hint) _Hint->SetText("TAP TO CLOSE");
  gameObject().SetActive(true);
  if (Trace::Enabled()) {
    Trace::Event("screen").Str("container", std::string("ServiceScreen:") + pKind).Bool("active", true).Emit();
  }
}

// Tells the object's own active flag, whatever the state of its parents.
bool ServiceScreen::IsShowing() const { return gameObject().activeSelf(); }

void ServiceScreen::Close() {
  if (Trace::Enabled()) Trace::Event("screen").Str("container", "ServiceScreen").Bool("active", false).Emit();
  gameObject().SetActive(false);
}

void ServiceScreen::Update() {
  if (engine().input().GetKeyDown(KeyCode::ESCAPE)) Close();
}

}  // namespace pebble
