// The local service's two screens: a panel of rows over everything, on a canvas of its own, closed by a tap anywhere
// or the back key.
#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/UiBuild.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/LocalGameService.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/Services.h"
#include "platform/time/Time.h"

namespace pebble {

namespace {

using namespace UiBuild;

constexpr int kSortingOrder = 1000;  // over every canvas of the game
constexpr int kRows = 9;
// The game's own screen look: the same dimmed backdrop and green panel, the panel the size of the progress screen's
// it opens over, so nothing of that screen shows round it.
constexpr Color kBackdrop{0.03f, 0.09f, 0.05f, 0.88f};
constexpr Color kPanel{0.09f, 0.2f, 0.11f, 1};
const Vector2 kPanelSize{960, 1560};
constexpr Color kTitle{1.0f, 0.95f, 0.7f, 1};
constexpr Color kRow{1, 1, 1, 1};
// Unlocked achievements read gold like the title, locked ones recede; both stay well readable on the panel.
constexpr Color kUnlocked{1.0f, 0.88f, 0.45f, 1};
constexpr Color kLocked{0.62f, 0.7f, 0.64f, 1};
constexpr Color kHint{0.86f, 0.93f, 0.86f, 1};

class ServiceScreen : public Clickable {
 public:
  void OnPointerClick() override { Close(); }
  // The panel springs in like the game's screens: from 0.9 of its size, eased out with a slight overshoot, in real
  // time.
  void OnEnable() override {
    _Elapsed = 0.0f;
    Grow();
  }
  void Update() override {
    if (Input::GetKeyDown(KeyCode::ESCAPE)) Close();
    if (_Elapsed < kAppearSeconds) {
      _Elapsed = std::min(kAppearSeconds, _Elapsed + Time::unscaledDeltaTime());
      Grow();
    }
  }
  void Close() {
    if (Trace::Enabled()) Trace::Event("screen").Str("container", "ServiceScreen").Bool("active", false).Emit();
    gameObject().SetActive(false);
  }
  Text* title = nullptr;
  std::vector<Text*> rows;
  GameObject* panel = nullptr;

