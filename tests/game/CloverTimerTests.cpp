#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/CloverTimer.h"
#include "game/SequenceNames.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Trace.h"
#include "platform/time/Time.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

struct Sound {
  std::string name;
  double pitch;
  double volume;
  float timeLeft;  // the clock when it played
};

double NumberAfter(std::string_view pLine, std::string_view pKey) {
  const size_t at = pLine.find(pKey);
  return at == std::string_view::npos ? NAN : std::stod(std::string(pLine.substr(at + pKey.size())));
}

class CloverTimerTest : public test::EngineFixture {
 protected:
  CloverTimerTest() {
    GameObject& clock = Make("Clock");
    timer = &clock.AddComponent<CloverTimer>();
    text = &Make("Clock Text", &clock).AddComponent<Text>();
    timer->_TimerText = text;
    timer->_MinuteWijzer = &Make("Minute Hand", &clock);
    timer->_SecondWijzer = &Make("Second Hand", &clock);
    Step();
    Trace::SetListener([this](std::string_view pLine) {
      if (pLine.find("\"event\":\"sound\"") == std::string_view::npos) return;
      const size_t at = pLine.find("\"name\":\"") + 8;
      sounds.push_back({std::string(pLine.substr(at, pLine.find('"', at) - at)), NumberAfter(pLine, "\"pitch\":"),
                        NumberAfter(pLine, "\"volume\":"), timer->GetTimeLeft()});
    });
  }
  ~CloverTimerTest() override {
    Trace::SetListener(nullptr);
    engine->clock().SetTimeScale(1.0f);
  }

  // Steps until the clock shows less than pSeconds.
  void RunDownTo(float pSeconds) {
    for (int guard = 0; timer->GetTimeLeft() >= pSeconds && guard < 100000; ++guard) Step();
  }
  std::vector<Sound> Named(const std::string& pName) const {
    std::vector<Sound> out;
    for (const Sound& s : sounds) {
      if (s.name == pName) out.push_back(s);
    }
    return out;
  }
  // The same rotation, whichever sign the quaternion has.
  static bool SameRotation(const Quaternion& pA, const Quaternion& pB) {
    return std::abs(glm::dot(glm::normalize(pA), glm::normalize(pB))) > 0.99999f;
  }
  bool HandsAt(float pMinuteY, float pSecondY) const {
    return SameRotation(timer->_MinuteWijzer->transform().localRotation(), EulerToQuaternion({270, pMinuteY, 0})) &&
           SameRotation(timer->_SecondWijzer->transform().localRotation(), EulerToQuaternion({270, pSecondY, 0}));
  }

  CloverTimer* timer = nullptr;
  Text* text = nullptr;
  std::vector<Sound> sounds;
};

TEST_F(CloverTimerTest, ShowsMinutesAndSecondsRoundedToTheNearestSecond) {
  timer->StartTimer(60);
  EXPECT_EQ(text->text(), "1:00");
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    ASSERT_EQ(text->text(), timer->GetTimeLeft() < 59.5f ? "0:59" : "1:00") << timer->GetTimeLeft();
  }
  EXPECT_NEAR(timer->GetTimeLeft(), 59.0f, 0.02f);
  EXPECT_TRUE(sounds.empty()) << "no ticks above 30 s";
}

TEST_F(CloverTimerTest, HandsShowWholeMinutesAndSeconds) {
  timer->StartTimer(61);
  EXPECT_TRUE(HandsAt(186, 186));

  struct Case {
    float value;
    float minuteY, secondY;
  };
  for (const Case& c :
       {Case{59.6f, 186, 180}, Case{59.4f, 180, 534}, Case{125, 192, 210}, Case{4000, 540, 420}, Case{0, 180, 180}}) {
    timer->_Value = c.value;
    timer->UpdateWatchState(c.value);
    EXPECT_TRUE(HandsAt(c.minuteY, c.secondY)) << c.value;
  }
}

TEST_F(CloverTimerTest, LastHalfMinuteTicksLouderAndWarnsOnce) {
  timer->StartTimer(60);
  RunDownTo(29.4f);
  EXPECT_EQ(text->text(), "0:29");
  ASSERT_EQ(Named("voices/Watch your time").size(), 1u);
  std::vector<Sound> ticks = Named("clock");
  ASSERT_EQ(ticks.size(), 2u);  // almost silent at 30, then 29
  EXPECT_NEAR(ticks[0].volume, 0.0, 0.001);
  EXPECT_NEAR(ticks[1].volume, (30.0 - ticks[1].timeLeft) * 0.03, 1e-4);

  // Winning 3 s and falling back through 0:29 within 10 s warns no second time; the jump itself does not tick.
  timer->AddTime(3, true);
  EXPECT_EQ(Named("clock").size(), 2u);
  RunDownTo(24.4f);
  EXPECT_EQ(Named("voices/Watch your time").size(), 1u);
  ticks = Named("clock");
  // 30 again (below 30 after the gain), then 29 down to 24: one tick per whole second.
  ASSERT_EQ(ticks.size(), 2u + 7u);
  for (size_t i = 3; i < ticks.size(); ++i) {
    EXPECT_EQ(std::lround(ticks[i].timeLeft), std::lround(ticks[i - 1].timeLeft) - 1);
    EXPECT_GT(ticks[i].volume, ticks[i - 1].volume);
    EXPECT_DOUBLE_EQ(ticks[i].pitch, 1.0);
  }
}

