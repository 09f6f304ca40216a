// The game scene: it builds, wires every controller reference, lays every leaf out where a tap reaches it, and
// builds afresh on a reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/CloverCamera.h"
#include "game/CloverDrop.h"
#include "game/CloverTimer.h"
#include "platform/canvas/Animator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLoader.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"

namespace pebble::test {
namespace {

// Builds the real game scene through the fixture's engine and checks the objects that result,
// rather than playing a round. Most tests call Boot and then read the controller through M(); the
// tap test instead swaps in an engine of its own with the controller disabled and calls the layout
// by hand. The constructor changes a static flag of the controller, so it has to run before the
// scene is built. UiCovering supplies the tap test with the names of whatever UI lies over a
// screen point.
class GameSceneTest : public GameFixture {
 protected:
  // No intro logo: the start-up runs through in the frame the scene is built.
  GameSceneTest() { CloverManager::IsFirstBoot = false; }

  GameObject* Find(const std::string& pName) {
    GameObject* found = nullptr;
    engine->scene().ForEachComponent(
        [&](Component& c) {
          if (!found && c.gameObject().name() == pName) found = &c.gameObject();
        },
        true);
    return found;
  }
  // The active UI graphics (labels with no text left out) whose rectangle covers a screen point.
  std::vector<std::string> UiCovering(Vector2 pPoint) {
    std::vector<std::string> names;
    engine->scene().ForEachComponent([&](Component& c) {
      // The walk hands over base Component references, so the cast is what picks out graphics;
      // casting to the base Graphic lets images and labels through alike.
      auto* g = dynamic_cast<Graphic*>(&c);
      if (!g || !g->isActiveAndEnabled()) return;
      // A label with no text draws nothing, yet its rectangle still has a size. Counting it would
      // report a leaf as covered by something the player cannot see.
      if (auto* t = dynamic_cast<Text*>(g); t && t->text().empty()) return;
      auto* rect = g->gameObject().GetComponent<RectTransform>();
      if (rect && rect->GetScreenRect().Contains(pPoint)) names.push_back(g->gameObject().name());
    });
    return names;
  }
};

// Checks the wiring in stages: first that the references are set, then that they point at the
// right objects, then the state in which the start-up leaves the scene. Later stages dereference
// pointers that the table has already reported on by name.
TEST_F(GameSceneTest, StartUpFindsEveryReferenceItNeeds) {
  Boot();
  CloverManager& m = M();
  ASSERT_EQ(engine->scene().Roots().front(), &m.gameObject()) << "the controller must update first";
  EXPECT_EQ(m.gameObject().name(), "CloverManager");

  // Storing the addresses as const void* lets game objects, components and textures of unrelated
  // types share one table. The shared textures go in through get(), which takes no ownership. A
  // new scene reference on the controller needs a row here to be covered.
  const std::vector<std::pair<const char*, const void*>> references = {
      {"_CenterDrop", m._CenterDrop},
      {"_ScoreDisplayNew", m._ScoreDisplayNew},
      {"_ScoreAddBurstDisplay", m._ScoreAddBurstDisplay},
      {"_StreakMultiplierDisplay", m._StreakMultiplierDisplay},
      {"_BarProgressBar", m._BarProgressBar},
      {"_GoCollider", m._GoCollider},
      {"_TutorialParent", m.ui._TutorialParent},
      {"_Timer", m._Timer},
      {"_DebugText", m._DebugText},
      {"_MusicAudioSource", m.sound._MusicAudioSource},
      {"_WeatherAudioHandler", m.sound._WeatherAudioHandler},
      {"_Camera", m._Camera},
      {"_PauseButton", m._PauseButton},
      {"_FlowerObject", m._FlowerObject},
      {"_BarProgressClover", m._BarProgressClover},
      {"_PostGameResultsNew", m._PostGameResultsNew},
      {"_BarProgressFlower", m._BarProgressFlower},
      {"_ChangeFlowerColorButton", m._ChangeFlowerColorButton},
      {"_RainParticle", m.weather._RainParticle},
      {"_AirPlane", m.progress._AirPlane},
      {"_OwlParent", m.weather._OwlParent},
      {"_CloverParent", m._CloverParent},
      {"_TimeBurstDisplay", m._TimeBurstDisplay},
      {"_TimeBurstDisplayText", m._TimeBurstDisplayText},
      {"_CenterTimeBurstPos", m._CenterTimeBurstPos},
      {"RightBrusttxt", m.RightBrusttxt},
      {"WrongBrustTxt", m.WrongBrustTxt},
      {"_DirectionalLight", m.weather._DirectionalLight},
      {"_DayTimeDisplayNew", m.weather._DayTimeDisplayNew},
      {"_MenuMainContainer", m.ui._MenuMainContainer},
      {"_UpgradesContainer", m.ui._UpgradesContainer},
      {"_PurchaseContainer", m.ui._PurchaseContainer},
      {"_PurchaseContainerSeperate", m.ui._PurchaseContainerSeperate},
      {"_SettingsContainer", m.ui._SettingsContainer},
      {"_HighScoreContainer", m.ui._HighScoreContainer},
      {"_AboutContainer", m.ui._AboutContainer},
      {"_PauseContainer", m.ui._PauseContainer},
      {"_PostGameContainer", m.ui._PostGameContainer},
      {"_PostGameSuccessContainer", m.ui._PostGameSuccessContainer},
      {"_PauseQuitConfirmContainer", m.ui._PauseQuitConfirmContainer},
      {"_ActiveContainer", m.ui._ActiveContainer},
      {"_SettingsVolumeDisplayNew", m.ui._SettingsVolumeDisplayNew},
      {"_MusicSettingsVolumeDisplayNew", m.ui._MusicSettingsVolumeDisplayNew},
      {"_MenuMainStartButton", m.ui._MenuMainStartButton},
      {"_MenuMainSettingsButton", m.ui._MenuMainSettingsButton},
      {"_MenuMainUpgradesButton", m.ui._MenuMainUpgradesButton},
      {"_MenuMainHighScoreButton", m.ui._MenuMainHighScoreButton},
      {"_MenuMainRateButton", m.ui._MenuMainRateButton},
      {"_MenuMainQuitButton", m.ui._MenuMainQuitButton},
      {"_PauseContinueButton", m.ui._PauseContinueButton},
      {"_PauseSettingsButton", m.ui._PauseSettingsButton},
      {"_PauseQuitButton", m.ui._PauseQuitButton},
      {"_PostGameRetryButton", m.ui._PostGameRetryButton},
      {"_PostGameMenuButton", m.ui._PostGameMenuButton},
      {"_PostGameSuccesPlayAgainButton", m.ui._PostGameSuccesPlayAgainButton},
      {"_PostGameSuccesQuitButton", m.ui._PostGameSuccesQuitButton},
      {"_PauseQuitConfirmYes", m.ui._PauseQuitConfirmYes},
      {"_PauseQuitConfirmNo", m.ui._PauseQuitConfirmNo},
      {"_TutorialGotItButton", m.ui._TutorialGotItButton},
      {"_BigAnswerTexture", m._BigAnswerTexture.get()},
      {"_BigAnswerTexture2", m._BigAnswerTexture2.get()},
      {"_TimeburstGradientTexture", m._TimeburstGradientTexture.get()},
  };
  // EXPECT rather than ASSERT, so one run lists every missing reference by name instead of
  // stopping at the first.
  for (const auto& [name, pointer] : references) EXPECT_NE(pointer, nullptr) << name;

  // Texts and screens are reported by object name, so each carries its field's.
  EXPECT_EQ(m._DebugText->gameObject().name(), "_DebugText");
  EXPECT_EQ(m.ui._PostGameContainer->name(), "_PostGameContainer");
  EXPECT_EQ(m._Timer->_TimerText->gameObject().name(), "_TimerText");
  ASSERT_NE(m._Timer->_MinuteWijzer, nullptr);
  ASSERT_NE(m._Timer->_SecondWijzer, nullptr);
  // The scene's main camera has to sit on the very object that the controller's _Camera refers to;
  // a second camera taking over as main would fail here.
  EXPECT_EQ(Camera::main(engine->scene()), m._Camera->gameObject().GetComponent<Camera>());
  EXPECT_NE(m._Camera->_LookAt, nullptr);
  EXPECT_EQ(m.ui._BackButtons.size(), 6u);
  for (ObjectButton* back : m.ui._BackButtons) EXPECT_NE(back, nullptr);

  // Atlases cover the picture pool; four distinct clover icons; enough flower colours; a sky that can fade.
  EXPECT_EQ(m._BigAnswerTexture->width(), m._NumAnswersX * 64);
  // Sizes are worked out from the controller's own grid counts at 64 pixels a cell: 8 rows, for
  // instance, call for a height of 512. Changing a count without repainting the atlas to match
  // therefore fails.
  EXPECT_EQ(m._BigAnswerTexture->height(), m._NumAnswersY * 64);
  EXPECT_EQ(m._BigAnswerTexture2->width(), m._NumAnswersX2 * 64);
  EXPECT_EQ(m._BigAnswerTexture2->height(), m._NumAnswersY2 * 64);
  // Must be an ASSERT, because the loop below indexes entries 0 to 3 without checking the size
  // again.
  ASSERT_EQ(m._CloverIconTextures.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_NE(m._CloverIconTextures[i], nullptr);
    RestoreTexturePixels(*m._CloverIconTextures[i]);  // a renderer earlier in the process has them on its GPU
    if (i > 0) {
      // Each icon is compared with the one before it. That one had its pixels restored on the
      // previous pass, so both sides hold data; icon 0 has no predecessor and is only restored.
      EXPECT_NE(m._CloverIconTextures[i]->pixels(), m._CloverIconTextures[i - 1]->pixels());
    }
  }
  EXPECT_GE(m._FlowerColors.size(), 4u);
  EXPECT_LT(m._SkyMultiplierData.x, m._SkyMultiplierData.y);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(m._FlowerObjectsToColor.empty());
  for (GameObject* part : m._FlowerObjectsToColor) EXPECT_NE(part->GetComponent<MeshRenderer>(), nullptr);

  // The rain waits for the weather; the hidden things stay hidden and only the main menu is up.
  EXPECT_FALSE(m.weather._RainParticle->isPlaying());
  // The controller keeps its own copy of the emission rate, and it must equal the rate set on the
  // particle system.
  EXPECT_FLOAT_EQ(m.weather._RainParticleEmitAmount, m.weather._RainParticle->emission.rateOverTime);
  EXPECT_FLOAT_EQ(m.weather._RainParticle->velocityOverLifetime.x, 1.0f);
  EXPECT_FALSE(m._FlowerObject->activeSelf());
  EXPECT_FALSE(m.weather._OwlParent->activeSelf());
  EXPECT_FALSE(m.progress._AirPlane->activeSelf());
  EXPECT_FALSE(m.ui._TutorialParent->activeSelf());
  EXPECT_FALSE(m._StreakMultiplierDisplay->gameObject().activeSelf());
  EXPECT_TRUE(m.ui._MenuMainContainer->activeSelf());
  for (GameObject* screen :
       {m.ui._UpgradesContainer, m.ui._PurchaseContainer, m.ui._PurchaseContainerSeperate, m.ui._SettingsContainer,
        m.ui._HighScoreContainer, m.ui._AboutContainer, m.ui._PauseContainer, m.ui._PostGameContainer,
        m.ui._PostGameSuccessContainer, m.ui._PauseQuitConfirmContainer}) {
    EXPECT_FALSE(screen->activeSelf()) << screen->name();
  }
  for (auto* label : {m.RightBrusttxt, m.WrongBrustTxt}) {
    ASSERT_NE(label->gameObject().parent(), nullptr);
    // The Animator is looked for on the label's parent, not on the label itself, hence the check
    // just before that a parent exists.
    EXPECT_NE(label->gameObject().parent()->GetComponent<Animator>(), nullptr);
  }

  // The game's canvas, the wheels' one drawn under it, the captions' and the notices' over both and the service's
  // screens' over all; every object under them is laid out by a rectangle.
  int canvases = 0;
  engine->scene().ForEachComponent(
      [&](Component& c) {
        if (dynamic_cast<Canvas*>(&c)) ++canvases;
        if (dynamic_cast<Graphic*>(&c) || dynamic_cast<ObjectButton*>(&c)) {
          EXPECT_NE(c.gameObject().GetComponent<RectTransform>(), nullptr) << c.gameObject().name();
        }
      },
      true);
  EXPECT_EQ(canvases, 5);
}

// Starts from the clover's holders and works down to the leaves, then checks that the controller's
// lists agree with what the hierarchy holds.
TEST_F(GameSceneTest, SevenLeavesEachOnItsOwnHolderWithItsOwnMaterial) {
  Boot();
  CloverManager& m = M();
  const std::vector<GameObject*>& roots = engine->scene().Roots();
  GameObject* clover = m._CloverParent;
  ASSERT_NE(std::find(roots.begin(), roots.end(), clover), roots.end()) << "the wind turns the clover in world space";

  std::vector<GameObject*> leaves;
  for (GameObject* holder : clover->children()) {
    // rfind with position 0 can only match at the start of the name, so this is a "starts with"
    // test. Other children of the clover are skipped.
    if (holder->name().rfind("LeafHolder", 0) != 0) continue;
    // Exactly one child per holder makes front() on the next line both valid and unambiguous.
    ASSERT_EQ(holder->children().size(), 1u) << holder->name();
    leaves.push_back(holder->children().front());
  }
  ASSERT_EQ(leaves.size(), 7u);
  // Addresses are collected, not values: two leaves may look alike but must not share one Material
  // object, or tinting one would tint the other.
  std::vector<const Material*> materials;
  for (size_t c = 0; c < leaves.size(); ++c) {
    GameObject& leaf = *leaves[c];
    ASSERT_NE(leaf.GetComponent<CloverDrop>(), nullptr) << c;
    ASSERT_NE(leaf.GetComponent<PolygonCollider>(), nullptr) << c;
    auto* renderer = leaf.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << c;
    ASSERT_NE(renderer->mesh, nullptr);
    const Material& material = renderer->material();
    EXPECT_FLOAT_EQ(material.GetFloat("_CloudSlider"), 1.0f);
    EXPECT_EQ(material.mainTexture, m._BigAnswerTexture);
    EXPECT_GT(material.color().r, 0.9f);
    EXPECT_EQ(material.color().a, 1.0f);
    materials.push_back(&material);
    // The controller's first leaves are these, in order (the start-up kept as many as the clover has).
    if (c < m._Drops.size()) {
      EXPECT_EQ(m._Drops[c], leaf.GetComponent<CloverDrop>());
      // Drops and colliders are parallel lists, with index c meaning the same leaf in both. The
      // tap test relies on this when it compares the collider it hit with entry c. With four
      // drops, leaves 4 to 6 skip this check.
      EXPECT_EQ(m._CloverColliders[c], leaf.GetComponent<PolygonCollider>());
    }
  }
  // Had one shared material been handed to all the leaves, the six later addresses would equal the
  // first and each comparison would fail.
  for (size_t i = 1; i < materials.size(); ++i) EXPECT_NE(materials[i], materials[0]);
  EXPECT_EQ(m._DropNormalColor, materials[0]->color());

  auto* center = m._CenterDrop->gameObject().GetComponent<MeshRenderer>();
  ASSERT_NE(center, nullptr);
  EXPECT_TRUE(center->material().HasColor("_TintColor"));
  EXPECT_EQ(m._CenterDrop->gameObject().GetComponent<Collider>(), nullptr) << "a tap on the centre is no answer";
}

// The layout of every clover size puts each leaf on screen, clear of the UI, and first under a ray through its
// centre: where the bot and the headless tests tap it.
TEST_F(GameSceneTest, EveryLaidOutLeafIsHitByATapOnItsCentre) {
  for (int n = 4; n <= 7; ++n) {
    SCOPED_TRACE("leaves: " + std::to_string(n));
    // The scene without its start-up, laid out by hand for n leaves: the leaves stay shown.
    engine.reset();  // one engine at a time
    // Each size gets a new engine and scene, so nothing from the layout of the previous size
    // carries over.
    engine = std::make_unique<Engine>(std::make_unique<HeadlessBackend>());
    engine->LoadScene([](Scene& s) {
      BuildGameScene(s);
      s.FindObjectOfType<CloverManager>()->SetEnabled(false);
    });
    CloverManager& m = M();
    // The count has to be set before the layout call, which builds the drop list to that length.
    m._NumClovers = n;
    m.LayoutLeaves();
    Step(2);
    // The loops below index the drops and colliders up to n - 1, so a wrong length has to end the
    // test here.
    ASSERT_EQ(m._Drops.size(), static_cast<size_t>(n));
    Camera* camera = Camera::main(engine->scene());
    ASSERT_NE(camera, nullptr);
    for (int c = 0; c < n; ++c) {
      const GameObject& leaf = m._Drops[c]->gameObject();
      const std::optional<Vector2> point = ScreenPointOf(leaf);
      ASSERT_TRUE(point.has_value()) << c;
      // The limits are strict: a centre at exactly 60 or 1020 across fails, as does one at 60 or
      // 1860 vertically.
      EXPECT_GT(point->x, 60.0f) << c;
      EXPECT_LT(point->x, 1020.0f) << c;
      EXPECT_GT(point->y, 60.0f) << c;
      EXPECT_LT(point->y, 1860.0f) << c;
      // Comparing with an empty list, instead of asking whether it is empty, makes a failure print
      // the names of the covering graphics.
      EXPECT_EQ(UiCovering(*point), std::vector<std::string>{}) << c;
      const std::vector<RaycastHit> hits = Physics::RaycastAll(engine->scene(), camera->ScreenPointToRay(*point));
      ASSERT_FALSE(hits.empty()) << c;
      // Only the front hit counts. Another collider may lie further along the ray, but one ahead
      // of the leaf would take the tap.
      EXPECT_EQ(hits.front().collider, m._CloverColliders[c])
          << c << " hit " << hits.front().collider->gameObject().name();
    }
    for (GameObject* holder : m._CloverParent->children()) {
      if (holder->name().rfind("LeafHolder", 0) != 0) continue;
      // "LeafHolder" has 10 characters, so substr(10) leaves the index: "LeafHolder5" gives 5.
      // With n = 4 that holder must be inactive, with n = 6 active. A holder name without a number
      // after the prefix would make stoi throw.
      const int c = std::stoi(holder->name().substr(10));
      EXPECT_EQ(holder->activeSelf(), c < n) << holder->name();
    }
  }
}

// Records the old scene's objects, changes some state, reloads, and then checks which things were
// replaced and which survived.
TEST_F(GameSceneTest, AReloadBuildsAFreshSceneAndController) {
  Boot();
  // Weak references turn false once their object is destroyed, so they can be tested after the
  // reload, when a plain pointer would dangle.
  WeakRef<CloverManager> first(&M());
  WeakRef<GameObject> firstClover(M()._CloverParent);
  // Holding a shared owner keeps the texture alive across the reload. Its address cannot be reused
  // by a new texture, so equality afterwards proves it is the same object.
  const std::shared_ptr<Texture> atlas = M()._BigAnswerTexture;
  // Values that differ from the starting ones, so that finding 0 and 1.0 later shows the state
  // really was reset.
  M()._Score = 120;
  M()._CurrentMultiplier = 1.5f;

  engine->scene().RequestReload();
  Step();

  EXPECT_FALSE(first) << "the old controller went with its scene";
  EXPECT_FALSE(firstClover);
  // The controller is fetched again because any reference taken before the reload belongs to the
  // destroyed scene.
  CloverManager& m = M();
  EXPECT_EQ(engine->scene().Roots().front(), &m.gameObject());
  EXPECT_EQ(m._Score, 0);
  EXPECT_FLOAT_EQ(m._CurrentMultiplier, 1.0f);
  ASSERT_EQ(m._Drops.size(), 4u);
  // The new controller must point at leaves of the new scene, not at ones that went with the old.
  for (CloverDrop* d : m._Drops) EXPECT_FALSE(d->IsDestroyed());
  EXPECT_FALSE(m._CloverParent->IsDestroyed());
  EXPECT_EQ(m._BigAnswerTexture, atlas) << "the atlases are painted once per run";
  int controllers = 0;
  // The comparison yields a bool that adds 1 per controller found. A total of 2 would mean the old
  // one had stayed on beside the new.
  engine->scene().ForEachComponent([&](Component& c) { controllers += dynamic_cast<CloverManager*>(&c) != nullptr; },
                                   true);
  EXPECT_EQ(controllers, 1);
}

}  // namespace
}  // namespace pebble::test
