#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "game/Accessibility.h"
#include "game/CloverDrop.h"
#include "game/CloverTimer.h"
#include "game/SettingsKeys.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/canvas/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/Time.h"
#include "progress/InventoryButton.h"
#include "support/EngineFixture.h"
#include "support/GameFixture.h"
#include "ui/CameraScreenFit.h"
#include "ui/GUIAspectHelper.h"
#include "ui/GUIScaleHelper.h"
#include "ui/ObjectButton.h"
#include "ui/TextSize.h"
#include "ui/WobbleScaler.h"

namespace pebble {
namespace {

class ScreenFitTest : public test::EngineFixture {
 protected:
  // A main camera at the origin looking along +z.
  Camera& MakeCamera() {
    GameObject& o = Make("Main Camera");
    return o.AddComponent<Camera>();
  }
};

TEST_F(ScreenFitTest, AspectHelperPinsByWholeScreenFractionsAndAgainAfterAResize) {
  Camera& camera = MakeCamera();
  camera.rect = {0.5f, 0.0f, 0.5f, 1.0f};  // draws in the right half only
  GameObject& o = Make("pinned");
  o.transform().SetPosition({0, 0, 10});
  auto& helper = o.AddComponent<GUIAspectHelper>();
  helper.screenposPortrait = {0.5f, 0.5f};
  helper.screenposLandscape = {1.0f, 1.0f};
  helper.offsetLandscape = {0.25f, 0};
  Step();  // the headless screen is portrait: the portrait settings, at the depth it had
  // The middle of the whole screen is x = 0 for a camera that covers all of it. Projected through
  // the right-half rect, the same pixel would be the left edge of the view and give a negative x.
  EXPECT_NEAR(o.transform().position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(o.transform().position().y, 0.0f, 1e-4f);
  EXPECT_NEAR(o.transform().position().z, 10.0f, 1e-4f);
  EXPECT_FALSE(helper._Landscape);
  EXPECT_EQ(camera.rect, Rect(0.5f, 0.0f, 0.5f, 1.0f));  // kept

  // Nothing calls the helper after the resize; the next frame alone has to notice the new shape
  // and move the object.
  headless->SetScreenSize({1920, 1080});
  Step();
  EXPECT_TRUE(helper._Landscape);
  // The full rect makes WorldToScreenPoint measure over the whole screen, as the helper's
  // fractions do.
  camera.rect = {0, 0, 1, 1};
  // The landscape offset is in world units, so taking 0.25 off the position must give back the
  // top-right corner, (1920, 1080), at the depth of 10 it had before.
  const Vector3 corner = camera.WorldToScreenPoint(o.transform().position() - Vector3(0.25f, 0, 0));
  EXPECT_NEAR(corner.x, 1920.0f, 0.5f);
  EXPECT_NEAR(corner.y, 1080.0f, 0.5f);
  EXPECT_NEAR(corner.z, 10.0f, 1e-3f);
}

// The depth is the object's world z minus the camera's, also in front of a camera that looks down at the scene
// (along its view the object starts 6.33 away here).
TEST_F(ScreenFitTest, AspectHelperDepthIsTheWorldZDistanceFromATiltedCamera) {
  Camera& camera = MakeCamera();
  camera.transform().SetPosition({0, 5, 0});
  camera.transform().SetLocalEulerAngles({60, 0, 0});
  GameObject& o = Make("pinned");
  o.transform().SetPosition({0, 0, 4});
  auto& helper = o.AddComponent<GUIAspectHelper>();
  helper.screenposPortrait = {0.5f, 0.5f};
  Step();
  EXPECT_NEAR(helper._ZOffset, 4.0f, 1e-4f);
  const Vector3 seen = camera.WorldToScreenPoint(o.transform().position());
  EXPECT_NEAR(seen.x, 540.0f, 0.5f);
  EXPECT_NEAR(seen.y, 960.0f, 0.5f);
  EXPECT_NEAR(seen.z, 4.0f, 1e-3f);
}

TEST_F(ScreenFitTest, ScaleHelperKeepsTheBorderAtItsSize) {
  GameObject& o = Make("panel");
  o.transform().SetLocalScale({2, 1, 1});
  auto mesh = std::make_shared<Mesh>("nine");
  // All 16 vertices start at zero, so every nonzero position checked below was written by the
  // helper.
  mesh->SetVertices(std::vector<Vector3>(16, Vector3(0.0f)));
  o.AddComponent<MeshRenderer>().mesh = mesh;
  o.AddComponent<GUIScaleHelper>()._BorderSize = 0.2f;
  Step();
  const std::vector<Vector3>& v = mesh->vertices();
  // The mesh spans -0.5 to 0.5 and is stretched by the object's scale, so the border is divided by
  // that scale. In x, 0.2 / 2 = 0.1 puts the inner column at -0.4; in y, 0.2 / 1 puts the inner
  // row at 0.3.
  const float columns[4] = {-0.5f, -0.4f, 0.4f, 0.5f}, rows[4] = {0.5f, 0.3f, -0.3f, -0.5f};
  // Vertices run row by row from the top, left to right: k = 6 is row 1, column 2, so (0.4, 0.3).
  for (int k = 0; k < 16; ++k) {
    EXPECT_NEAR(v[static_cast<size_t>(k)].x, columns[k % 4], 1e-6f) << k;
    EXPECT_NEAR(v[static_cast<size_t>(k)].y, rows[k / 4], 1e-6f) << k;
  }
}

TEST_F(ScreenFitTest, WobbleSwingsAroundTheRestingScaleAndHoldsStillAtTimeScaleZero) {
  GameObject& o = Make("logo");
  o.transform().SetLocalScale({2, 2, 2});
  o.AddComponent<WobbleScaler>();
  Step();
  EXPECT_NEAR(o.transform().localScale().x, 2.5f, 0.01f);  // starts at 1.25 times
  Step(60 * 3);
  const float swung = o.transform().localScale().x;
  EXPECT_LT(swung, 2.0f);
  engine->clock().SetTimeScale(0.0f);
  Step(60);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, swung);
  engine->clock().SetTimeScale(1.0f);
}

TEST_F(ScreenFitTest, CameraWidensOnTallScreensOnly) {
  GameObject& o = Make("Main Camera");
  o.AddComponent<Camera>();
  auto& fit = o.AddComponent<CameraScreenFit>();
  // Half of the normal 60 degree field. Times the aspect it gives the half width seen at unit
  // depth, which tall screens must keep: at 360 x 800 the aspect is 0.45, so the half height grows
  // to 0.577 * 0.5625 / 0.45 = 0.722, a field of about 71.6 degrees.
  const float tanHalf = std::tan(30.0f * kDeg2Rad);
  for (float aspect : {360.0f / 800, 390.0f / 844}) {
    const float fov = fit.FieldOfViewFor(aspect);
    // The same width of the world as at 9:16.
    EXPECT_NEAR(std::tan(0.5f * fov * kDeg2Rad) * aspect, tanHalf * 9.0f / 16, 1e-5f) << aspect;
  }
  // 9:16 itself is the limit: from there on to wider screens the field stays at 60.
  EXPECT_FLOAT_EQ(fit.FieldOfViewFor(9.0f / 16), 60.0f);
  EXPECT_FLOAT_EQ(fit.FieldOfViewFor(16.0f / 9), 60.0f);
}

// The real scene at every listed shape: each screen's buttons lie on the screen and on a panel of their screen, apart,
// and take their own taps; the clover's leaves and the watch stay on the screen.
class ScreenShapesTest : public test::GameFixture {
 protected:
  void CheckEveryScreen();
};

TEST_F(ScreenShapesTest, EveryScreenIsWholeAndEveryButtonTappable) { CheckEveryScreen(); }

TEST_F(ScreenShapesTest, WithLargeTextEveryScreenIsStillWholeAndEveryButtonTappable) {
  SettingsStore::Current().SetInt(SettingsKey::kTextSize, 1);
  CheckEveryScreen();
}

void ScreenShapesTest::CheckEveryScreen() {
  CloverManager::StartLevel = true;
  Boot();
  StepSeconds(4.5);
  for (Vector2 shape : {Vector2(360, 800), Vector2(390, 844), Vector2(540, 960), Vector2(1080, 1920), Vector2(800, 600),
                        Vector2(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
    headless->SetScreenSize(shape);
    Step();
    CloverManager& m = M();
    const Rect screen{0, 0, shape.x, shape.y};
    const auto inside = [&](const Rect& r) {
      return r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= screen.width + 0.5f && r.yMax() <= screen.height + 0.5f;
    };
    // The leaves' and the centre's tap points and the watch.
    for (CloverDrop* leaf : m._Drops) {
      if (!leaf->gameObject().activeInHierarchy()) continue;
      const std::optional<Vector2> p = ScreenPointOf(leaf->gameObject());
      ASSERT_TRUE(p.has_value());
      EXPECT_GT(p->x, 0.08f * shape.x);
      EXPECT_LT(p->x, 0.92f * shape.x);
    }
    const Vector3 watch = Camera::main(engine->scene())->WorldToScreenPoint(m._Timer->transform().position());
    EXPECT_GT(watch.x, 0.0f);
    EXPECT_LT(watch.y, shape.y);

    for (GameObject* container :
         {m.ui._MenuMainContainer, m.ui._PauseContainer, m.ui._PauseQuitConfirmContainer, m.ui._PostGameContainer,
          m.ui._PostGameSuccessContainer, m.ui._SettingsContainer, m.ui._UpgradesContainer, m.ui._PurchaseContainer,
          m.ui._PurchaseContainerSeperate, m.ui._HighScoreContainer, m.ui._AboutContainer}) {
      SCOPED_TRACE(container->name());
      const bool was = container->activeSelf();
      container->SetActive(true);
      StepSeconds(0.35);  // the panel has slid into its place
      std::vector<std::pair<Rect, ObjectButton*>> buttons;
      const std::function<void(GameObject&)> walk = [&](GameObject& pObject) {
        if (!pObject.activeInHierarchy()) return;
        ObjectButton* button = pObject.GetComponent<ObjectButton>();
        const RectTransform* rect = pObject.GetComponent<RectTransform>();
        if (button && rect) buttons.emplace_back(rect->GetScreenRect(), button);
        for (GameObject* child : pObject.children()) walk(*child);
      };
      walk(*container);
      EXPECT_GE(buttons.size(), 1u);
      for (size_t i = 0; i < buttons.size(); ++i) {
        const Rect& r = buttons[i].first;
        EXPECT_TRUE(inside(r)) << buttons[i].second->gameObject().name();
        // Its panel: the nearest opaque picture it lies on, under the screen's own see-through backdrop.
        const GameObject* panel = buttons[i].second->gameObject().parent();
        while (panel && panel != container) {
          const Image* image = panel->GetComponent<Image>();
          if (image && image->enabled() && image->color.a >= 0.9f) break;
          panel = panel->parent();
        }
        ASSERT_TRUE(panel && panel != container) << buttons[i].second->gameObject().name() << " lies on no panel";
        const Rect p = panel->GetComponent<RectTransform>()->GetScreenRect();
        EXPECT_TRUE(r.x >= p.x - 0.5f && r.y >= p.y - 0.5f && r.xMax() <= p.xMax() + 0.5f &&
                    r.yMax() <= p.yMax() + 0.5f)
            << buttons[i].second->gameObject().name() << " reaches out of " << panel->name();
        // 48 px at 540 x 960, scaled with the screen.
        EXPECT_GE(r.height, 48.0f * std::min(shape.x / 540.0f, shape.y / 960.0f) - 0.5f)
            << buttons[i].second->gameObject().name();
        const Vector2 centre{r.x + 0.5f * r.width, r.y + 0.5f * r.height};
        EXPECT_EQ(FindClickTarget(*engine, centre), buttons[i].second) << buttons[i].second->gameObject().name();
        for (size_t j = i + 1; j < buttons.size(); ++j) {
          const Rect& o = buttons[j].first;
          const bool apart = r.xMax() <= o.x || o.xMax() <= r.x || r.yMax() <= o.y || o.yMax() <= r.y;
          EXPECT_TRUE(apart) << buttons[i].second->gameObject().name() << " / "
                             << buttons[j].second->gameObject().name();
        }
      }
      container->SetActive(was);
    }
  }
}

// A landscape window has room beside the clover: no point of an item button lies over a leaf of a seven-leaf clover,
// so a tap meant for a leaf never lands on a button instead.
TEST_F(ScreenShapesTest, OnALandscapeWindowTheItemButtonsStandBesideTheClover) {
  SetCompletedClovers(3);
  CloverManager::StartLevel = true;
  Boot();
  StepSeconds(4.5);
  ASSERT_EQ(M()._Drops.size(), 7u);
  for (Vector2 shape : {Vector2(1920, 1080), Vector2(800, 600)}) {
    SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
    headless->SetScreenSize(shape);
    Step();
    CloverManager& m = M();
    int buttons = 0;
    for (InventoryButton* item :
         {m.progress._I_Clock, m.progress._I_Fertilizer, m.progress._I_Storm, m.progress._I_Vitamin}) {
      if (!item || !item->gameObject().activeInHierarchy()) continue;
      ++buttons;
      const Rect r = item->gameObject().GetComponent<RectTransform>()->GetScreenRect();
      EXPECT_EQ(LeafHitsUnder(r, 2.0f), 0) << item->gameObject().name();
    }
    EXPECT_GE(buttons, 2);
  }
}

// The hints and wrong-answer messages of the lowest slot lie over the HUD's top rows, never over a leaf, so the
// pictures they talk about stay in view; the no-match hint's arrow stands over GO. With large text the panel and
// its text's box grow with the text, the box still inside the panel and clear of GOT IT.
TEST_F(ScreenShapesTest, AMessageLiesOverNoLeaf) {
  CloverManager::StartLevel = true;
  Boot();
  StepSeconds(4.5);
  std::map<std::pair<float, TUTORIALSTATE>, float> normalBox;
  const auto apart = [](const Rect& a, const Rect& b) {
    return a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
  };
  for (int large : {0, 1}) {
    SettingsStore::Current().SetInt(SettingsKey::kTextSize, large);
    ApplyTextSize(engine->scene());
    for (Vector2 shape : {Vector2(540, 960), Vector2(360, 800), Vector2(1920, 1080)}) {
      for (TUTORIALSTATE state :
           {TUTORIALSTATE::FIRSTMATCH, TUTORIALSTATE::FIRSTNOMATCH, TUTORIALSTATE::WRONGANSWER1}) {
        SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y) + " hint " +
                     std::to_string(static_cast<int>(state)) + (large ? " large" : ""));
        headless->SetScreenSize(shape);
        SettingsStore::Current().SetString("TUTORIAL_DATA", "0000000000");
        SettingsStore::Current().SetInt("WRONG_PAUSE", 1);
        CloverManager& m = M();
        m.CheckTutorial(state);
        StepSeconds(0.5);  // the panel's pop-in, in real time
        GameObject* panel = m.ui._TutorialParent->FindChild("TutorialPanel");
        ASSERT_TRUE(panel && panel->activeInHierarchy());
        const Rect r = panel->GetComponent<RectTransform>()->GetScreenRect();
        EXPECT_EQ(LeafHitsUnder(r, 3.0f), 0);
        const Rect text = m.ui._TutorialText->gameObject().GetComponent<RectTransform>()->GetScreenRect();
        const Rect gotIt = m.ui._TutorialGotItButton->gameObject().GetComponent<RectTransform>()->GetScreenRect();
        EXPECT_TRUE(text.x >= r.x - 0.5f && text.xMax() <= r.xMax() + 0.5f && text.y >= r.y - 0.5f &&
                    text.yMax() <= r.yMax() + 0.5f)
            << "the text's box inside its panel";
        EXPECT_TRUE(gotIt.y >= r.y - 0.5f && gotIt.yMax() <= r.yMax() + 0.5f) << "GOT IT inside the panel";
        EXPECT_TRUE(apart(text, gotIt));
        float& normal = normalBox[{shape.x, state}];
        if (!large) normal = text.height;
        EXPECT_NEAR(text.height, normal * (large ? Accessibility::kLargeTextScale : 1.0f), 0.5f)
            << "the box grows with the text";
        if (state == TUTORIALSTATE::FIRSTNOMATCH) {
          const Rect arrow = m.ui._TutorialArrow->GetComponent<RectTransform>()->GetScreenRect();
          const Rect go = m._GoCollider->gameObject().GetComponent<RectTransform>()->GetScreenRect();
          EXPECT_GE(arrow.y, go.yMax() - 1.0f);
          EXPECT_LT(arrow.y, go.yMax() + go.height);
          EXPECT_GT(arrow.x + arrow.width * 0.5f, go.x);
          EXPECT_LT(arrow.x + arrow.width * 0.5f, go.xMax());
          EXPECT_TRUE(apart(r, go)) << "the panel leaves GO in view";
        }
        m.TutorialGotItButtonClicked();
        Step();
      }
    }
  }
}

}  // namespace
}  // namespace pebble
