// Random input for minutes on end: taps on whatever button or leaf is up, taps anywhere, the back key and lost
// focus, with hints on and off. Whatever the order, the game never ends up frozen, paused or without controls
// behind no screen, and never shows both endings.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/CloverDrop.h"
#include "game/CloverTimer.h"
#include "platform/canvas/Clickable.h"
#include "support/GameFixture.h"

namespace pebble {
namespace {

class RandomInputTest : public test::GameFixture {
 protected:
  // What is wrong with the state right now, or "" when nothing is.
  std::string Fault() {
    CloverManager& m = M();
    bool screen = false;
    for (GameObject* c :
         {m.ui._MenuMainContainer, m.ui._UpgradesContainer, m.ui._PurchaseContainer, m.ui._PurchaseContainerSeperate,
          m.ui._SettingsContainer, m.ui._HighScoreContainer, m.ui._AboutContainer, m.ui._PauseContainer,
          m.ui._PostGameContainer, m.ui._PostGameSuccessContainer, m.ui._PauseQuitConfirmContainer}) {
      if (c && c->activeInHierarchy()) screen = true;
    }
    const bool hint = m.ui._TutorialParent && m.ui._TutorialParent->activeInHierarchy();
    const bool wheel = m._IsShowingStreakWheel;
    if (m._GameOver && m._GameComplete) return "lost and complete at once";
    if (m.ui._PostGameContainer->activeSelf() && m.ui._PostGameSuccessContainer->activeSelf())
      return "both result screens";
    if (m._Score < 0) return "a negative score";
    if (engine->clock().timeScale() > 0.0f && engine->clock().timeScale() < 1.0f && !wheel)
      return "slow motion without a wheel";
    if (m._IsPaused && !m._Timer->IsPaused && !m._GameOver) return "paused while the clock runs";
    // These last a moment in play (a count-in, a screen's fade); only a long spell is a fault.
    if (engine->clock().timeScale() == 0.0f && !hint && !wheel) return "slow:frozen without a hint";
    if (m._IsPaused && !screen && !hint) return "slow:paused behind no screen";
    if (m._GameStarted && !m._CanGiveGameInput && !screen && !hint && !wheel && !m._GameComplete && !m._GameEnded) {
      return "slow:no controls and no screen";
    }
    return "";
  }
};

TEST_F(RandomInputTest, NothingGetsStuck) {
  const struct {
    unsigned seed;
    int completed;
    bool hints;
  } cases[] = {{1, 0, true}, {2, 3, false}, {3, 8, true}, {4, 25, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    if (c.hints) {
      SettingsStore::Current().SetString("TUTORIAL_DATA", "0000000000");
      SettingsStore::Current().SetInt("WRONG_PAUSE", 1);
    }
    SetCompletedClovers(c.completed);
    std::mt19937 rng(c.seed);
    std::uniform_int_distribution<int> roll(0, 999);
    Boot();
    std::string fault;
    int spell = 0;
    for (int frame = 0; frame < 60 * 60 * 8; ++frame) {
      if (engine->QuitRequested()) {  // the player quit: start the program again
        engine.reset();
        Boot();
      }
      const int r = roll(rng);
      if (r < 40) {
        std::vector<GameObject*> live;
        engine->scene().ForEachComponent([&](Component& pComponent) {
          if (dynamic_cast<Clickable*>(&pComponent) && pComponent.gameObject().activeInHierarchy()) {
            live.push_back(&pComponent.gameObject());
          }
        });
        for (CloverDrop* leaf : M()._Drops) live.push_back(&leaf->gameObject());
        GameObject* target = live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng)];
        if (auto p = ScreenPointOf(*target)) headless->QueueTap(*p);
      } else if (r < 42) {
        headless->QueueKey(KeyCode::ESCAPE);
      } else if (r < 43) {
        headless->QueueFocusLoss();
      } else if (r < 48) {
        headless->QueueTap(
            {std::uniform_real_distribution<float>(0, 1080)(rng), std::uniform_real_distribution<float>(0, 1920)(rng)});
      }
      Step();
      const std::string now = Fault();
      spell = (!now.empty() && now == fault) ? spell + 1 : 0;
      fault = now;
      const bool slow = now.rfind("slow:", 0) == 0;
      ASSERT_LT(spell, slow ? 60 * 10 : 30) << now << " at frame " << frame;
      if (trace.size() > 100000) trace.clear();
    }
    engine.reset();
  }
}

}  // namespace
}  // namespace pebble
