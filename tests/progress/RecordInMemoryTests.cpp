#include <gtest/gtest.h>

#include <fstream>

#include "support/GameFixture.h"

namespace pebble {
namespace {

// The data folder cannot be made (its parent is a file), so every save fails: the record in memory is the player's,
// and each scene start builds its game from it. Huge counts must not overflow the score target.
class RecordInMemoryTest : public test::GameFixture {
 protected:
  void UseUnwritableFolder() {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "file").put('x');
    DataFolder::SetOverride(folder / "file" / "data");
    SaveDataHandler::ResetForTests();
  }
};

TEST_F(RecordInMemoryTest, SceneStartsKeepTheRecordAndTheTargetNeverOverflows) {
  UseUnwritableFolder();
  struct Case {
    int completed, leaves, target;
  };
  for (const Case& c : {Case{1, 5, 1000}, Case{39, 7, 20000}, Case{4294967, 7, 20000}}) {
    SCOPED_TRACE(c.completed);
    SetCompletedClovers(c.completed);
    Boot();
    EXPECT_EQ(SaveDataHandler::CompletedCount(), c.completed);
    EXPECT_EQ(M()._NumClovers, c.leaves);
    EXPECT_EQ(M()._D_ScoreToAchieve, c.target);
    engine.reset();
  }
}

}  // namespace
}  // namespace pebble
