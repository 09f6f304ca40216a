// Every button a player can reach is a fingertip wide at every screen shape, and the growing that takes on a small
// screen leaves each one apart from the others, on its screen and on its panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/CloverTimer.h"
#include "game/SettingsKeys.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Notices.h"
#include "platform/scene/Scene.h"
#include "platform/storage/SettingsStore.h"
#include "support/GameFixture.h"
#include "ui/FingertipSize.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

class ButtonSizeTest : public test::GameFixture {
 public:
  // A notice left by an earlier test in the same program would lie over a screen's top row.
  ButtonSizeTest() { Notices::Reset(); }
  ~ButtonSizeTest() override { Notices::Reset(); }
  void Press(ObjectButton* pButton) {
    ASSERT_NE(pButton, nullptr);
    Tap(pButton->gameObject());
    StepSeconds(0.4);  // the next screen has slid into its place
  }
  void Back() {
    headless->QueueKey(KeyCode::ESCAPE);
    StepSeconds(0.4);
  }
  // Every screen a player can reach, each checked at every shape.
  void WalkEveryScreen();

  // What the player sees now, at each shape: every shown thing that takes taps.
  void CheckEveryShape(const std::string& pWhere, size_t pAtLeast = 1) {
    SCOPED_TRACE(pWhere);
    const Vector2 before = headless->ScreenSize();
    for (Vector2 shape : {Vector2(360, 800), Vector2(390, 844), Vector2(540, 960), Vector2(1080, 1920),
                          Vector2(800, 600), Vector2(1920, 1080)}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(shape.x)) + "x" + std::to_string(static_cast<int>(shape.y)));
      headless->SetScreenSize(shape);
      Step(2);
      Check(shape, pAtLeast);
    }
    headless->SetScreenSize(before);
    Step(2);
  }

 private:
  void Check(Vector2 pShape, size_t pAtLeast) {
    std::vector<std::pair<Rect, const Clickable*>> buttons;
    engine->scene().ForEachComponent([&](const Component& pComponent) {
      const auto* clickable = dynamic_cast<const Clickable*>(&pComponent);
      const auto* rect = pComponent.gameObject().GetComponent<RectTransform>();
      if (clickable && rect && clickable->enabled() && pComponent.gameObject().activeInHierarchy()) {
        buttons.emplace_back(rect->GetScreenRect(), clickable);
      }
    });
    ASSERT_GE(buttons.size(), pAtLeast);
    for (size_t i = 0; i < buttons.size(); ++i) {
      const auto& [r, button] = buttons[i];
      const std::string name = button->gameObject().name();
      EXPECT_GE(std::min(r.width, r.height), FingertipSize::kMinimumPixels - 0.01f) << name;
      EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= pShape.x + 0.5f && r.yMax() <= pShape.y + 0.5f) << name;
      // A hint's panel over the pause button takes its taps while it is up; nothing else may take them.
      const Clickable* target = FindClickTarget(*engine, {r.x + 0.5f * r.width, r.y + 0.5f * r.height});
      if (!target) continue;
      EXPECT_EQ(target, button) << name;
      // Its panel: the nearest opaque picture under it that does not fill the screen.
      for (const GameObject* o = button->gameObject().parent(); o; o = o->parent()) {
        const Image* image = o->GetComponent<Image>();
        const RectTransform* rect = o->GetComponent<RectTransform>();
        if (!image || !rect || !image->enabled() || image->color.a < 0.9f) continue;
        const Rect p = rect->GetScreenRect();
        if (p.width >= pShape.x - 0.5f && p.height >= pShape.y - 0.5f) continue;
        EXPECT_TRUE(r.x >= p.x - 0.5f && r.y >= p.y - 0.5f && r.xMax() <= p.xMax() + 0.5f &&
                    r.yMax() <= p.yMax() + 0.5f)
            << name << " reaches out of " << o->name();
        break;
      }
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const Rect& o = buttons[j].first;
        const bool apart = r.xMax() <= o.x || o.xMax() <= r.x || r.yMax() <= o.y || o.yMax() <= r.y;
        EXPECT_TRUE(apart) << name << " / " << buttons[j].second->gameObject().name();
      }
    }
  }
};

TEST_F(ButtonSizeTest, EveryReachableButtonIsAFingertipWideAtEveryShape) { WalkEveryScreen(); }

// With large text every button is a quarter larger, and every screen still holds its buttons apart on its panel.
TEST_F(ButtonSizeTest, WithLargeTextEveryButtonIsStillOnItsScreenAndApart) {
  SettingsStore::Current().SetInt(SettingsKey::kTextSize, 1);
  WalkEveryScreen();
}

