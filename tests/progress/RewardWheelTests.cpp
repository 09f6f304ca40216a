// Streak milestones and the two reward wheels.
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "game/CloverDrop.h"
#include "game/CloverTimer.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLoader.h"
#include "platform/services/Services.h"
#include "progress/InventoryButton.h"
#include "progress/SaveCodec.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

class RewardWheelTest : public test::GameFixture {
 protected:
  // Only this segment can be drawn.
  void ForceSegment(int pSegment) {
    CloverManager& m = M();
    m.progress._WheelWeights.assign(9, 0);
    m.progress._WheelWeights[static_cast<size_t>(pSegment)] = 1;
    m.InitializeWheel();
  }
  void ReachStreak(int pStreak) {
    M()._Streak = pStreak - 1;
    M().CorrectAnswer(false);
  }
  bool Active(GameObject* pObject) { return pObject->activeSelf(); }
};

TEST_F(RewardWheelTest, StreakTableVoicesWheelsAndAchievements) {
  StartPlaying();
  Leaderboard::Authenticate(nullptr);
  CloverManager& m = M();
  const char* voices[][2] = {{"12", "voices/Good"},      {"25", "voices/Well done"},       {"45", "voices/Very good"},
                             {"65", "voices/Excellent"}, {"85", "voices/Very impressive"}, {"105", "voices/Perfect"}};
  for (const auto& v : voices) {
    trace.clear();
    m._Streak = std::stoi(v[0]) - 1;
    m.CheckStreak();
    ++m._Streak;
    m.CheckStreak();
    EXPECT_EQ(Count("sound", std::string("\"name\":\"") + v[1] + "\""), 1) << v[0];
    EXPECT_EQ(Count("sound", "\"name\":\"streak\""), 0) << v[0];
  }
  for (int streak = 50; streak <= 450; streak += 50) {
    trace.clear();
    m._Streak = streak;
    m.CheckStreak();
    const bool wheel = streak <= 400;
    EXPECT_EQ(m._IsShowingStreakWheel, wheel) << streak;
    EXPECT_EQ(Count("achievement", "\"result\":true"), streak <= 200 ? 1 : 0) << streak;
    EXPECT_EQ(Count("achievement", "achievement_streak_" + std::to_string(streak)), streak <= 200 ? 1 : 0);
    if (wheel) {
      EXPECT_EQ(m._DebugText->text(), std::to_string(streak) + " Streak");
      EXPECT_FLOAT_EQ(engine->clock().timeScale(), 0.02f);
      ASSERT_TRUE(RunUntil([&] { return !m._IsShowingStreakWheel; }, 60 * 40)) << streak;
    }
    EXPECT_FLOAT_EQ(engine->clock().timeScale(), 1.0f);
  }
  EXPECT_EQ(Count("sound", "\"name\":\"voices/"), 0) << "milestones after 105 say nothing but the wheel's lines";
}

