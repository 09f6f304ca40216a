// Where the HUD's buttons stand: clear of every leaf, whatever the clover and the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/CloverCamera.h"
#include "game/CloverDrop.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "progress/InventoryButton.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

// The screen rectangle round everything a leaf draws, grown by pGrow about pCentre.
Rect ProjectedBounds(const CloverDrop& pLeaf, Vector2 pCentre, float pGrow) {
  const auto* renderer = pLeaf.gameObject().GetComponent<MeshRenderer>();
  const Transform& t = pLeaf.transform();
  Vector2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
  for (const Vector3& v : renderer->mesh->vertices()) {
    const Vector3 s = Camera::main()->WorldToScreenPoint(t.TransformPoint(v));
    const Vector2 p = pCentre + (Vector2(s.x, s.y) - pCentre) * pGrow;
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Every shown thing of the HUD that takes taps.
std::vector<const Clickable*> HudButtons(CloverManager& pManager) {
  std::vector<const Clickable*> buttons;
  const std::function<void(const GameObject&)> walk = [&](const GameObject& pObject) {
    if (!pObject.activeInHierarchy()) return;
    if (const Clickable* c = pObject.GetComponent<Clickable>(); c && pObject.GetComponent<RectTransform>()) {
      buttons.push_back(c);
    }
    for (const GameObject* child : pObject.children()) walk(*child);
  };
  walk(*pManager._PauseButton->gameObject().parent());
  return buttons;
}

struct HudCase {
  int leaves;
  float growth;  // the clover's growth factor, which the camera follows
};

void PrintTo(const HudCase& pCase, std::ostream* pOut) { *pOut << pCase.leaves << " leaves x" << pCase.growth; }

std::string Name(const ::testing::TestParamInfo<HudCase>& pInfo) {
  return std::to_string(pInfo.param.leaves) + "Leaves" + (pInfo.param.growth > 1.0f ? "Grown" : "");
}

class HudLayoutTest : public test::GameFixture, public ::testing::WithParamInterface<HudCase> {};

// At every screen shape, with the clover swaying as far as the wind takes it and drawn a little larger than the
// camera has yet followed (it trails a shrinking clover), no button of the HUD lies over a leaf's bounds on the screen;
// the item buttons are at least 48 px either way.
TEST_P(HudLayoutTest, NoButtonLiesOverALeafAndTheItemsAreLargeEnough) {
  StartPlaying(GetParam().leaves - 4);
  CloverManager& m = M();
  ASSERT_EQ(static_cast<int>(m._Drops.size()), GetParam().leaves);
  m._CloverParent->transform().SetLocalScale(m._CloverScale * GetParam().growth);
  m._Camera->SetMultiplier(GetParam().growth);
  StepSeconds(6.0);                          // the camera has followed
  m._I_Storm->gameObject().SetActive(true);  // shown in bad weather
  constexpr float kAhead = 1.03f;
  constexpr float kSway = 5.0f;  // degrees about each axis: the wind's range
  ASSERT_EQ(m._WindRandomRange, Vector3(kSway));
  for (Vector2 shape : {Vector2(360, 800), Vector2(390, 844), Vector2(540, 960), Vector2(1080, 1920), Vector2(800, 600),
                        Vector2(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
    headless->SetScreenSize(shape);
    Step(2);
    const std::vector<const Clickable*> buttons = HudButtons(m);
    ASSERT_GE(buttons.size(), 7u);  // four items, pause, GO, the flower
    for (const InventoryButton* item : {m._I_Clock, m._I_Fertilizer, m._I_Storm, m._I_Vitamin}) {
      const Rect r = item->gameObject().GetComponent<RectTransform>()->GetScreenRect();
      EXPECT_GE(std::min(r.width, r.height), 48.0f) << item->gameObject().name();
    }
    int overlaps = 0;
    std::string first;
    for (float x : {-kSway, 0.0f, kSway}) {
      for (float y : {-kSway, 0.0f, kSway}) {
        for (float z : {-kSway, 0.0f, kSway}) {
          m._CloverParent->transform().SetRotation(EulerToQuaternion({x, y, z}));
          const Vector3 c = Camera::main()->WorldToScreenPoint(m._CenterDrop->transform().position());
          for (const CloverDrop* leaf : m._Drops) {
            const Rect bounds = ProjectedBounds(*leaf, {c.x, c.y}, kAhead);
            for (const Clickable* button : buttons) {
              if (!Overlap(bounds, button->gameObject().GetComponent<RectTransform>()->GetScreenRect())) continue;
              if (overlaps++ == 0) first = button->gameObject().name() + " over " + leaf->gameObject().name();
            }
          }
        }
      }
    }
    EXPECT_EQ(overlaps, 0) << "first: " << first;
  }
}

INSTANTIATE_TEST_SUITE_P(Clovers, HudLayoutTest,
                         ::testing::Values(HudCase{4, 1.0f}, HudCase{5, 1.0f}, HudCase{6, 1.0f}, HudCase{7, 1.0f},
                                           HudCase{5, 2.5f}, HudCase{7, 2.5f}),
                         Name);

// A booster's first-time hint shows where its button is: the arrow stands right above it, pointing down.
class HudHintTest : public test::GameFixture {};

TEST_F(HudHintTest, EachBoostersHintPointsDownAtItsButton) {
  SettingsStore::Current().SetInt("WRONG_PAUSE", 0);
  StartPlaying();
  CloverManager& m = M();
  const std::pair<TUTORIALSTATE, InventoryButton*> hints[] = {{TUTORIALSTATE::FIRSTTIMECLOCK, m._I_Clock},
                                                              {TUTORIALSTATE::FIRSTCROPDUSTER, m._I_Fertilizer},
                                                              {TUTORIALSTATE::FIRSTSTORMCHASER, m._I_Storm}};
  m._I_Storm->gameObject().SetActive(true);
  for (Vector2 shape : {Vector2(540, 960), Vector2(360, 800), Vector2(1920, 1080)}) {
    headless->SetScreenSize(shape);
    for (const auto& [state, button] : hints) {
      SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y) + " " + button->gameObject().name());
      SettingsStore::Current().SetString("TUTORIAL_DATA", "0000000000");
      m.CheckTutorial(state);
      StepSeconds(0.5);  // the panel's pop-in, in real time
      ASSERT_EQ(m._CurrentTutorialState, state);
      const Rect arrow = m._TutorialArrow->GetComponent<RectTransform>()->GetScreenRect();
      const Rect item = button->gameObject().GetComponent<RectTransform>()->GetScreenRect();
      EXPECT_GE(arrow.y, item.yMax() - 1.0f);
      EXPECT_LT(arrow.y, item.yMax() + item.height * 0.5f);
      EXPECT_GT(arrow.x + arrow.width * 0.5f, item.x);
      EXPECT_LT(arrow.x + arrow.width * 0.5f, item.xMax());
      const Rect panel = m._TutorialParent->FindChild("TutorialPanel")->GetComponent<RectTransform>()->GetScreenRect();
      EXPECT_FALSE(Overlap(panel, item)) << "the panel leaves the button in view";
      m.TutorialGotItButtonClicked();
      Step();
    }
  }
}

// The crop duster's view draws inside its frame in the HUD's corner, on a landscape window too, where the HUD's column
// is narrower than the screen.
TEST_F(HudHintTest, TheCropDustersViewFillsItsFrame) {
  StartPlaying();
  CloverManager& m = M();
  const GameObject* frame = m._PauseButton->gameObject().parent()->FindChild("AirPlaneCameraFrame");
  ASSERT_NE(frame, nullptr);
  for (Vector2 shape : {Vector2(540, 960), Vector2(360, 800), Vector2(800, 600), Vector2(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
    headless->SetScreenSize(shape);
    Step(2);
    const Rect view = m._AirPlaneCamera->PixelRect(shape),
               drawn = frame->GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_NEAR(view.x, drawn.x, 1.0f);
    EXPECT_NEAR(view.y, drawn.y, 1.0f);
    EXPECT_NEAR(view.width, drawn.width, 1.0f);
    EXPECT_NEAR(view.height, drawn.height, 1.0f);
  }
}

}  // namespace
}  // namespace pebble
