// Taps on the clover: one tap, one effect, whatever the interface draws over a leaf.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "game/CloverDrop.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/canvas/RectTransform.h"
#include "progress/InventoryButton.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

struct OverLeafCase {
  const char* name;
  std::function<GameObject*(CloverManager&)> button;
  const char* event;  // the trace line of the button's own effect: its event and a fragment
  const char* effect;
  int answers;  // GO's own
};

std::string Name(const ::testing::TestParamInfo<OverLeafCase>& pInfo) { return pInfo.param.name; }
void PrintTo(const OverLeafCase& pCase, std::ostream* pOut) { *pOut << pCase.name; }

class ButtonOverALeafTest : public test::GameFixture, public ::testing::WithParamInterface<OverLeafCase> {};

// The button is moved over the middle of the matching leaf of a seven-leaf clover and tapped there: it does what it
// does, and the leaf under it is not answered too (the streak, seconds and points a wrong answer costs).
TEST_P(ButtonOverALeafTest, TakesTheTapAndTheLeafUnderItAnswersNothing) {
  StartPlaying(3);
  CloverManager& m = M();
  ASSERT_TRUE(RunUntil([&] { return m._CanGiveAnswer; }, 60 * 10));
  CloverDrop* leaf = m._Drops[1];
  for (CloverDrop* other : m._Drops) {
    if (other != leaf && other->ID == m._CenterDrop->ID) other->ID = -7;
  }
  leaf->ID = m._CenterDrop->ID;
  m._CurrentCorrectAnswer = m._CenterDrop->ID;

  GameObject& button = *GetParam().button(m);
  const Vector2 middle = *ScreenPointOf(leaf->gameObject());
  MoveUiOnto(button, middle);
  ASSERT_EQ(&FindClickTarget(*engine, middle)->gameObject(), &button) << "the button covers the leaf's middle";
  trace.clear();
  headless->QueueTap(middle);
  Step(2);
  EXPECT_EQ(Count(GetParam().event, GetParam().effect), 1);
  EXPECT_EQ(Count("answer"), GetParam().answers);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonOverALeafTest,
    ::testing::Values(OverLeafCase{"CropDuster",
                                   [](CloverManager& m) { return &m.progress._I_Fertilizer->gameObject(); },
                                   "inventory", "\"did\":\"crop_duster\"", 0},
                      OverLeafCase{"TimeClock", [](CloverManager& m) { return &m.progress._I_Clock->gameObject(); },
                                   "inventory", "\"did\":\"add_time\"", 0},
                      OverLeafCase{"Pause", [](CloverManager& m) { return &m._PauseButton->gameObject(); }, "screen",
                                   "\"container\":\"_PauseContainer\",\"active\":true", 0},
                      // GO answers itself: wrongly, since the leaf under it matches.
                      OverLeafCase{"Go", [](CloverManager& m) { return &m._GoCollider->gameObject(); }, "answer",
                                   "\"correct\":false", 1}),
    Name);

}  // namespace
}  // namespace pebble
