#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/FocusPlayer.h"
#include "app/KeyboardPlayer.h"
#include "game/CloverDrop.h"
#include "progress/SaveDataHandler.h"
#include "support/GameFixture.h"
#include "ui/FocusRing.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

using test::GameFixture;

// How a player without a pointer moves on and presses: the keyboard, or a controller.
struct Hands {
  const char* name;
  std::function<void(HeadlessBackend&)> next, previous, down, press, back, pause;
};
const Hands kKeyboard{"keyboard",
                      [](HeadlessBackend& h) { h.QueueKey(KeyCode::TAB); },
                      [](HeadlessBackend& h) { h.QueueKey(KeyCode::LEFT); },
                      [](HeadlessBackend& h) { h.QueueKey(KeyCode::DOWN); },
                      [](HeadlessBackend& h) { h.QueueKey(KeyCode::RETURN); },
                      [](HeadlessBackend& h) { h.QueueKey(KeyCode::ESCAPE); },
                      [](HeadlessBackend& h) { h.QueueKey(KeyCode::ESCAPE); }};
const Hands kController{"controller",
                        [](HeadlessBackend& h) { h.QueuePad(PadButton::RIGHT); },
                        [](HeadlessBackend& h) { h.QueuePad(PadButton::LEFT); },
                        [](HeadlessBackend& h) { h.QueuePad(PadButton::DOWN); },
                        [](HeadlessBackend& h) { h.QueuePad(PadButton::A); },
                        [](HeadlessBackend& h) { h.QueuePad(PadButton::B); },
                        [](HeadlessBackend& h) { h.QueuePad(PadButton::START); }};

class FocusPlayerTest : public GameFixture {
 protected:
  void BootWithKeys() {
    Boot([this](Engine& pEngine) {
      focus.OnInput(pEngine);
      KeyboardPlayer::OnInput(pEngine);
    });
  }
  void Do(const std::function<void(HeadlessBackend&)>& pAction) {
    pAction(*headless);
    Step();
  }
  std::vector<FocusTarget> Targets() { return FocusPlayer::Targets(*engine, &M()); }
  // Moves the focus on until it is on pObject; false when a whole round never reaches it.
  bool FocusOn(const Hands& pHands, const GameObject& pObject) {
    const size_t round = Targets().size() + 1;
    for (size_t i = 0; i <= round; ++i) {
      if (focus.focused() == &pObject) return true;
      Do(pHands.next);
    }
    return focus.focused() == &pObject;
  }
  void Choose(const Hands& pHands, ObjectButton* pButton) {
    ASSERT_NE(pButton, nullptr);
    ASSERT_TRUE(FocusOn(pHands, pButton->gameObject())) << pHands.name << ": " << pButton->gameObject().name();
    Do(pHands.press);
    Step();
  }
  FocusRing* Ring() { return FocusRing::Find(engine->scene()); }
  bool Shown(const GameObject* pContainer) const { return pContainer && pContainer->activeInHierarchy(); }

  // Goes once round every button of the screen that is up: each takes the ring in reading order, the ring lies
  // round it (clear of its label) and on the screen, and the round ends where it began.
  void WalkRound(const Hands& pHands, const char* pScreen) {
    const std::vector<FocusTarget> targets = Targets();
    ASSERT_FALSE(targets.empty()) << pScreen;
    ASSERT_TRUE(FocusOn(pHands, *targets.front().object)) << pScreen;
    const Vector2 screen = headless->ScreenSize();
    for (size_t i = 0; i <= targets.size(); ++i) {
      ASSERT_EQ(focus.focused(), targets[i % targets.size()].object) << pScreen << " step " << i;
      Step(12);  // the ring's glide
      // Where the button is now: a panel may still be sliding in.
      const std::vector<FocusTarget> now = Targets();
      const auto at =
          std::find_if(now.begin(), now.end(), [&](const FocusTarget& n) { return n.object == focus.focused(); });
      ASSERT_NE(at, now.end());
      const FocusTarget& t = *at;
      const Rect& ring = Ring()->outer();
      EXPECT_TRUE(Ring()->showing());
      EXPECT_GE(ring.x, 0.0f);
      EXPECT_GE(ring.y, 0.0f);
      EXPECT_LE(ring.xMax(), screen.x + 0.01f);
      EXPECT_LE(ring.yMax(), screen.y + 0.01f);
      if (t.rect.width < screen.x * 0.9f) {
        EXPECT_LT(ring.x, t.rect.x) << t.object->name();
        EXPECT_GT(ring.xMax(), t.rect.xMax()) << t.object->name();
        EXPECT_LT(ring.y, t.rect.y) << t.object->name();
        EXPECT_GT(ring.yMax(), t.rect.yMax()) << t.object->name();
      }
      if (i < targets.size()) Do(pHands.next);
    }
  }

