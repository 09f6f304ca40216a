/*
 * Checks how a scene runs its objects: the order of hooks, activity passed down the hierarchy,
 * lookups, transforms, destruction and reload. Components that log their tag and hook name into
 * one shared list let a test compare the exact sequence of calls. Step advances the frames, and
 * tests clear the list after their setup so that only the calls under test remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

using test::EngineFixture;

// Global so that it can still be read after the components that wrote to it are gone.
std::vector<std::string> g_Calls;

class Hooks : public Component {
 public:
  explicit Hooks(std::string pTag) : tag(std::move(pTag)) {}
  void Start() override { g_Calls.push_back(tag + ".start"); }
  void Update() override { g_Calls.push_back(tag + ".update"); }
  void OnEnable() override { g_Calls.push_back(tag + ".enable"); }
  void OnDisable() override { g_Calls.push_back(tag + ".disable"); }
  void OnDestroy() override { g_Calls.push_back(tag + ".destroy"); }
  std::string tag;
};

class Marker : public Component {};

class SceneTest : public EngineFixture {
 protected:
  // The list outlives each test, so every one starts by emptying it.
  SceneTest() { g_Calls.clear(); }
};

TEST_F(SceneTest, UpdatesRunInSceneOrderAfterStart) {
  GameObject& a = Make("a");
  GameObject& b = Make("b");
  // Components are added in the order a1, b, a, yet run as a, a1, b: a parent, then its children,
  // then the next root. All starts come before the first update.
  Make("a1", &a).AddComponent<Hooks>("a1");
  b.AddComponent<Hooks>("b");
  a.AddComponent<Hooks>("a");
  g_Calls.clear();
  Step();
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"a.start", "a1.start", "b.start", "a.update", "a1.update", "b.update"}));
}

// The frame loop calls only the hooks a class declares, itself or through a base between it and Component.
class Inherits : public Hooks {
 public:
  Inherits() : Hooks("inherited") {}
};

TEST_F(SceneTest, HooksDeclaredByABaseClassRun) {
  Make("x").AddComponent<Inherits>();
  // Has no hooks of its own and must leave nothing in the log.
  Make("y").AddComponent<Marker>();
  g_Calls.clear();
  Step(2);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"inherited.start", "inherited.update", "inherited.update"}));
}

TEST_F(SceneTest, DeactivationReachesTheSubtreeOnce) {
  GameObject& root = Make("root");
  GameObject& child = Make("child", &root);
  child.AddComponent<Hooks>("c");
  Step();
  g_Calls.clear();
  root.SetActive(false);
  // The repeated call changes nothing, so it must not log a second disable.
  root.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  // A frame while switched off adds no update to the list.
  Step();
  root.SetActive(true);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"c.disable", "c.enable"}));
  child.SetActive(false);
  root.SetActive(false);
  root.SetActive(true);  // the child stays off
  // The child's own switch logged this, and turning the root off and on added nothing after it.
  EXPECT_EQ(g_Calls.back(), "c.disable");
}

TEST_F(SceneTest, ReparentingCarriesActivityToTheWholeSubtree) {
  GameObject& off = Make("off");
  off.SetActive(false);
  GameObject& on = Make("on");
  GameObject& mover = Make("mover", &on);
  GameObject& leaf = Make("leaf", &mover);
  leaf.AddComponent<Hooks>("l");
  Step();
  g_Calls.clear();
  mover.SetParent(&off);
  EXPECT_FALSE(leaf.activeInHierarchy());
  // An object made under an inactive parent starts out inactive in the hierarchy.
  EXPECT_EQ(Make("born", &leaf).activeInHierarchy(), false);
  Step();
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"l.disable"}));
  off.SetActive(true);
  EXPECT_TRUE(leaf.activeInHierarchy());
  // Once detached, the subtree no longer follows its old parent, so the next switch leaves it on.
  mover.SetParent(nullptr);
  off.SetActive(false);
  EXPECT_TRUE(leaf.activeInHierarchy());
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"l.disable", "l.enable"}));
  scene().Destroy(mover);
  EXPECT_FALSE(leaf.activeInHierarchy());
}

TEST_F(SceneTest, FindingComponentsAndObjects) {
  GameObject& a = Make("a");
  GameObject& b = Make("b");
  b.AddComponent<Marker>();
  Marker& second = Make("c").AddComponent<Marker>();
  EXPECT_EQ(scene().FindObjectOfType<Marker>(), b.GetComponent<Marker>());
  // An inactive object is skipped, so the search moves on to the next marker.
  b.SetActive(false);
  EXPECT_EQ(scene().FindObjectOfType<Marker>(), &second);
  EXPECT_EQ(a.GetComponent<Marker>(), nullptr);
  EXPECT_EQ(scene().Find("c"), &second.gameObject());
  a.AddComponent<Hooks>("x");
  a.AddComponent<Hooks>("y");
  EXPECT_EQ(a.GetComponents<Hooks>().size(), 2u);
  // Of two components of one type, the one added first is returned.
  EXPECT_EQ(a.GetComponent<Hooks>()->tag, "x");
}

TEST_F(SceneTest, WorldTransformsFollowTheParent) {
  GameObject& parent = Make("p");
  GameObject& child = Make("c", &parent);
  parent.transform().SetLocalPosition({1, 2, 3});
  parent.transform().SetLocalScale({2, 2, 2});
  parent.transform().SetLocalEulerAngles({0, 0, 90});
  child.transform().SetLocalPosition({1, 0, 0});
  // Scale, turn, then move: (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), and lands at (1, 4, 3).
  const Vector3 w = child.transform().position();
  EXPECT_NEAR(w.x, 1.0f, 1e-5f);
  EXPECT_NEAR(w.y, 4.0f, 1e-5f);
  EXPECT_NEAR(w.z, 3.0f, 1e-5f);
  child.transform().SetPosition({0, 0, 0});
  const Vector3 back = child.transform().position();
  EXPECT_NEAR(glm::length(back), 0.0f, 1e-5f);
  // The second argument keeps the world position, so the local position becomes the world origin.
  child.SetParent(nullptr, true);
  EXPECT_NEAR(glm::length(child.transform().localPosition()), 0.0f, 1e-5f);
}

TEST_F(SceneTest, DestroyIsImmediateForTheGameAndFreesAtFrameEnd) {
  GameObject& o = Make("o");
  Make("kid", &o).AddComponent<Hooks>("k");
  WeakRef<GameObject> weak(&o);
  WeakRef<Hooks> weakHooks(o.children()[0]->GetComponent<Hooks>());
  Step();
  g_Calls.clear();
  scene().Destroy(o);
  // Weak references, even to a child's component, expire at the call and not at the end of the
  // frame.
  EXPECT_FALSE(weak);
  EXPECT_FALSE(weakHooks);
  EXPECT_EQ(scene().Find("o"), nullptr);
  // Destroying the parent reaches the child, which is disabled before it is destroyed.
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"k.disable", "k.destroy"}));
  Step();
  EXPECT_TRUE(scene().Roots().empty());
}

TEST_F(SceneTest, ReloadBuildsAgainAndExpiresReferences) {
  int builds = 0;
  // The build function is kept and run again by the reload, so what it captures by reference must
  // live that long.
  engine->LoadScene([&](Scene& s) {
    ++builds;
    s.CreateObject("thing").AddComponent<Hooks>("t");
  });
  WeakRef<Hooks> before(scene().FindObjectOfType<Hooks>());
  ASSERT_TRUE(before);
  // Loading already runs Start, before any frame is stepped.
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"t.enable", "t.start"}));
  scene().RequestReload();
  Step();
  EXPECT_EQ(builds, 2);
  // The new scene holds an object of the same kind, but the old reference does not move over to
  // it.
  EXPECT_FALSE(before);
  EXPECT_NE(scene().FindObjectOfType<Hooks>(), nullptr);
}

}  // namespace
}  // namespace pebble