TEST_F(CloverTimerTest, TimeTakenToZeroEndsTheClockOneFrameLater) {
  int ended = 0, removed = 0;
  timer->OnTimerEnded.Subscribe([&] { ++ended; });
  const int subscription = timer->OnTimerEnded.Subscribe([&] { ++removed; });
  timer->OnTimerEnded.Unsubscribe(subscription);
  timer->StartTimer(10);
  RunDownTo(8.0f);

  timer->AddTime(-15, true);
  EXPECT_EQ(timer->GetTimeLeft(), 0.0f);
  Step();
  EXPECT_EQ(text->text(), "0:00");
  EXPECT_EQ(timer->GetTimeLeft(), 0.0f);
  EXPECT_EQ(ended, 0);
  Step();
  EXPECT_EQ(ended, 1);
  Step(10);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(timer->SequenceCount(), 0u);
}

TEST_F(CloverTimerTest, RunningOutRaisesTheEndOnceAfterShowingZero) {
  int ended = 0;
  timer->OnTimerEnded.Subscribe([&] { ++ended; });
  timer->StartTimer(1);
  // 0.3 s frames never land on exactly 0, so the frame that reaches 0 is the one that runs out.
  while (timer->GetTimeLeft() > 0.0f) Step(1, 0.3);
  EXPECT_EQ(text->text(), "0:00");
  EXPECT_EQ(ended, 0);
  Step();
  EXPECT_EQ(ended, 1);
  // Seconds lost after the end change the value but start nothing.
  timer->AddTime(-5, true);
  Step(5);
  EXPECT_EQ(timer->GetTimeLeft(), 0.0f);
  EXPECT_EQ(ended, 1);
}

TEST_F(CloverTimerTest, SmallOrForcedChangesLandAtOnce) {
  struct Case {
    int seconds;
    bool force;
    float expected;
  };
  for (const Case& c : {Case{3, false, 53}, Case{-29, false, 21}, Case{45, true, 95}, Case{-60, true, 0}}) {
    timer->_Value = 50;
    timer->AddTime(c.seconds, c.force);
    EXPECT_EQ(timer->GetTimeLeft(), c.expected) << c.seconds;
    EXPECT_EQ(timer->_PrevTime, static_cast<int>(c.expected));
    EXPECT_FALSE(timer->IsSequenceRunning(seqname::AddTimeAnimation));
  }
}

TEST_F(CloverTimerTest, AMinuteIsCountedOnOverThreeSecondsWithRisingTicks) {
  timer->StartTimer(50);
  timer->AddTime(60, false);
  EXPECT_FLOAT_EQ(timer->GetTimeLeft(), 51.0f - engine->clock().deltaTime());  // the first second lands at once
  Step(90);  // 1.5 s: half counted on, while the count-down goes on
  EXPECT_NEAR(timer->GetTimeLeft(), 50.0f + 31.0f - 1.5f, 0.05f);
  Step(88);
  EXPECT_TRUE(timer->IsSequenceRunning(seqname::AddTimeAnimation));
  Step(4);
  EXPECT_FALSE(timer->IsSequenceRunning(seqname::AddTimeAnimation));
  EXPECT_NEAR(timer->GetTimeLeft(), 110.0f - 3.0f, 0.1f);
  EXPECT_EQ(text->text(), "1:47");

  const std::vector<Sound> ticks = Named("clock");
  ASSERT_EQ(ticks.size(), 15u);
  for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i].pitch, 1.0 + 0.03 * (1 + 4 * i), 1e-5) << i;
}

TEST_F(CloverTimerTest, RestartedCountKeepsTheSecondsNotYetCounted) {
  timer->_Value = 50;
  timer->AddTime(40, false);
  Step(30);  // 0.5 s: 11 counted
  timer->AddTime(40, false);
  Step(60 * 5);
  EXPECT_FALSE(timer->IsSequenceRunning(seqname::AddTimeAnimation));
  EXPECT_EQ(timer->_SecondsToCount, 0);
  // 50 + 11 counted + 30 left + 40 new: the second that was being counted when the first run was stopped had not
  // been taken off _SecondsToCount yet, so it is counted again. Nothing counts down: the timer was never started.
  EXPECT_EQ(timer->GetTimeLeft(), 131.0f);
}

TEST_F(CloverTimerTest, PauseAndZeroTimeScaleStopTheClock) {
  timer->StartTimer(45);
  Step(30);
  const float value = timer->GetTimeLeft();
  const std::string shown = text->text();
  const Quaternion second = timer->_SecondWijzer->transform().localRotation();

  timer->IsPaused = true;
  Step(120);
  EXPECT_EQ(timer->GetTimeLeft(), value);
  EXPECT_EQ(text->text(), shown);
  EXPECT_EQ(timer->_SecondWijzer->transform().localRotation(), second);

  // The frame that unpauses does not count yet; the one after does.
  timer->IsPaused = false;
  Step();
  EXPECT_EQ(timer->GetTimeLeft(), value);
  Step();
  EXPECT_FLOAT_EQ(timer->GetTimeLeft(), value - engine->clock().deltaTime());

  engine->clock().SetTimeScale(0.0f);
  const float frozen = timer->GetTimeLeft();
  Step(120);
  EXPECT_EQ(timer->GetTimeLeft(), frozen);
  engine->clock().SetTimeScale(1.0f);
  Step();
  EXPECT_LT(timer->GetTimeLeft(), frozen);
}

}  // namespace
}  // namespace pebble