  FocusPlayer focus;
};

TEST(FocusOrderTest, ReadingOrderGroupsRowsAndUpDownKeepTheColumn) {
  // Screen pixels, y up: a title row, a row of three whose middles differ a little, and a wide button below.
  std::vector<FocusTarget> targets = {
      {nullptr, Rect(400, 100, 300, 80), {}, 0},   // 0: bottom, wide
      {nullptr, Rect(700, 500, 100, 100), {}, 0},  // 1: middle row, right
      {nullptr, Rect(100, 510, 100, 100), {}, 0},  // 2: middle row, left, a little higher
      {nullptr, Rect(400, 490, 100, 100), {}, 0},  // 3: middle row, centre, a little lower
      {nullptr, Rect(900, 900, 100, 100), {}, 0},  // 4: top row, right
      {nullptr, Rect(50, 880, 100, 100), {}, 0},   // 5: top row, left, lower than 4 but within its height
  };
  for (size_t i = 0; i < targets.size(); ++i) targets[i].tap = Vector2(static_cast<float>(i), 0);
  SortInReadingOrder(targets);
  std::vector<int> order, rows;
  for (const FocusTarget& t : targets) {
    order.push_back(static_cast<int>(t.tap.x));
    rows.push_back(t.row);
  }
  EXPECT_EQ(order, (std::vector<int>{5, 4, 2, 3, 1, 0}));
  EXPECT_EQ(rows, (std::vector<int>{0, 0, 1, 1, 1, 2}));

  struct Case {
    size_t from;
    FocusMove move;
    size_t to;
  };
  const Case cases[] = {
      {0, FocusMove::NEXT, 1}, {5, FocusMove::NEXT, 0}, {0, FocusMove::PREVIOUS, 5},
      {1, FocusMove::DOWN, 4}, {0, FocusMove::DOWN, 2}, {3, FocusMove::DOWN, 5},
      {5, FocusMove::DOWN, 1}, {5, FocusMove::UP, 3},   {0, FocusMove::UP, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveFocus(targets, c.from, c.move), c.to) << c.from << " " << static_cast<int>(c.move);
  }

  // Under a centred button, two halves a fraction of a pixel apart from it: down goes to the left one, as it reads.
  std::vector<FocusTarget> halves = {{nullptr, Rect(100, 300, 200, 80), {}, 0},
                                     {nullptr, Rect(50, 200, 150, 80), {}, 0},
                                     {nullptr, Rect(199.5f, 200, 150, 80), {}, 0}};
  SortInReadingOrder(halves);
  EXPECT_EQ(MoveFocus(halves, 0, FocusMove::DOWN), 1u);
}

// No key, no ring: a pointer player's scene stays as it was built. A tap hides a ring the keys brought up.
TEST_F(FocusPlayerTest, TheRingComesWithTheFirstKeyAndGoesWithATap) {
  BootWithKeys();
  StepSeconds(1);
  EXPECT_EQ(Ring(), nullptr);
  EXPECT_EQ(focus.focused(), nullptr);
  const std::vector<FocusTarget> targets = Targets();
  ASSERT_GE(targets.size(), 2u);
  Do(kKeyboard.press);  // the first key only shows the ring where the focus starts, at the top
  EXPECT_EQ(focus.focused(), targets[0].object);
  ASSERT_NE(Ring(), nullptr);
  EXPECT_TRUE(Ring()->showing());
  EXPECT_EQ(Count("button"), 0);
  Do(kKeyboard.next);
  EXPECT_EQ(focus.focused(), targets[1].object);
  headless->Hold(KeyCode::SHIFT, true);  // Shift-Tab goes back
  Do(kKeyboard.next);
  headless->Hold(KeyCode::SHIFT, false);
  EXPECT_EQ(focus.focused(), targets[0].object);
  Tap(M().ui._MenuMainSettingsButton->gameObject());
  Step();
  EXPECT_FALSE(Ring()->showing());
  EXPECT_EQ(focus.focused(), nullptr);
  EXPECT_TRUE(Shown(M().ui._SettingsContainer));
}

