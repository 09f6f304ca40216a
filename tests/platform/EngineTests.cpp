#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

using test::EngineFixture;

std::vector<std::string> g_Calls;

class Recorder : public Component {
 public:
  explicit Recorder(std::string pTag) : tag(std::move(pTag)) {}
  void Start() override { g_Calls.push_back(tag + ".start"); }
  void Update() override { g_Calls.push_back(tag + ".update"); }
  std::string tag;
};

// Shows its target during its own update, as a turn shows its GO button.
class Shower : public Component {
 public:
  void Update() override {
    if (target && !target->activeSelf()) target->SetActive(true);
  }
  GameObject* target = nullptr;
};

class EngineTest : public EngineFixture {
 protected:
  EngineTest() {
    g_Calls.clear();
    engine->AddInputHook([this](Engine&) {
      g_Calls.push_back("input");
      if (onInput) onInput();
    });
  }
  std::function<void()> onInput;
};

// Shown by an update of one frame, reached by the input of the next: it has started by then. Shown by the input,
// it starts before the updates of that same frame.
TEST_F(EngineTest, ComponentsStartBeforeInputReachesThem) {
  GameObject& shown = Make("shown");
  shown.AddComponent<Recorder>("s");
  shown.SetActive(false);
  Make("shower").AddComponent<Shower>().target = &shown;
  Step();
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"input"}));
  g_Calls.clear();
  Step();
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"s.start", "input", "s.update"}));

  GameObject& tapped = Make("tapped");
  tapped.SetActive(false);
  tapped.AddComponent<Recorder>("t");
  onInput = [&] { tapped.SetActive(true); };
  g_Calls.clear();
  Step();
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"input", "t.start", "s.update", "t.update"}));
}

TEST_F(EngineTest, ButtonTappedInItsFirstFrameKeepsItsRestingScale) {
  GameObject& go = Make("GO");
  go.transform().SetLocalScale({2, 2, 2});
  auto& button = go.AddComponent<ObjectButton>();
  go.SetActive(false);
  Make("turn").AddComponent<Shower>().target = &go;
  Step();  // the turn shows the button
  onInput = [&] {
    if (button.isActiveAndEnabled()) button.OnPointerClick();
    onInput = nullptr;
  };
  Step(40);  // tapped at once, then the whole swell
  EXPECT_FLOAT_EQ(go.transform().localScale().x, 2.0f);
  EXPECT_FLOAT_EQ(button._NormalScale.x, 2.0f);
}

// Reads the clock and the random stream through its own engine, whichever engine was made last.
class ClockReader : public Component {
 public:
  void Update() override {
    elapsed += engine().clock().deltaTime();
    draw = engine().random().NextU32();
  }
  float elapsed = 0.0f;
  uint32_t draw = 0;
};

TEST_F(EngineTest, EachComponentReachesItsOwnEngine) {
  ClockReader& first = Make("first").AddComponent<ClockReader>();
  Engine second(std::make_unique<HeadlessBackend>());
  second.LoadScene(nullptr);
  ClockReader& other = second.scene().CreateObject("other").AddComponent<ClockReader>();
  EXPECT_EQ(&first.engine(), engine.get());
  EXPECT_EQ(&other.engine(), &second);

  second.clock().SetTimeScale(0.0f);
  second.random().Seed(7);
  Random expected = engine->random();
  Step(3);
  second.Frame(HeadlessBackend::kDefaultStep);
  EXPECT_NEAR(first.elapsed, 3 * HeadlessBackend::kDefaultStep, 1e-6);
  EXPECT_EQ(other.elapsed, 0.0f) << "the other engine's time scale reached this one";
  for (int i = 0; i < 2; ++i) expected.NextU32();
  EXPECT_EQ(first.draw, expected.NextU32()) << "the other engine's draws shifted this one's stream";
  Random seven(7);
  EXPECT_EQ(other.draw, seven.NextU32());
}

}  // namespace
}  // namespace pebble