 private:
  static constexpr float kAppearSeconds = 0.22f;
  void Grow() {
    if (!panel) return;
    // Ease out with overshoot: 1 + c3 (t - 1)^3 + c1 (t - 1)^2.
    constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
    const float u = _Elapsed / kAppearSeconds - 1.0f;
    const float k = 0.9f + 0.1f * (1.0f + c3 * u * u * u + c1 * u * u);
    panel->transform().SetLocalScale({k, k, 1.0f});
  }
  float _Elapsed = 0.0f;
};

WeakRef<ServiceScreen>& Shown() {
  static WeakRef<ServiceScreen> screen;
  return screen;
}

ServiceScreen& Build(Scene& pScene) {
  GameObject& root = pScene.CreateObject("ServiceScreen");
  root.AddComponent<RectTransform>();
  auto& canvas = root.AddComponent<Canvas>();
  canvas.referenceResolution = {1080, 1920};
  canvas.expand = true;
  canvas.sortingOrder = kSortingOrder;
  auto& screen = root.AddComponent<ServiceScreen>();
  GameObject& back = Ui(pScene, "ServiceScreenBackdrop", root, Stretch());
  back.AddComponent<Image>().color = kBackdrop;
  GameObject& panel = Ui(pScene, "ServiceScreenPanel", root, At(kMiddle, {0, 0}, kPanelSize));
  panel.AddComponent<Image>().color = kPanel;
  screen.panel = &panel;
  screen.title = &FittedText(Ui(pScene, "ServiceScreenTitle", panel, At(kTop, {0, -110}, {880, 140})), 84, kTitle);
  for (int i = 0; i < kRows; ++i) {
    GameObject& row =
        Ui(pScene, "ServiceScreenRow", panel, At(kTop, {0, -260 - 110 * static_cast<float>(i)}, {880, 100}));
    screen.rows.push_back(&FittedText(row, 52, kRow));
  }
  FittedText(Ui(pScene, "ServiceScreenHint", panel, At(kBottom, {0, 90}, {880, 90})), 44, kHint)
      .SetText("TAP TO CLOSE");
  return screen;
}

std::string Date(int64_t pSeconds) {
  const std::time_t t = static_cast<std::time_t>(pSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

// Achievement ids read as names: "achievement_streak_50" -> "STREAK 50".
std::string NameOf(const std::string& pId) {
  std::string name = pId.rfind("achievement_", 0) == 0 ? pId.substr(12) : pId;
  for (char& c : name) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

struct Row {
  std::string text;
  Color color = kRow;
};

void Show(const char* pKind, const std::string& pTitle, const std::vector<Row>& pRows) {
  if (!Engine::Exists()) return;
  ServiceScreen* screen = Shown().Get();
  if (!screen) {
    screen = &Build(Engine::Current().scene());
    Shown().Reset(screen);
  }
  screen->title->SetText(pTitle);
  for (size_t i = 0; i < screen->rows.size(); ++i) {
    screen->rows[i]->SetText(i < pRows.size() ? pRows[i].text : "");
    screen->rows[i]->color = i < pRows.size() ? pRows[i].color : kRow;
  }
  screen->gameObject().SetActive(true);
  if (Trace::Enabled())
    Trace::Event("screen").Str("container", std::string("ServiceScreen:") + pKind).Bool("active", true).Emit();
}

}  // namespace

namespace Leaderboard {

void ShowLeaderboardUI() {
  LocalGameService& service = LocalGameService::Current();
  const std::string& board = ServiceConfig::Current().leaderboardCompletedClovers;
  std::vector<Row> rows;
  if (!service.SignedIn()) {
    rows.push_back({"NOT SIGNED IN"});
  } else {
    const auto best = service.Best(board);
    rows.push_back({"BEST: " + (best ? std::to_string(*best) + " CLOVERS" : std::string("NO SCORE YET"))});
    const std::vector<LocalGameService::Score> recent = service.History(board, kRows - 2);
    rows.push_back({recent.empty() ? "RECENT: NONE YET" : "RECENT:"});
    for (const LocalGameService::Score& s : recent) {
      rows.push_back({Date(s.reportedAt) + "   " + std::to_string(s.value) + " CLOVERS"});
    }
  }
  Show("leaderboard", "COMPLETED CLOVERS", rows);
}

void ShowAchievementsUI() {
  LocalGameService& service = LocalGameService::Current();
  std::vector<Row> rows;
  if (!service.SignedIn()) {
    rows.push_back({"NOT SIGNED IN"});
  } else {
    // Every achievement the game knows, locked or not, then any other the database holds.
    const ServiceConfig& config = ServiceConfig::Current();
    std::vector<std::string> ids(std::begin(config.achievementStreak), std::end(config.achievementStreak));
    ids.push_back(config.achievementCompletedClover);
    ids.push_back(config.achievementShare);
    const std::vector<LocalGameService::Achievement> all = service.Achievements();
    for (const LocalGameService::Achievement& a : all) {
      if (std::find(ids.begin(), ids.end(), a.id) == ids.end()) ids.push_back(a.id);
    }
    for (const std::string& id : ids) {
      if (rows.size() == kRows) break;
      const auto found = std::find_if(all.begin(), all.end(), [&](const auto& a) { return a.id == id; });
      Row row{NameOf(id) + "   LOCKED", kLocked};
      if (found != all.end() && found->unlockedAt) {
        row = {NameOf(id) + "   " + Date(*found->unlockedAt), kUnlocked};
      } else if (found != all.end()) {
        row = {NameOf(id) + "   " + std::to_string(static_cast<int>(found->progress)) + "%"};
      }
      rows.push_back(row);
    }
  }
  Show("achievements", "ACHIEVEMENTS", rows);
}

bool IsShowingUI() {
  const ServiceScreen* screen = Shown().Get();
  return screen && screen->gameObject().activeSelf();
}

}  // namespace Leaderboard

}  // namespace pebble