// Every screen of the menus, walked from the keyboard alone: each button in turn, then back where it came from.
TEST_F(FocusPlayerTest, AKeyboardOnlyWalkThroughEveryScreenAndBack) {
  BootWithKeys();
  CloverManager& m = M();
  Do(kKeyboard.next);
  WalkRound(kKeyboard, "menu");
  struct Screen {
    ObjectButton* button;
    GameObject* container;
  };
  for (const Screen& s : {Screen{m.ui._MenuMainSettingsButton, m.ui._SettingsContainer},
                          Screen{m.ui._MenuMainUpgradesButton, m.ui._UpgradesContainer},
                          Screen{m.ui._MenuMainHighScoreButton, m.ui._HighScoreContainer},
                          Screen{m.ui._MenuMainRateButton, m.ui._AboutContainer}}) {
    Choose(kKeyboard, s.button);
    ASSERT_TRUE(Shown(s.container)) << s.container->name();
    StepSeconds(0.5);
    WalkRound(kKeyboard, s.container->name().c_str());
    Do(kKeyboard.back);
    EXPECT_TRUE(Shown(m.ui._MenuMainContainer)) << s.container->name();
    EXPECT_FALSE(Shown(s.container));
  }
  // In a game: the pause screen, its settings, the quit question, each left the way it came.
  Choose(kKeyboard, m.ui._MenuMainStartButton);
  ASSERT_TRUE(RunUntil([&] { return m._CanGiveAnswer; }, 600));
  Choose(kKeyboard, m._PauseButton);
  ASSERT_TRUE(Shown(m.ui._PauseContainer));
  WalkRound(kKeyboard, "pause");
  Choose(kKeyboard, m.ui._PauseSettingsButton);
  ASSERT_TRUE(Shown(m.ui._SettingsContainer));
  Do(kKeyboard.back);
  ASSERT_TRUE(Shown(m.ui._PauseContainer));
  Choose(kKeyboard, m.ui._PauseQuitButton);
  ASSERT_TRUE(Shown(m.ui._PauseQuitConfirmContainer));
  WalkRound(kKeyboard, "quit question");
  Choose(kKeyboard, m.ui._PauseQuitConfirmNo);
  ASSERT_TRUE(Shown(m.ui._PauseContainer));
  Do(kKeyboard.back);
  EXPECT_FALSE(m._IsPaused);
  EXPECT_EQ(Count("click", "\"via\":\"ui\""), Count("button"));  // every press was an ordinary tap on a button
}

// A whole game without a pointer: each answer is the matching leaf (or GO) chosen with the focus and pressed, the
// pause button's way in and out, and on the success screen play again.
class FocusGameTest : public FocusPlayerTest, public ::testing::WithParamInterface<const Hands*> {};

TEST_P(FocusGameTest, AGameIsPlayedWithoutAPointer) {
  const Hands& hands = *GetParam();
  BootWithKeys();
  CloverManager& m = M();
  Do(hands.next);
  Choose(hands, m.ui._MenuMainStartButton);
  int answered = 0;
  bool paused = false;
  for (int guard = 0; guard < 60 * 240 && !Shown(m.ui._PostGameSuccessContainer) && !Shown(m.ui._PostGameContainer);
       ++guard) {
    if (!m._CanGiveAnswer || m._GameComplete) {
      Step();
      continue;
    }
    if (!paused && answered == 3) {  // once a game, pause and resume
      Do(hands.pause);
      ASSERT_TRUE(m._IsPaused) << hands.name;
      Do(hands.pause);
      ASSERT_FALSE(m._IsPaused) << hands.name;
      paused = true;
      continue;
    }
    const GameObject* answer = &m._GoCollider->gameObject();
    for (CloverDrop* leaf : m._Drops) {
      if (leaf->gameObject().activeInHierarchy() && leaf->ID == m._CenterDrop->ID) answer = &leaf->gameObject();
    }
    ASSERT_TRUE(FocusOn(hands, *answer)) << hands.name << " turn " << answered;
    Do(hands.press);
    ++answered;
    ASSERT_TRUE(RunUntil([&] { return !m._CanGiveAnswer || m._GameComplete; }, 30))
        << hands.name << " turn " << answered;
  }
  ASSERT_TRUE(Shown(m.ui._PostGameSuccessContainer)) << hands.name;
  EXPECT_EQ(Count("answer", "\"correct\":true"), 10);
  EXPECT_EQ(Count("answer", "\"correct\":false"), 0);
  EXPECT_TRUE(paused);
  StepSeconds(1);
  Choose(hands, m.ui._PostGameSuccesPlayAgainButton);
  EXPECT_EQ(Count("reload"), 1);
}

