/*
 * Checks which pictures a turn may show and how a player's progress shapes the board. The pool and
 * atlas tests look at the fixed data behind the pictures, while TurnsDrawFairly builds thousands
 * of turns and counts the outcomes. VariationTest sets the number of completed clovers before
 * Boot, then compares leaf count, target score and visual effects with a table. BuildTurn is
 * called directly, so most checks need no frames to pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/CloverDrop.h"
#include "platform/render/Renderer.h"
#include "support/GameFixture.h"
#include "tween/ObjectExtender.h"

namespace pebble {
namespace {

using test::GameFixture;

// 24 ids that must not be drawn: one below 100 and 23 from 1000 up. That leaves 99 + 109 = 208 of
// the 100 + 132 ids in the two ranges, the numbers the pool test expects.
const std::set<int> kExcluded = {46,   1008, 1009, 1012, 1017, 1019, 1027, 1032, 1034, 1040, 1058, 1068,
                                 1083, 1090, 1097, 1107, 1108, 1109, 1110, 1117, 1123, 1128, 1130, 1131};

class TurnTest : public GameFixture {};

TEST_F(TurnTest, PicturePoolHoldsEveryShownPictureOnce) {
  Boot();
  const std::vector<int>& pool = M()._KristalMap[0];
  EXPECT_EQ(pool.size(), 208u);
  // A set drops duplicates, so an equal size proves that no id is in the pool twice.
  EXPECT_EQ(std::set<int>(pool.begin(), pool.end()).size(), 208u);
  EXPECT_EQ(std::count_if(pool.begin(), pool.end(), [](int id) { return id >= 1000; }), 109);
  for (int id : pool) {
    EXPECT_EQ(kExcluded.count(id), 0u) << id;
    EXPECT_TRUE((id >= 0 && id <= 99) || (id >= 1000 && id <= 1131)) << id;
  }
}

TEST_F(TurnTest, AtlasCellsOfTwoIds) {
  Boot();
  CloverManager& m = M();
  // Id 57 falls in column 7 and row 5 of a ten by ten atlas, each a tenth of the texture.
  EXPECT_FLOAT_EQ(m.GetUVOffsetFromId(57).x, 0.7f);
  EXPECT_FLOAT_EQ(m.GetUVOffsetFromId(57).y, 0.5f);
  CloverDrop& drop = *m._Drops[0];
  m.ShowPicture(drop, 1011);
  const Material& mat = drop.gameObject().GetComponent<Renderer>()->material();
  EXPECT_EQ(drop.ID, 1011);
  EXPECT_EQ(mat.mainTexture, m._BigAnswerTexture2);
  // From 1000 up the second atlas is used, 12 columns by 11 rows, which is room for the 132 ids
  // 1000 to 1131. Id 1011 is cell 11: the last column, 11 / 12, of row 0.
  EXPECT_FLOAT_EQ(mat.mainTextureOffset.x, 11.0f / 12.0f);
  EXPECT_FLOAT_EQ(mat.mainTextureOffset.y, 0.0f);
  EXPECT_FLOAT_EQ(mat.mainTextureScale.x, 1.0f / 12.0f);
  EXPECT_FLOAT_EQ(mat.mainTextureScale.y, 1.0f / 11.0f);
}

// Over many seeded turns: leaves differ, nothing excluded shows, three in four have a match, and the match is
// equally likely on every leaf.
TEST_F(TurnTest, TurnsDrawFairly) {
  Boot();
  CloverManager& m = M();
  // With 4000 draws at a chance of 0.75 the standard error is about 0.007, so the 0.03 tolerance
  // below is more than four times that. Far fewer turns would need a wider tolerance.
  const int turns = 4000;
  int matches = 0;
  std::vector<int> matchingLeaf(m._Drops.size(), 0);
  for (int t = 0; t < turns; ++t) {
    m.BuildTurn();
    std::set<int> leaves;
    int found = -1;
    for (size_t i = 0; i < m._Drops.size(); ++i) {
      const int id = m._Drops[i]->ID;
      ASSERT_EQ(kExcluded.count(id), 0u);
      leaves.insert(id);
      if (id == m._CenterDrop->ID) {
        ASSERT_EQ(found, -1) << "two leaves match";
        found = static_cast<int>(i);
      }
    }
    // Equal sizes mean that no two leaves show the same picture.
    ASSERT_EQ(leaves.size(), m._Drops.size());
    ASSERT_EQ(kExcluded.count(m._CenterDrop->ID), 0u);
    if (found >= 0) {
      ++matches;
      ++matchingLeaf[static_cast<size_t>(found)];
      ASSERT_EQ(m._CurrentCorrectAnswer, m._CenterDrop->ID);
    } else {
      ASSERT_EQ(m._CurrentCorrectAnswer, -1);
    }
  }
  EXPECT_NEAR(matches / static_cast<double>(turns), 0.75, 0.03);
  for (int c : matchingLeaf) EXPECT_NEAR(c / static_cast<double>(matches), 1.0 / m._Drops.size(), 0.03);
  // One "turn" is counted for each BuildTurn call, so Boot on its own must not build any.
  EXPECT_EQ(Count("turn"), turns);
}

// The rows follow a pattern: leaves are 4 + completed % 4, and the variation is completed / 4,
// held at 6. So 27 gives 4 + 3 = 7 leaves and variation 6, while 40 gives 4 leaves and 6 instead
// of 10.
struct VariationCase {
  int completed;
  int leaves;
  int variation;
  bool clouded;
  bool centerPulses;
};

class VariationTest : public GameFixture, public ::testing::WithParamInterface<VariationCase> {};

TEST_P(VariationTest, CompletedCloversChooseLeavesAndVariation) {
  const VariationCase c = GetParam();
  SetCompletedClovers(c.completed);
  Boot();
  CloverManager& m = M();
  EXPECT_EQ(m._NumClovers, c.leaves);
  EXPECT_EQ(static_cast<int>(m._Drops.size()), c.leaves);
  // The target grows by 500 per completed clover and stops at 20000: 27 gives 14000, and 40 would
  // give 20500 but is capped.
  EXPECT_EQ(m._D_ScoreToAchieve, std::min(500 * c.completed + 500, 20000));
  m.BuildTurn();
  EXPECT_EQ(m._VariationId, c.variation);
  const float cloud = m._Drops[0]->gameObject().GetComponent<Renderer>()->material().GetFloat("_CloudSlider");
  EXPECT_FLOAT_EQ(cloud, c.clouded ? 0.28f : 1.0f);
  StepSeconds(2.3);  // 1.5 s into the first pass of a pulse
  const Color center = m._CenterDrop->gameObject().GetComponent<Renderer>()->material().GetColor("_Color");
  EXPECT_EQ(center.a < 0.9f, c.centerPulses) << center.a;
}

INSTANTIATE_TEST_SUITE_P(ByProgress, VariationTest,
                         ::testing::Values(VariationCase{0, 4, 0, false, false}, VariationCase{5, 5, 1, false, true},
                                           VariationCase{6, 6, 1, false, true}, VariationCase{12, 4, 3, true, false},
                                           VariationCase{27, 7, 6, true, false}, VariationCase{40, 4, 6, true, false}));

}  // namespace
}  // namespace pebble