TEST_F(RewardWheelTest, PrizeTableOnBothWheels) {
  StartPlaying();
  CloverManager& m = M();
  const struct {
    int segment, kind;
    int items[3];  // clock, crop duster, good weather
    int captionTimes;
  } prizes[] = {{0, 0, {1, 0, 0}, 1}, {2, 1, {0, 1, 0}, 1}, {3, 2, {0, 0, 1}, 1},
                {4, 3, {1, 1, 1}, 3}, {1, 4, {1, 1, 0}, 2}, {7, 5, {1, 0, 1}, 2}};
  for (const auto& p : prizes) {
    for (bool bonus : {false, true}) {
      SCOPED_TRACE(std::to_string(p.kind) + (bonus ? " bonus" : " streak"));
      ForceSegment(p.segment);
      SaveDataInfo& data = *SaveDataHandler::Data;
      const int before[3] = {data.I_Clocks, data.I_Fertilizers, data.I_Storms};
      std::vector<GameObject*>& icons = bonus ? m.progress._SuperRewardImages : m.progress._StreakImages;
      // The two-item kinds leave the third icon as it was.
      icons[2]->SetActive(p.kind == 4);
      icons[1]->SetActive(p.kind == 5);
      trace.clear();
      const int saves = Count("save");
      if (bonus) {
        m.StartSequence(m.SuperRewardSequence());
      } else {
        ReachStreak(50);
      }
      ASSERT_TRUE(RunUntil([&] { return Count("wheel") == 1; }, 60 * 40));
      const int amount = bonus ? 3 : 1;
      const int after[3] = {data.I_Clocks, data.I_Fertilizers, data.I_Storms};
      for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i] - before[i], p.items[i] * amount) << i;
      EXPECT_EQ(Count("save"), saves + 1);
      std::string caption = bonus ? "4 CLOVERS BONUS" : "50 Streak";
      for (int i = 0; i < p.captionTimes; ++i) caption += bonus ? "+3     " : "+1     ";
      EXPECT_EQ((bonus ? m.progress._SuperRewardText->text() : m._DebugText->text()), caption);
      EXPECT_FALSE(Active(bonus ? m.progress._SuperRewardParent : m.progress._StreakWheelParent));
      const bool expected[3] = {p.items[0] == 1, p.items[1] == 1 || p.kind == 5, p.items[2] == 1 || p.kind == 4};
      for (int i = 0; i < 3; ++i) EXPECT_EQ(Active(icons[static_cast<size_t>(i)]), expected[i]) << "icon " << i;
      if (bonus) {
        // Lit icons stack from y -240, 160 apart, in the order clock, crop duster, good weather.
        float y = -240;
        for (int i = 0; i < 3; ++i) {
          if (!p.items[i]) continue;
          const Vector2 at = icons[static_cast<size_t>(i)]->GetComponent<RectTransform>()->anchoredPosition;
          EXPECT_FLOAT_EQ(at.x, 100);
          EXPECT_FLOAT_EQ(at.y, y);
          y -= 160;
        }
      }
      ASSERT_TRUE(RunUntil([&] { return !m._IsShowingStreakWheel; }, 60 * 40));
      for (GameObject* icon : icons) EXPECT_FALSE(Active(icon));
      EXPECT_EQ((bonus ? m.progress._SuperRewardText->text() : m._DebugText->text()), "");
      EXPECT_EQ(m.progress._I_Clock->_Amount, data.I_Clocks) << "the buttons show the prize at the end";
    }
  }
}

TEST_F(RewardWheelTest, SpinEndsWithinFifteenDegreesOfItsSegmentThreeTurnsOn) {
  StartPlaying();
  CloverManager& m = M();
  for (int run = 0; run < 18; ++run) {
    const int segment = run % 9;
    engine->random().Seed(900 + static_cast<uint64_t>(run));
    trace.clear();
    m.StartSequence(m.StreakWheelRotation(segment));
    EXPECT_TRUE(m.progress._StreakWheelParent->activeSelf());
    // The win sound closes the spin.
    ASSERT_TRUE(RunUntil([&] { return Count("sound", "\"name\":\"spinwin\"") == 1; }, 60 * 60));
    const float off = m.progress._LastWheelAngle - (40.0f * static_cast<float>(segment) + 1080.0f);
    EXPECT_LE(std::abs(off), 15.0f) << segment;
    // The disc shows that angle; the nearest segment centre under the pointer is the drawn one.
    const float shown = m.progress._StreakWheel->transform().localEulerAngles().z;
    EXPECT_NEAR(std::remainder(shown - m.progress._LastWheelAngle, 360.0f), 0.0f, 0.01f);
    m.progress._StreakWheelParent->SetActive(false);
  }
}

TEST_F(RewardWheelTest, SlowMotionDuringTheWheelAndTheClockPauseComesBack) {
  StartPlaying();
  CloverManager& m = M();
  for (bool pausedBefore : {false, true}) {
    m._Timer->IsPaused = pausedBefore;
    const float left = m._Timer->GetTimeLeft();
    ReachStreak(100);
    Step(60);
    EXPECT_FLOAT_EQ(engine->clock().timeScale(), 0.02f);
    EXPECT_TRUE(m._IsShowingStreakWheel);
    m.GoButtonClicked();  // ignored while the wheel is up
    m.PauseClicked();
    EXPECT_FALSE(m._IsPaused);
    ASSERT_TRUE(RunUntil([&] { return !m._IsShowingStreakWheel; }, 60 * 40));
    EXPECT_FLOAT_EQ(engine->clock().timeScale(), 1.0f);
    EXPECT_EQ(m._Timer->IsPaused, pausedBefore);
    if (!pausedBefore) {
      // About 15 s of real time passed, fifty times slower on the clock.
      EXPECT_NEAR(left - m._Timer->GetTimeLeft(), 0.3f, 0.15f);
    }
  }
}