INSTANTIATE_TEST_SUITE_P(Hands, FocusGameTest, ::testing::Values(&kKeyboard, &kController),
                         [](const auto& pInfo) { return std::string(pInfo.param->name); });

// The controller's own ways: B is back, the stick moves the focus once, then again only after a pause.
TEST_F(FocusPlayerTest, TheControllersStickRepeatsAfterAPauseAndBIsBack) {
  BootWithKeys();
  CloverManager& m = M();
  Do(kController.next);
  const std::vector<FocusTarget> targets = Targets();
  ASSERT_GE(targets.size(), 4u);
  ASSERT_EQ(focus.focused(), targets[0].object);
  headless->SetStick({0.3f, 0.0f});  // within the dead zone
  StepSeconds(1);
  EXPECT_EQ(focus.focused(), targets[0].object);
  headless->SetStick({0.9f, -0.2f});
  Step();
  EXPECT_EQ(focus.focused(), targets[1].object);
  StepSeconds(FocusPlayer::kRepeatDelay - 0.1);
  EXPECT_EQ(focus.focused(), targets[1].object);
  StepSeconds(0.1 + FocusPlayer::kRepeatInterval + 0.02);
  EXPECT_EQ(focus.focused(), targets[3].object);
  headless->SetStick({0, 0});
  Step();
  Choose(kController, m.ui._MenuMainSettingsButton);
  ASSERT_TRUE(Shown(m.ui._SettingsContainer));
  Do(kController.back);
  EXPECT_TRUE(Shown(m.ui._MenuMainContainer));
  EXPECT_FALSE(Shown(m.ui._SettingsContainer));
}

// Held down, Enter or A holds its tap as a finger would: a volume button repeats until the key lets go.
TEST_F(FocusPlayerTest, AHeldPressRepeatsAVolumeButtonAsAHeldFingerDoes) {
  BootWithKeys();
  CloverManager& m = M();
  Do(kKeyboard.press);
  Choose(kKeyboard, m.ui._MenuMainSettingsButton);
  StepSeconds(0.5);  // the panel at rest: a button sliding away from a held tap stops repeating, under a finger too
  ASSERT_TRUE(FocusOn(kKeyboard, m.ui._SettingsVolumeDown->gameObject()));
  SaveDataHandler::Data->VolumeBackground = 100;
  struct Case {
    const char* name;
    std::function<void(bool)> hold;
    std::function<void(HeadlessBackend&)> press;
  };
  const Case cases[] = {
      {"Enter", [this](bool pOn) { headless->Hold(KeyCode::RETURN, pOn); }, kKeyboard.press},
      {"A", [this](bool pOn) { headless->Hold(PadButton::A, pOn); }, kController.press},
  };
  for (const Case& c : cases) {
    const int before = SaveDataHandler::Data->VolumeBackground;
    c.hold(true);
    Do(c.press);
    StepSeconds(1);
    c.hold(false);
    Step();
    const int stopped = SaveDataHandler::Data->VolumeBackground;
    EXPECT_GE(before - stopped, 6) << c.name;
    StepSeconds(1);
    EXPECT_EQ(SaveDataHandler::Data->VolumeBackground, stopped) << c.name << ": let go, it stops";
  }
  const int before = SaveDataHandler::Data->VolumeBackground;
  Do(kKeyboard.press);  // a press let go at once is one step
  StepSeconds(1);
  EXPECT_EQ(SaveDataHandler::Data->VolumeBackground, before - 1);
}

}  // namespace
}  // namespace pebble
