/*
 * Checks how a click on an ObjectButton plays its sound, calls its handlers and swells its scale,
 * by stepping a headless engine frame by frame. The fixture builds a button resting at scale 2,
 * runs one frame so that the component records that scale, and then counts click sounds through
 * the trace. Tests call OnClick directly or queue a tap through pointer routing, then read the
 * scale between steps. The resting scales are 2 and 3, never 1, so a swell that came back to 1
 * instead of the recorded scale would fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Trace.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "support/EngineFixture.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

class ObjectButtonTest : public test::EngineFixture {
 protected:
  ObjectButtonTest() {
    GameObject& o = Make("button");
    o.transform().SetLocalScale({2, 2, 2});
    button = &o.AddComponent<ObjectButton>();
    Step();  // start-up records the resting scale
    Trace::SetListener([this](std::string_view pLine) {
      if (pLine.find("SFX_Button_Hit006") != std::string_view::npos) ++clicks;
    });
  }
  // The listener is shared by the whole process and captures this, so it must go before the
  // fixture does, or a later trace line would call into a destroyed object.
  ~ObjectButtonTest() override { Trace::SetListener(nullptr); }
  float ScaleX() { return button->transform().localScale().x; }

  ObjectButton* button = nullptr;
  int clicks = 0;
};

TEST_F(ObjectButtonTest, SwellsToItsPeakAndBackBeforeHandlersSeeIt) {
  std::vector<float> seenByHandler;
  button->OnClicked.Subscribe([&] { seenByHandler.push_back(ScaleX()); });
  button->OnClick();
  ASSERT_EQ(seenByHandler.size(), 1u);
  EXPECT_GT(seenByHandler[0], 2.0f);  // the first step ran inside OnClick
  EXPECT_EQ(clicks, 1);
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    Step();
    peak = std::max(peak, ScaleX());
  }
  // The swell tops out at 1.15 times rest, 2.3 here. Frames only sample the curve and can miss its
  // exact top, so 2.28 is enough from below.
  EXPECT_LE(peak, 2.0f * 1.15f + 1e-5f);
  EXPECT_GT(peak, 2.0f * 1.14f);
  EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
}

TEST_F(ObjectButtonTest, SecondTapRestartsTheSwell) {
  button->OnClick();
  Step(10);  // most of the way through
  button->OnClick();
  const float first = ScaleX();
  EXPECT_LT(first, 2.0f * 1.03f);  // phase back near 0
  // Long enough for the whole restarted swell. Ending at exactly 2 shows that the second click did
  // not take the scale it found mid-swell as its resting one.
  Step(25);
  EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
}

TEST_F(ObjectButtonTest, HandlersRunInOrderAndTwiceWhenSubscribedTwice) {
  std::string order;
  auto a = [&] { order += "a"; };
  button->OnClicked.Subscribe(a);
  const int b = button->OnClicked.Subscribe([&] { order += "b"; });
  button->OnClicked.Subscribe(a);
  button->OnClick();
  EXPECT_EQ(order, "aba");
  // Removes only that one handler: both subscriptions of the other stay, so the next click adds
  // "aa" to "aba".
  button->OnClicked.Unsubscribe(b);
  Step(2);  // past the 0.02 s repeat rule of the click sound
  button->OnClick();
  EXPECT_EQ(order, "abaaa");
  EXPECT_EQ(clicks, 2);
}

TEST_F(ObjectButtonTest, FrozenTimeSoundsAndHandlesButDoesNotSwell) {
  int handled = 0;
  button->OnClicked.Subscribe([&] { ++handled; });
  engine->clock().SetTimeScale(0.0f);
  Step();  // the frame's delta follows the scale from the next frame on
  button->OnClick();
  Step(10);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
  engine->clock().SetTimeScale(1.0f);
  // No second click: the swell begun while time stood still was held, and moves on once time runs.
  Step(3);
  EXPECT_GT(ScaleX(), 2.0f);
}

TEST_F(ObjectButtonTest, HidingItsScreenMidSwellLeavesTheButtonAtRest) {
  GameObject& screen = Make("screen");
  GameObject& o = Make("menu button", &screen);
  o.transform().SetLocalScale({3, 3, 3});
  ObjectButton& b = o.AddComponent<ObjectButton>();
  Step();
  // Hidden by its own handler, within the click, and hidden by other code a few frames into the swell.
  const int handler = b.OnClicked.Subscribe([&] { screen.SetActive(false); });
  b.OnClick();
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 3.0f);
  screen.SetActive(true);
  Step(30);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 3.0f);
  // Without this the next click would hide the screen at once and never get into the middle of a
  // swell.
  b.OnClicked.Unsubscribe(handler);
  b.OnClick();
  Step(5);
  ASSERT_GT(o.transform().localScale().x, 3.0f);
  screen.SetActive(false);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 3.0f);
  screen.SetActive(true);
  Step(2);
  b.OnClick();  // and it swells from rest again
  Step(30);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 3.0f);
}

TEST_F(ObjectButtonTest, AClickBeforeItsStartKeepsTheScaleItHadAsItsResting) {
  GameObject& o = Make("new button");
  o.transform().SetLocalScale({3, 3, 3});
  ObjectButton& b = o.AddComponent<ObjectButton>();
  // If start-up took the scale after this click's first step, rest would be recorded slightly
  // above 3. The second click below would show any such creep as well.
  b.OnClick();  // before the frame that starts it
  Step(30);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 3.0f);
  b.OnClick();
  Step(30);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 3.0f);
}

TEST_F(ObjectButtonTest, TappedInTheFirstFrameAfterItBecameActive) {
  InstallPointerRouting(*engine);
  GameObject& canvas = Make("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& o = Make("GO", &canvas);
  o.AddComponent<RectTransform>().sizeDelta = {300, 200};
  o.transform().SetLocalScale({3, 3, 3});
  ObjectButton& b = o.AddComponent<ObjectButton>();
  int handled = 0;
  b.OnClicked.Subscribe([&] { ++handled; });
  // Hidden before any frame has run, so the frame that brings the tap is also the button's first
  // active one.
  o.SetActive(false);
  Step();
  o.SetActive(true);  // shown by a turn, tapped in the very next frame
  headless->QueueTap({540, 960});
  Step();
  ASSERT_EQ(handled, 1);
  Step(30);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 3.0f);
}

}  // namespace
}  // namespace pebble
