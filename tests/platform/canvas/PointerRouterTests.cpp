#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

using test::EngineFixture;

class Counter : public Clickable {
 public:
  void OnPointerClick() override { ++clicks; }
  int clicks = 0;
};

class PointerRouterTest : public EngineFixture {
 protected:
  PointerRouterTest() {
    InstallPointerRouting(*engine);
    canvas = &Make("Canvas").AddComponent<Canvas>();
  }

  // A centred UI element of the given size on pParent (the canvas when null).
  GameObject& Ui(const std::string& pName, Vector2 pSize, GameObject* pParent = nullptr) {
    GameObject& o = Make(pName, pParent ? pParent : &canvas->gameObject());
    o.AddComponent<RectTransform>().sizeDelta = pSize;
    return o;
  }
  Counter& Button(const std::string& pName, Vector2 pSize, GameObject* pParent = nullptr) {
    return Ui(pName, pSize, pParent).AddComponent<Counter>();
  }
  // A box in front of the main camera (60 degrees, at z = -10) at the screen's centre, pDistance away.
  Counter& WorldButton(const std::string& pName, float pDistance) {
    if (!Camera::main(engine->scene())) Make("Main Camera").AddComponent<Camera>().transform().SetPosition({0, 0, -10});
    GameObject& o = Make(pName);
    o.transform().SetPosition({0, 0, pDistance - 10});
    o.AddComponent<BoxCollider>().size = {4, 4, 1};  // about 740 px tall on screen at 5 units
    return o.AddComponent<Counter>();
  }
  void Tap(Vector2 pScreen) {
    headless->QueueTap(pScreen);
    Step();
  }

  const Vector2 centre{540, 960};
  Canvas* canvas = nullptr;
};

TEST_F(PointerRouterTest, TopmostElementTakesTheTap) {
  Counter& under = Button("under", {400, 400});
  Counter& over = Button("over", {200, 200});  // the later sibling draws on top
  EXPECT_EQ(FindClickTarget(*engine, centre), &over);
  EXPECT_EQ(FindClickTarget(*engine, centre + Vector2(150, 0)), &under);  // outside the smaller one
  EXPECT_EQ(FindClickTarget(*engine, centre + Vector2(250, 0)), nullptr);

  Counter& child = Button("child", {50, 50}, &under.gameObject());  // children draw over their parent...
  EXPECT_EQ(FindClickTarget(*engine, centre), &over);               // ...but not over a later sibling of the parent
  over.gameObject().SetActive(false);
  EXPECT_EQ(FindClickTarget(*engine, centre), &child);

  // A canvas with a higher sorting order wins though it comes first in the scene; among equals the later one.
  GameObject& low = Make("low canvas");
  low.AddComponent<Canvas>().sortingOrder = -1;
  Button("low", {1000, 1000}, &low);
  EXPECT_EQ(FindClickTarget(*engine, centre), &child);
  GameObject& equal = Make("equal canvas");
  equal.AddComponent<Canvas>();
  Counter& later = Button("later", {1000, 1000}, &equal);
  EXPECT_EQ(FindClickTarget(*engine, centre), &later);
  canvas->sortingOrder = 1;
  EXPECT_EQ(FindClickTarget(*engine, centre), &child);
}

TEST_F(PointerRouterTest, InactiveAndDisabledElementsLetTheTapThrough) {
  Counter& under = Button("under", {400, 400});
  Counter& over = Button("over", {400, 400});
  over.SetEnabled(false);
  EXPECT_EQ(FindClickTarget(*engine, centre), &under);
  over.SetEnabled(true);
  canvas->gameObject().SetActive(false);
  EXPECT_EQ(FindClickTarget(*engine, centre), nullptr);
  canvas->gameObject().SetActive(true);
  Ui("off parent", {1000, 1000}).SetActive(false);
  Button("in off parent", {400, 400}, canvas->gameObject().children().back());
  EXPECT_EQ(FindClickTarget(*engine, centre), &over);
}

TEST_F(PointerRouterTest, RaycastTargetsBlockOrPassTaps) {
  Counter& world = WorldButton("world", 5);
  Counter& button = Button("button", {400, 400});
  GameObject& icon = Ui("icon", {100, 100}, &button.gameObject());
  icon.AddComponent<Image>();
  EXPECT_EQ(FindClickTarget(*engine, centre), &button);  // an image on a button passes the tap up to it

  Image& veil = Ui("veil", {1080, 1920}).AddComponent<Image>();
  EXPECT_EQ(FindClickTarget(*engine, centre), nullptr);  // swallowed: neither button nor world
  EXPECT_EQ(FindClickTarget(*engine, {10, 10}), nullptr);
  veil.raycastTarget = false;
  EXPECT_EQ(FindClickTarget(*engine, centre), &button);
  EXPECT_EQ(FindClickTarget(*engine, {540, 1500}), &world);  // no UI there: the world behind

  Ui("label", {1080, 1920}).AddComponent<Text>().SetText("Score: 0");  // labels never block
  EXPECT_EQ(FindClickTarget(*engine, centre), &button);
}