// Segment i of the disc, centred i x 40 degrees clockwise from the top, shows its prize's item: sampled at the
// middle of the icon of each single-item segment (the clock's red hub, the crop duster's blue body, the sun's yellow).
TEST_F(RewardWheelTest, TheDiscShowsEachSegmentsPrize) {
  Boot();
  CloverManager& m = M();
  for (GameObject* disc : {m.progress._StreakWheel, m.progress._SuperRewardWheel}) {
    Texture& t = *disc->GetComponent<RawImage>()->texture;
    RestoreTexturePixels(t);  // drawn only: a renderer earlier in the process may have given the pixels back
    for (int i = 0; i < 9; ++i) {
      const int kind = m.progress._WheelPrizeIndexes[static_cast<size_t>(i)];
      if (kind > 2) continue;
      const float angle = (90.0f - 40.0f * static_cast<float>(i)) * kDeg2Rad;
      const int x = static_cast<int>((0.6f * std::cos(angle) + 1) * 0.5f * static_cast<float>(t.width()));
      const int y = static_cast<int>((0.6f * std::sin(angle) + 1) * 0.5f * static_cast<float>(t.height()));
      const Color32 c = t.GetPixel(x, y);
      const bool red = c.r > 180 && c.g < 100 && c.b < 100;
      const bool blue = c.b > 180 && c.r < 100;
      const bool yellow = c.r > 200 && c.g > 180 && c.b < 120;
      EXPECT_TRUE(kind == 0   ? red
                  : kind == 1 ? blue
                              : yellow)
          << "segment " << i << " kind " << kind << " reads " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
  }
}

// A count at the top of int32 plus a prize overflowed; counts stop at their maximum instead.
TEST_F(RewardWheelTest, PrizesStopAtTheMaximumCount) {
  StartPlaying();
  ForceSegment(4);  // every item
  SaveDataInfo& data = *SaveDataHandler::Data;
  data.I_Clocks = 2147483647;
  data.I_Fertilizers = SaveDataHandler::kMaxItemCount - 1;
  data.I_Storms = 5;
  M().StartSequence(M().SuperRewardSequence());
  ASSERT_TRUE(RunUntil([&] { return Count("wheel") == 1; }, 60 * 40));
  EXPECT_EQ(data.I_Clocks, SaveDataHandler::kMaxItemCount);
  EXPECT_EQ(data.I_Fertilizers, SaveDataHandler::kMaxItemCount);
  EXPECT_EQ(data.I_Storms, 8);
}

// An earned bonus wheel outlives a kill at any moment: what a killed run leaves in its two files (the record, and the
// note in the settings) makes the next start offer the wheel exactly when its prize is not in the record yet.
class OwedBonusWheelTest : public test::GameFixture {
 protected:
  static constexpr const char* kNote = "BONUS_WHEEL_OWED";
  // What a kill can leave: the record file and the note. The record is written on a worker thread, so it can lag
  // behind a note written after it was asked for, and be whole while a note written after the request is not.
  using Files = std::pair<std::string, std::string>;

  OwedBonusWheelTest() {
    Trace::SetListener([this](std::string_view pLine) {
      trace.emplace_back(pLine);
      if (pLine.find("\"event\":\"save\"") != std::string_view::npos) {
        notesAtSave.push_back(SettingsStore::Current().GetString(kNote));
      }
    });
  }
  std::vector<std::string> notesAtSave;  // the note as each save of the record was asked for, this frame

  std::string RecordFile() {
    SaveDataHandler::FinishSaving();
    std::ifstream in(SaveDataHandler::FullFileName(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static SaveDataInfo Decoded(const std::string& pBytes) {
    const std::optional<SaveDataInfo> r =
        SaveCodec::Decode(std::as_bytes(std::span(pBytes.data(), pBytes.size())), nullptr);
    EXPECT_TRUE(r.has_value());
    return r.value_or(SaveDataInfo{});
  }
  // Steps until pDone, gathering every pair of files a kill in one of those frames could leave.
  void Collect(const std::function<bool()>& pDone, std::set<Files>& pOut) {
    Files before{RecordFile(), SettingsStore::Current().GetString(kNote)};
    for (int i = 0; i < 60 * 60 && !pDone(); ++i) {
      notesAtSave.clear();
      Step();
      const Files after{RecordFile(), SettingsStore::Current().GetString(kNote)};
      pOut.insert(after);
      pOut.insert({before.first, after.second});
      for (const std::string& note : notesAtSave) pOut.insert({after.first, note});
      before = after;
    }
  }
  // The program started again on pFiles, into a game: the bonus wheels it spins before the first turn.
  int Restart(const Files& pFiles, std::set<Files>* pCollect = nullptr) {
    engine.reset();
    SaveDataHandler::ResetForTests();
    std::ofstream(SaveDataHandler::FullFileName(), std::ios::binary | std::ios::trunc) << pFiles.first;
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
    SettingsStore::Current().SetString("TUTORIAL_DATA", "1111111111");
    SettingsStore::Current().SetInt("WRONG_PAUSE", 0);
    if (!pFiles.second.empty()) SettingsStore::Current().SetString(kNote, pFiles.second);
    CloverManager::ResetClassWideState();
    CloverManager::StartLevel = true;
    trace.clear();
    Boot();
    const auto answerable = [this] { return M()._CanGiveAnswer; };
    if (pCollect) {
      Collect(answerable, *pCollect);
    } else {
      EXPECT_TRUE(RunUntil(answerable, 60 * 60));
    }
    return Count("wheel", "\"wheel\":\"bonus\"");
  }
};

TEST_F(OwedBonusWheelTest, AKillAtAnyMomentLeavesTheWheelOfferedOnceNeverTwice) {
  SetCompletedClovers(7);
  CloverManager::StartLevel = true;
  Boot();
  StepSeconds(4.5);
  std::set<Files> kills;
  Collect(
      [this] {
        CloverManager& m = M();
        if (m._CanGiveAnswer && !m._GaveAnswer) m._Score = m._D_ScoreToAchieve;  // the next right answer wins
        if (m._CanGiveAnswer && !m._GaveAnswer) {
          for (CloverDrop* d : m._Drops) {
            if (d->ID == m._CenterDrop->ID) m.ChooseDrop(d);
          }
          if (!m._GaveAnswer) m.GoButtonClicked();
        }
        return m.ui._PostGameSuccessContainer->activeSelf();
      },
      kills);
  ASSERT_TRUE(M().ui._PostGameSuccessContainer->activeSelf());
  ASSERT_EQ(Count("wheel", "\"wheel\":\"bonus\""), 1);
  EXPECT_EQ(SettingsStore::Current().GetString(kNote), "") << "spun and in the record: nothing is owed";

  // The counts before the prize, from the note the clover left.
  std::string unspun;
  for (const Files& f : kills) {
    if (!f.second.empty()) unspun = f.second;
  }
  ASSERT_FALSE(unspun.empty());
  const auto prized = [&](const SaveDataInfo& pRecord) {
    return pRecord.CompletedIndexes.size() == 8 && "8 " + std::to_string(pRecord.I_Clocks) + " " +
                                                           std::to_string(pRecord.I_Fertilizers) + " " +
                                                           std::to_string(pRecord.I_Storms) !=
                                                       unspun;
  };
  // Every kill, and every kill of the start that offers the wheel again: the prize is given once in all.
  std::set<Files> again;
  for (const Files& f : kills) {
    const SaveDataInfo record = Decoded(f.first);
    const bool earned = record.CompletedIndexes.size() == 8;
    const bool owed = earned && !prized(record);
    SCOPED_TRACE(std::to_string(record.CompletedIndexes.size()) + " clovers, note '" + f.second + "'");
    EXPECT_EQ(Restart(f, owed ? &again : nullptr), owed ? 1 : 0);
  }
  ASSERT_FALSE(again.empty());
  for (const Files& f : again) {
    const SaveDataInfo record = Decoded(f.first);
    SCOPED_TRACE("killed again, note '" + f.second + "'");
    EXPECT_EQ(Restart(f), prized(record) ? 0 : 1);
  }
}

}  // namespace
}  // namespace pebble