// The row grows the screen the player is reading at once, a quarter both ways (one of a pair side by side only in
// height), and the next start keeps it.
TEST_F(ButtonSizeTest, TheTextSizeRowGrowsEveryButtonAtOnce) {
  Boot();
  headless->SetScreenSize({720, 1600});  // 360 x 800's shape, where no button needs a fingertip's growing
  StepSeconds(0.5);
  CloverManager& m = M();
  const auto size = [](const ObjectButton* pButton) {
    return pButton->gameObject().GetComponent<RectTransform>()->GetScreenRect().size();
  };
  const std::vector<ObjectButton*> menu = {m.ui._MenuMainQuitButton, m.ui._MenuMainSettingsButton};
  std::vector<Vector2> before;
  before.reserve(menu.size());
  for (const ObjectButton* b : menu) before.push_back(size(b));
  Press(m.ui._MenuMainSettingsButton);
  const std::vector<ObjectButton*> settings = {m.ui._SettingsTextSizeButton, m.ui._SettingsVolumeUp,
                                               m.ui._BackButtons.front()};
  for (const ObjectButton* b : settings) before.push_back(size(b));
  EXPECT_EQ(m.ui._SettingsTextSizeDisplay->text(), "TEXT SIZE NORMAL");
  Press(m.ui._SettingsTextSizeButton);
  EXPECT_EQ(m.ui._SettingsTextSizeDisplay->text(), "TEXT SIZE LARGE");
  for (size_t i = 0; i < settings.size(); ++i) {
    SCOPED_TRACE(settings[i]->gameObject().name());
    EXPECT_NEAR(size(settings[i]).x, 1.25f * before[menu.size() + i].x, 0.5f);
    EXPECT_NEAR(size(settings[i]).y, 1.25f * before[menu.size() + i].y, 0.5f);
  }
  Back();
  EXPECT_NEAR(size(menu[0]).x, 1.25f * before[0].x, 0.5f);
  EXPECT_NEAR(size(menu[0]).y, 1.25f * before[0].y, 0.5f);
  EXPECT_NEAR(size(menu[1]).x, before[1].x, 0.5f);
  EXPECT_NEAR(size(menu[1]).y, 1.25f * before[1].y, 0.5f);
  engine.reset();
  Boot();
  engine->scene().ForEachComponent(
      [](const Component& pComponent) {
        if (const auto* canvas = dynamic_cast<const Canvas*>(&pComponent)) {
          EXPECT_FLOAT_EQ(canvas->textScale, 1.25f);
        }
      },
      true);
}

void ButtonSizeTest::WalkEveryScreen() {
  Boot();
  StepSeconds(0.5);
  CloverManager& m = M();
  ASSERT_TRUE(m.ui._MenuMainContainer->activeSelf());
  CheckEveryShape("main menu", 6);
  for (ObjectButton* open : {m.ui._MenuMainSettingsButton, m.ui._MenuMainUpgradesButton, m.ui._MenuMainHighScoreButton,
                             m.ui._MenuMainRateButton}) {
    Press(open);
    CheckEveryShape(open->gameObject().name());
    Back();
  }
  Press(m.ui._MenuMainUpgradesButton);
  ASSERT_FALSE(m.progress._UpgradesPackageButtons.empty());
  ASSERT_GE(m.progress._UpgradesPackageButtons.size(), 4u);
  Press(m.progress._UpgradesPackageButtons.front());
  ASSERT_TRUE(m.ui._PurchaseContainerSeperate->activeSelf());
  CheckEveryShape("the shop");
  Back();
  if (!m.ui._UpgradesContainer->activeSelf()) Press(m.ui._MenuMainUpgradesButton);
  Press(m.progress._UpgradesPackageButtons.back());
  CheckEveryShape("a package");
  Back();
  Back();
  Notices::Post("A notice over the menu.");
  StepSeconds(0.5);
  CheckEveryShape("a notice");
  Notices::Reset();
  StepSeconds(0.5);

  // In play: the HUD, a hint, the pause screen and what it opens, the time-up and the success screens.
  Press(m.ui._MenuMainStartButton);
  for (int i = 0; i < 600 && !M()._CanGiveAnswer; ++i) Step();
  CloverManager& g = M();
  ASSERT_TRUE(g._CanGiveAnswer);
  CheckEveryShape("the HUD", 6);
  SettingsStore::Current().SetString("TUTORIAL_DATA", "0000000000");
  g.CheckTutorial(TUTORIALSTATE::FIRSTTIMECLOCK);
  StepSeconds(0.5);
  ASSERT_EQ(g._CurrentTutorialState, TUTORIALSTATE::FIRSTTIMECLOCK);
  CheckEveryShape("a hint");
  g.TutorialGotItButtonClicked();
  SettingsStore::Current().SetString("TUTORIAL_DATA", "1111111111");
  StepSeconds(0.5);
  Press(g._PauseButton);
  ASSERT_TRUE(g.ui._PauseContainer->activeSelf());
  CheckEveryShape("pause", 3);
  Press(g.ui._PauseSettingsButton);
  CheckEveryShape("settings from the pause");
  Back();
  Press(g.ui._PauseQuitButton);
  CheckEveryShape("quit this game?", 2);
  Back();
  Back();
  StepSeconds(1.0);
  g._Timer->AddTime(-100, true);
  StepSeconds(1.0);
  ASSERT_TRUE(g.ui._PostGameContainer->activeSelf());
  CheckEveryShape("time up", 2);
  g.ToggleContainer(g.ui._PostGameSuccessContainer, true);
  StepSeconds(0.4);
  CheckEveryShape("clover complete", 3);
}

}  // namespace
}  // namespace pebble