TEST_F(PointerRouterTest, WorldClickablesTakeTapsThatMissTheUi) {
  Counter& far = WorldButton("far", 8);
  EXPECT_EQ(FindClickTarget(*engine, centre), &far);
  Counter& near = WorldButton("near", 4);
  EXPECT_EQ(FindClickTarget(*engine, centre), &near);
  // The nearest collider decides, even without a Clickable of its own; a Clickable above it takes the tap.
  near.SetEnabled(false);
  EXPECT_EQ(FindClickTarget(*engine, centre), nullptr);
  Counter& holder = Make("holder").AddComponent<Counter>();
  near.gameObject().SetParent(&holder.gameObject(), true);
  EXPECT_EQ(FindClickTarget(*engine, centre), &holder);
  near.gameObject().SetActive(false);
  EXPECT_EQ(FindClickTarget(*engine, centre), &far);
  EXPECT_EQ(FindClickTarget(*engine, {100, 100}), nullptr);  // misses everything
}

TEST_F(PointerRouterTest, EachTapClicksOnce) {
  std::vector<std::string> clicks;
  Trace::SetListener([&](std::string_view pLine) {
    if (pLine.find("\"click\"") != std::string_view::npos) clicks.emplace_back(pLine);
  });
  Counter& button = Button("button", {200, 200});
  Counter& world = WorldButton("world", 5);
  Tap(centre);
  Step(3);  // the pointer is up again: nothing more
  EXPECT_EQ(button.clicks, 1);
  EXPECT_EQ(world.clicks, 0);
  Tap(centre);
  Tap({540, 1850});               // misses both
  Tap(centre + Vector2(0, 150));  // misses the button, hits the box behind it
  EXPECT_EQ(button.clicks, 2);
  EXPECT_EQ(world.clicks, 1);
  Trace::SetListener(nullptr);
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_NE(clicks[2].find("\"object\":\"world\",\"via\":\"world\""), std::string::npos);
}

// What the world behind the interface sees of a tap: a component asking the input in its update, as the game does.
class TapWatcher : public Component {
 public:
  void Update() override { taps += engine().input().GetPointerDown(); }
  int taps = 0;
};

TEST_F(PointerRouterTest, ATapTakenByTheInterfaceReachesNothingBehindIt) {
  TapWatcher& behind = Make("behind").AddComponent<TapWatcher>();
  Counter& world = WorldButton("world", 5);  // across the screen, from a little above the middle up
  world.transform().SetPosition({0, 1.5f, -5});
  GameObject& wall = Make("wall");  // under it, without a Clickable
  wall.transform().SetPosition({0, -2, -5});
  wall.AddComponent<BoxCollider>().size = {1, 1, 1};
  Counter& button = Button("button", {200, 200});
  GameObject& veil = Ui("veil", {200, 100});
  veil.AddComponent<Image>();
  veil.GetComponent<RectTransform>()->anchoredPosition = {0, -300};
  struct Case {
    const char* where;
    Vector2 at;
    bool reachesTheWorld;
  };
  const Case cases[] = {
      {"a button", centre, false},
      {"a swallowing image", *ScreenPointOf(veil), false},
      {"a world Clickable", centre + Vector2(0, 250), false},
      {"a collider without a Clickable", *ScreenPointOf(wall), true},
      {"nothing", {20, 20}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const int before = behind.taps;
    Tap(c.at);
    EXPECT_EQ(behind.taps - before, c.reachesTheWorld ? 1 : 0);
    EXPECT_EQ(engine->input().pointerDown, true) << "the raw state still says the pointer went down";
  }
  EXPECT_EQ(button.clicks, 1);
  EXPECT_EQ(world.clicks, 1);
}

TEST_F(PointerRouterTest, ScreenPointOfFindsUiAndWorldObjects) {
  GameObject& corner = Ui("corner", {100, 100});
  auto& rect = *corner.GetComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = {1, 0};
  rect.anchoredPosition = {-100, 100};
  corner.AddComponent<Counter>();
  Counter& world = WorldButton("world", 5);
  world.gameObject().transform().SetPosition({1, 0, -5});

  const auto ui = ScreenPointOf(corner);
  ASSERT_TRUE(ui.has_value());
  EXPECT_NEAR(ui->x, 980, 1e-3f);
  EXPECT_NEAR(ui->y, 100, 1e-3f);
  const auto at = ScreenPointOf(world.gameObject());
  ASSERT_TRUE(at.has_value());
  EXPECT_GT(at->x, centre.x);
  EXPECT_NEAR(at->y, centre.y, 1e-2f);
  for (const GameObject* o : {&corner, &world.gameObject()}) {
    SCOPED_TRACE(o->name());
    EXPECT_EQ(FindClickTarget(*engine, *ScreenPointOf(*o)), o->GetComponent<Counter>());
  }

  world.gameObject().transform().SetPosition({0, 0, -20});  // behind the camera
  EXPECT_FALSE(ScreenPointOf(world.gameObject()).has_value());
  corner.SetActive(false);
  EXPECT_FALSE(ScreenPointOf(corner).has_value());
}

TEST_F(PointerRouterTest, TextReportsOnlyChanges) {
  std::vector<std::string> lines;
  Trace::SetListener([&](std::string_view pLine) {
    if (pLine.find("\"text\"") != std::string_view::npos) lines.emplace_back(pLine);
  });
  Text& score = Ui("ScoreDisplay", {400, 100}).AddComponent<Text>();
  score.SetText("Score: 50\nStreak: 1");
  score.SetText("Score: 50\nStreak: 1");
  score.SetText("");
  Trace::SetListener(nullptr);
  score.SetText("Score: 0");  // no trace open: set, not reported
  EXPECT_EQ(score.text(), "Score: 0");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(R"("object":"ScoreDisplay","text":"Score: 50\nStreak: 1")"), std::string::npos);
  EXPECT_NE(lines[1].find(R"("text":"")"), std::string::npos);
}

}  // namespace
}  // namespace pebble
