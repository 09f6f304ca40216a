/*
 * Checks how anchors, pivot, offset and size become a screen rectangle, measured from the
 * bottom-left corner with y up. Tests put objects under a canvas, fill in a layout through AddRect
 * and compare GetScreenRect with rectangles worked out by hand. The fixture's canvas covers 1080 x
 * 1920, where a reference pixel is a screen pixel. The last test starts its own engine on another
 * screen size, so the canvas scale factor enters the results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

using test::EngineFixture;

// The headless backend with another screen, for layouts that must follow the aspect.
class SizedBackend : public HeadlessBackend {
 public:
  explicit SizedBackend(Vector2 pSize) : _Size(pSize) {}
  Vector2 ScreenSize() const override { return _Size; }

 private:
  Vector2 _Size;
};

// Cases fill this by position, so reordering the fields would silently change every layout, as all
// five have the same type.
struct Layout {
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

RectTransform& AddRect(GameObject& pObject, const Layout& pLayout) {
  auto& r = pObject.AddComponent<RectTransform>();
  r.anchorMin = pLayout.anchorMin;
  r.anchorMax = pLayout.anchorMax;
  r.pivot = pLayout.pivot;
  r.anchoredPosition = pLayout.anchoredPosition;
  r.sizeDelta = pLayout.sizeDelta;
  return r;
}

// The tolerance is a thousandth of a pixel, enough for float rounding in scaled layouts.
void ExpectRect(const Rect& pActual, const Rect& pExpected) {
  EXPECT_NEAR(pActual.x, pExpected.x, 1e-3f);
  EXPECT_NEAR(pActual.y, pExpected.y, 1e-3f);
  EXPECT_NEAR(pActual.width, pExpected.width, 1e-3f);
  EXPECT_NEAR(pActual.height, pExpected.height, 1e-3f);
}

struct RectCase {
  const char* what;
  Layout layout;
  Rect expected;
};

class RectTransformTest : public EngineFixture {
 protected:
  // The base fixture is built first, so Make already works in this initialiser.
  RectTransformTest() : canvas(Make("Canvas").AddComponent<Canvas>()) {}
  Canvas& canvas;
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeOnTheReferenceScreen) {
  // Centred: the anchor is at (540, 960), and half of 200 x 100 is taken off, giving (440, 910).
  // Stretched: sizeDelta adds to the anchor span, so 1080 - 40 = 1040 wide with 20 left on both
  // sides.
  const RectCase cases[] = {
      {"centred", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}}, {440, 910, 200, 100}},
      {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20, 100, 50}},
      {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}}, {970, 1810, 100, 100}},
      {"stretched with margins", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}}, {20, 20, 1040, 1880}},
      {"top strip", {{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 150}}, {0, 1770, 1080, 150}},
      {"pivot off centre, moved", {{.5f, 0}, {.5f, 0}, {0, 0}, {-50, 300}, {100, 80}}, {490, 300, 100, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRect(AddRect(Make(c.what, &canvas.gameObject()), c.layout).GetScreenRect(), c.expected);
  }
}

TEST_F(RectTransformTest, ChildrenLayOutInTheirParentAndFollowItsScale) {
  GameObject& panel = Make("panel", &canvas.gameObject());
  AddRect(panel, {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300}});
  GameObject& fill = Make("fill", &panel);
  RectTransform& fillRect = AddRect(fill, {{0, 0}, {.5f, 1}, {0, 0}, {0, 0}, {0, 0}});
  GameObject& badge = Make("badge", &panel);
  // Anchored to the panel's top-right corner, (500, 500) on screen; half of 40 off gives 480.
  RectTransform& badgeRect = AddRect(badge, {{1, 1}, {1, 1}, {.5f, .5f}, {0, 0}, {40, 40}});
  ExpectRect(fillRect.GetScreenRect(), {100, 200, 200, 300});
  ExpectRect(badgeRect.GetScreenRect(), {480, 480, 40, 40});

  // A swelling button grows around its pivot and takes its children with it.
  panel.transform().SetLocalScale({1.5f, 1.5f, 1});
  ExpectRect(panel.GetComponent<RectTransform>()->GetScreenRect(), {100, 200, 600, 450});
  ExpectRect(fillRect.GetScreenRect(), {100, 200, 300, 450});
  // The panel's corner is now at (700, 650) and the badge is 40 x 1.5 = 60 wide, so it starts at
  // 700 - 30 = 670 and 650 - 30 = 620.
  ExpectRect(badgeRect.GetScreenRect(), {670, 620, 60, 60});
  EXPECT_FLOAT_EQ(badgeRect.ScreenScale().x, 1.5f);

  // A plain object in between passes the rectangle on.
  GameObject& group = Make("group", &panel);
  GameObject& inner = Make("inner", &group);
  ExpectRect(AddRect(inner, {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}}).GetScreenRect(), {100, 200, 600, 450});
}

TEST_F(RectTransformTest, CentredButtonSwellsAroundItsPivot) {
  GameObject& button = Make("button", &canvas.gameObject());
  RectTransform& r = AddRect(button, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}});
  // 200 x 1.15 = 230, and 540 - 115 = 425: the centre stays put because the pivot is there.
  button.transform().SetLocalScale({1.15f, 1.15f, 1.15f});
  ExpectRect(r.GetScreenRect(), {425, 902.5f, 230, 115});
}

TEST_F(RectTransformTest, NoCanvasAboveGivesAnEmptyRect) {
  GameObject& loose = Make("loose");
  RectTransform& r = AddRect(loose, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}});
  EXPECT_EQ(r.GetScreenRect(), Rect{});
  EXPECT_EQ(r.canvas(), nullptr);
}

struct AspectCase {
  const char* what;
  float match;
  Layout layout;
  Rect expected;
};

TEST(CanvasScaleTest, OtherAspectsScaleReferencePixels) {
  // 720 x 1600: 2/3 of the reference width, 5/6 of its height.
  Engine engine(std::make_unique<SizedBackend>(Vector2{720, 1600}));
  engine.LoadScene(nullptr);
  // Matching width scales by 2/3, so 300 x 150 becomes 200 x 100; matching height scales by 5/6,
  // giving 250 x 125. The full stretch still ends at 720 x 1600, as scaling must not change the
  // area the canvas covers.
  const AspectCase cases[] = {
      {"width, centred", 0, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {300, 150}}, {260, 750, 200, 100}},
      {"height, centred", 1, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {300, 150}}, {235, 737.5f, 250, 125}},
      {"width, top-right", 0, {{1, 1}, {1, 1}, {1, 1}, {-30, -30}, {150, 150}}, {600, 1480, 100, 100}},
      {"height, full stretch", 1, {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}}, {0, 0, 720, 1600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& root = engine.scene().CreateObject(std::string("canvas ") + c.what);
    root.AddComponent<Canvas>().matchWidthOrHeight = c.match;
    ExpectRect(AddRect(engine.scene().CreateObject("ui", &root), c.layout).GetScreenRect(), c.expected);
  }

  // This canvas belongs to no object: the factor depends on the size passed in and the match
  // value.
  Canvas probe;
  probe.matchWidthOrHeight = 0.5f;  // geometric mean of 2/3 and 5/6
  EXPECT_NEAR(probe.ScaleFactorFor({720, 1600}), std::sqrt(2.0f / 3.0f * 5.0f / 6.0f), 1e-6f);
  EXPECT_FLOAT_EQ(probe.ScaleFactorFor({1080, 1920}), 1.0f);
}

}  // namespace
}  // namespace pebble
