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
#include "game/SettingsKeys.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/storage/SettingsStore.h"
#include "progress/InventoryButton.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"
#include "ui/TextSize.h"

namespace pebble {
namespace {

// The screen rectangle round everything a leaf draws, grown by pGrow about pCentre.
Rect ProjectedBounds(const CloverDrop& pLeaf, Vector2 pCentre, float pGrow) {
  const auto* renderer = pLeaf.gameObject().GetComponent<MeshRenderer>();
  const Transform& t = pLeaf.transform();
  Vector2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
  for (const Vector3& v : renderer->mesh->vertices()) {
    const Vector3 s = Camera::main(pLeaf.scene())->WorldToScreenPoint(t.TransformPoint(v));
    const Vector2 p = pCentre + (Vector2(s.x, s.y) - pCentre) * pGrow;
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// The screen rectangle round everything an object draws (its meshes, under it too).
Rect WorldBounds(const GameObject& pObject) {
  Vector2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
  const std::function<void(const GameObject&)> walk = [&](const GameObject& pPart) {
    if (const auto* r = pPart.GetComponent<MeshRenderer>(); r && r->mesh) {
      for (const Vector3& v : r->mesh->vertices()) {
        const Vector3 s = Camera::main(pObject.scene())->WorldToScreenPoint(pPart.transform().TransformPoint(v));
        low = glm::min(low, Vector2(s.x, s.y));
        high = glm::max(high, Vector2(s.x, s.y));
      }
    }
    for (const GameObject* child : pPart.children()) walk(*child);
  };
  walk(pObject);
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Every shown text of the HUD but the caption over the clover's middle ("Ready", "Set", "Go", a wheel's prize), with
// its name.
std::vector<std::pair<std::string, Rect>> HudTexts(CloverManager& pManager) {
  std::vector<std::pair<std::string, Rect>> texts;
  const std::function<void(const GameObject&)> walk = [&](const GameObject& pObject) {
    if (!pObject.activeInHierarchy() || &pObject == &pManager._DebugText->gameObject()) return;
    if (const auto* t = pObject.GetComponent<Text>(); t && t->enabled()) {
      texts.emplace_back(pObject.name(), pObject.GetComponent<RectTransform>()->GetScreenRect());
    }
    for (const GameObject* child : pObject.children()) walk(*child);
  };
  walk(*pManager._PauseButton->gameObject().parent());
  return texts;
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
  bool largeText = false;
};

void PrintTo(const HudCase& pCase, std::ostream* pOut) {
  *pOut << pCase.leaves << " leaves x" << pCase.growth << (pCase.largeText ? " large text" : "");
}

std::string Name(const ::testing::TestParamInfo<HudCase>& pInfo) {
  return std::to_string(pInfo.param.leaves) + "Leaves" + (pInfo.param.growth > 1.0f ? "Grown" : "") +
         (pInfo.param.largeText ? "LargeText" : "");
}

class HudLayoutTest : public test::GameFixture, public ::testing::WithParamInterface<HudCase> {};

// At every screen shape, with the clover swaying as far as the wind takes it and drawn a little larger than the
// camera has yet followed (it trails a shrinking clover), no button, text or burst of the HUD lies over a leaf's bounds
// on the screen; the item buttons are at least 48 px either way.
TEST_P(HudLayoutTest, NoButtonLiesOverALeafAndTheItemsAreLargeEnough) {
  if (GetParam().largeText) SettingsStore::Current().SetInt(SettingsKey::kTextSize, 1);
  StartPlaying(GetParam().leaves - 4);
  CloverManager& m = M();
  ASSERT_EQ(static_cast<int>(m._Drops.size()), GetParam().leaves);
  m._CloverParent->transform().SetLocalScale(m._CloverScale * GetParam().growth);
  m._Camera->SetMultiplier(GetParam().growth);
  StepSeconds(6.0);                                   // the camera has followed
  m.progress._I_Storm->gameObject().SetActive(true);  // shown in bad weather
  // Every burst and line the HUD shows in play, at once.
  for (Text* shown : {m.RightBrusttxt, m.WrongBrustTxt, m._StreakMultiplierDisplay, m._ScoreAddBurstDisplay}) {
    shown->SetText("+3s DOUBLE POINTS");
    shown->gameObject().SetActive(true);
  }
  constexpr float kAhead = 1.03f;
  constexpr float kSway = 5.0f;  // degrees about each axis: the wind's range
  ASSERT_EQ(m.weather._WindRandomRange, Vector3(kSway));
  for (Vector2 shape : {Vector2(360, 800), Vector2(390, 844), Vector2(540, 960), Vector2(1080, 1920), Vector2(800, 600),
                        Vector2(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
    headless->SetScreenSize(shape);
    Step(2);
    std::vector<std::pair<std::string, Rect>> marks = HudTexts(m);
    ASSERT_GE(marks.size(), 8u);  // the clock, score, time of day, four bursts and lines, GO's label
    for (const Clickable* button : HudButtons(m)) {
      marks.emplace_back(button->gameObject().name(),
                         button->gameObject().GetComponent<RectTransform>()->GetScreenRect());
    }
    ASSERT_GE(marks.size(), 15u);  // four items, pause, GO, the flower
    for (const InventoryButton* item :
         {m.progress._I_Clock, m.progress._I_Fertilizer, m.progress._I_Storm, m.progress._I_Vitamin}) {
      const Rect r = item->gameObject().GetComponent<RectTransform>()->GetScreenRect();
      EXPECT_GE(std::min(r.width, r.height), 48.0f) << item->gameObject().name();
    }
    int overlaps = 0;
    std::string first;
    for (float x : {-kSway, 0.0f, kSway}) {
      for (float y : {-kSway, 0.0f, kSway}) {
        for (float z : {-kSway, 0.0f, kSway}) {
          m._CloverParent->transform().SetRotation(EulerToQuaternion({x, y, z}));
          const Vector3 c = Camera::main(engine->scene())->WorldToScreenPoint(m._CenterDrop->transform().position());
          for (const CloverDrop* leaf : m._Drops) {
            const Rect bounds = ProjectedBounds(*leaf, {c.x, c.y}, kAhead);
            for (const auto& [name, rect] : marks) {
              if (!Overlap(bounds, rect)) continue;
              if (overlaps++ == 0) first = name + " over " + leaf->gameObject().name();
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
                                           HudCase{5, 2.5f}, HudCase{7, 2.5f}, HudCase{4, 1.0f, true},
                                           HudCase{7, 1.0f, true}, HudCase{7, 2.5f, true}),
                         Name);

// A booster's first-time hint shows where its button is: the arrow stands right above it, pointing down.
class HudHintTest : public test::GameFixture {};

TEST_F(HudHintTest, EachBoostersHintPointsDownAtItsButton) {
  SettingsStore::Current().SetInt("WRONG_PAUSE", 0);
  StartPlaying();
  CloverManager& m = M();
  const std::pair<TUTORIALSTATE, InventoryButton*> hints[] = {
      {TUTORIALSTATE::FIRSTTIMECLOCK, m.progress._I_Clock},
      {TUTORIALSTATE::FIRSTCROPDUSTER, m.progress._I_Fertilizer},
      {TUTORIALSTATE::FIRSTSTORMCHASER, m.progress._I_Storm}};
  m.progress._I_Storm->gameObject().SetActive(true);
  for (int large : {0, 1}) {
    SettingsStore::Current().SetInt(SettingsKey::kTextSize, large);
    ApplyTextSize(engine->scene());
    for (Vector2 shape : {Vector2(540, 960), Vector2(360, 800), Vector2(1920, 1080)}) {
      headless->SetScreenSize(shape);
      for (const auto& [state, button] : hints) {
        SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y) + " " + button->gameObject().name() +
                     (large ? " large" : ""));
        SettingsStore::Current().SetString("TUTORIAL_DATA", "0000000000");
        m.CheckTutorial(state);
        StepSeconds(0.5);  // the panel's pop-in, in real time
        ASSERT_EQ(m._CurrentTutorialState, state);
        const Rect arrow = m.ui._TutorialArrow->GetComponent<RectTransform>()->GetScreenRect();
        const Rect item = button->gameObject().GetComponent<RectTransform>()->GetScreenRect();
        EXPECT_GE(arrow.y, item.yMax() - 1.0f);
        EXPECT_LT(arrow.y, item.yMax() + item.height * 0.5f);
        EXPECT_GT(arrow.x + arrow.width * 0.5f, item.x);
        EXPECT_LT(arrow.x + arrow.width * 0.5f, item.xMax());
        const Rect panel =
            m.ui._TutorialParent->FindChild("TutorialPanel")->GetComponent<RectTransform>()->GetScreenRect();
        EXPECT_FALSE(Overlap(panel, item)) << "the panel leaves the button in view";
        m.TutorialGotItButtonClicked();
        Step();
      }
    }
  }
}

// The crop duster's flight is drawn by its own camera over the whole view, from the main camera's eye: that camera
// draws the plane and its dust and nothing else, and the main camera draws neither.
TEST_F(HudHintTest, TheFlightsCameraDrawsOnlyThePlaneAndItsDust) {
  StartPlaying();
  CloverManager& m = M();
  m.StartSequence(m.AirPlaneSequence());
  StepSeconds(5.0);  // over the clover, dusting
  Camera& flight = *m.progress._AirPlaneCamera;
  ASSERT_TRUE(flight.isActiveAndEnabled());
  EXPECT_FALSE(flight.clearColor);
  EXPECT_EQ(flight.rect, Rect(0, 0, 1, 1));
  EXPECT_NEAR(glm::length(flight.transform().position() - Camera::main(engine->scene())->transform().position()), 0.0f,
              1e-4f);
  EXPECT_FLOAT_EQ(flight.fieldOfView, Camera::main(engine->scene())->fieldOfView);
  const std::vector<Camera*> cameras = Camera::allCameras(engine->scene());
  ASSERT_EQ(cameras.size(), 2u);
  int plane = 0, rest = 0;
  engine->scene().ForEachComponent([&](const Component& pComponent) {
    if (!dynamic_cast<const Renderer*>(&pComponent) && !dynamic_cast<const ParticleSystem*>(&pComponent)) return;
    bool underPlane = false;
    for (const GameObject* o = &pComponent.gameObject(); o; o = o->parent()) underPlane |= o == m.progress._AirPlane;
    (underPlane ? plane : rest) += 1;
    EXPECT_EQ(flight.Draws(pComponent.gameObject(), cameras), underPlane) << pComponent.gameObject().name();
    EXPECT_EQ(Camera::main(engine->scene())->Draws(pComponent.gameObject(), cameras), !underPlane)
        << pComponent.gameObject().name();
  });
  EXPECT_GE(plane, 6);  // body, wings, tailplane, fin, cockpit, propeller, dust
  EXPECT_GT(rest, 10);
  const ParticleSystem& dust = *m.progress._AirPlaneParticles.front();
  EXPECT_TRUE(dust.isPlaying());
  // The plane is in view, over the clover's middle third.
  const Vector3 seen = Camera::main(engine->scene())->WorldToScreenPoint(m.progress._AirPlane->transform().position());
  const Vector2 screen = headless->ScreenSize();
  EXPECT_GT(seen.x, 0.0f);
  EXPECT_LT(seen.x, screen.x);
  EXPECT_GT(seen.y, screen.y * 0.25f);
  EXPECT_LT(seen.y, screen.y * 0.75f);
}

// A wheel's panel is drawn under the HUD: while it shows, nothing of the HUD is drawn or tapped over it but the
// caption it carries.
TEST_F(HudHintTest, NothingOfTheHudShowsOverAWheelsPanel) {
  StartPlaying(3);
  CloverManager& m = M();
  m.progress._I_Storm->gameObject().SetActive(true);
  for (GameObject* wheel : {m.progress._StreakWheelParent, m.progress._SuperRewardParent}) {
    wheel->SetActive(true);
    for (Vector2 shape : {Vector2(360, 800), Vector2(390, 844), Vector2(540, 960), Vector2(1080, 1920),
                          Vector2(800, 600), Vector2(1920, 1080)}) {
      SCOPED_TRACE(wheel->name() + " " + std::to_string(shape.x) + "x" + std::to_string(shape.y));
      headless->SetScreenSize(shape);
      StepSeconds(0.6);  // popped in
      std::vector<Rect> panels;
      const std::function<void(const GameObject&)> findPanels = [&](const GameObject& pObject) {
        if (!pObject.activeSelf()) return;
        const Image* image = pObject.GetComponent<Image>();
        if (image && image->enabled() && image->color.a >= 0.9f) {
          panels.push_back(pObject.GetComponent<RectTransform>()->GetScreenRect());
        }
        for (const GameObject* child : pObject.children()) findPanels(*child);
      };
      findPanels(*wheel);
      ASSERT_FALSE(panels.empty());
      int over = 0;
      std::string first;
      const std::function<void(const GameObject&)> walk = [&](const GameObject& pObject) {
        if (!pObject.activeSelf() || &pObject == &m._DebugText->gameObject()) return;
        const Graphic* g = pObject.GetComponent<Graphic>();
        const Rect r =
            pObject.GetComponent<RectTransform>() ? pObject.GetComponent<RectTransform>()->GetScreenRect() : Rect{};
        const Clickable* c = pObject.GetComponent<Clickable>();
        if ((g && g->enabled()) || (c && c->enabled())) {
          for (const Rect& p : panels) {
            if (Overlap(r, p) && over++ == 0) first = pObject.name();
          }
        }
        for (const GameObject* child : pObject.children()) walk(*child);
      };
      walk(*m._PauseButton->gameObject().parent());
      EXPECT_EQ(over, 0) << "first: " << first;
    }
    wheel->SetActive(false);
    StepSeconds(0.1);
    EXPECT_TRUE(m.progress._I_Clock->gameObject().GetComponent<Graphic>()->enabled()) << "back once the wheel has gone";
  }
}

// The owl's flight at 22:00 crosses the sky under the HUD's top rows: at every shape and leaf count it passes under no
// text of the HUD, it is seen for most of its flight at a size that reads, and where the strip of sky allows (the tall
// phones) no leaf hides any of it; at 9:16 and wider the swaying top leaf may hide its feet.
TEST_F(HudHintTest, TheOwlFliesAcrossOpenSky) {
  for (int leaves : {4, 7}) {
    engine.reset();
    CloverManager::ResetClassWideState();
    StartPlaying(leaves - 4);
    CloverManager& m = M();
    for (Text* shown : {m._StreakMultiplierDisplay, m._ScoreAddBurstDisplay}) {
      shown->SetText("DOUBLE POINTS");
      shown->gameObject().SetActive(true);
    }
    for (Vector2 shape : {Vector2(360, 800), Vector2(390, 844), Vector2(540, 960), Vector2(1080, 1920),
                          Vector2(800, 600), Vector2(1920, 1080)}) {
      SCOPED_TRACE(std::to_string(leaves) + " leaves " + std::to_string(shape.x) + "x" + std::to_string(shape.y));
      headless->SetScreenSize(shape);
      Step(2);
      const std::vector<std::pair<std::string, Rect>> texts = HudTexts(m);
      m.StartSequence(m.OwlAnimationSequence());
      int frames = 0, inView = 0, under = 0, behind = 0;
      std::string first, firstBehind;
      do {
        Step();
        ++frames;
        if (!m.weather._OwlParent->activeInHierarchy()) break;
        const Rect owl = WorldBounds(*m.weather._OwlParent);
        if (!Overlap(owl, {0, 0, shape.x, shape.y})) continue;
        ++inView;
        for (const auto& [name, rect] : texts) {
          if (Overlap(owl, rect) && under++ == 0) first = "under " + name;
        }
        EXPECT_GE(owl.height, 0.04f * shape.y) << "too small to read";
        const Vector3 c = Camera::main(engine->scene())->WorldToScreenPoint(m._CenterDrop->transform().position());
        for (const CloverDrop* leaf : m._Drops) {
          if (Overlap(owl, ProjectedBounds(*leaf, {c.x, c.y}, 1.0f)) && ++behind == 1) {
            firstBehind = leaf->gameObject().name();
          }
        }
      } while (frames < 600);
      EXPECT_GT(inView, 180) << "seen for three of its four seconds";
      EXPECT_EQ(under, 0) << "first: " << first;
      const bool roomy = shape.y / shape.x > 1.8f;
      if (roomy) {
        EXPECT_EQ(behind, 0) << "behind " << firstBehind;
      }
    }
  }
}

}  // namespace
}  // namespace pebble
