// The ambience cross-fades and the in-game playlist, on the real scene with clips of known lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/CloverTimer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "sound/CloverAudioHandler.h"
#include "support/GameFixture.h"

namespace pebble {
namespace {

using test::GameFixture;

std::shared_ptr<const AudioClip> Silence(const std::string& pName, float pSeconds) {
  constexpr int kRate = 1000;  // a low rate keeps minutes of clip small
  return std::make_shared<const AudioClip>(pName, kRate, 1,
                                           std::vector<float>(static_cast<size_t>(pSeconds * kRate), 0.0f));
}

class AmbienceTest : public GameFixture {
 protected:
  void SetUp() override {
    for (const char* name : {"natureloop1", "poststorm", "wind"}) {
      Resources::RegisterClip(std::string("Sounds/") + name, Silence(name, 60));
    }
    Resources::RegisterClip("Sounds/life_of_riley", Silence("Sounds/life_of_riley", 120));
    Resources::RegisterClip("Sounds/Move Forward", Silence("Sounds/Move Forward", 90));
    Resources::RegisterClip("Sounds/Carefree", Silence("Sounds/Carefree", 100));
  }
  void TearDown() override { Resources::ClearCache(); }

  // The handler on its own: the game's scene, left at its menu.
  CloverAudioHandler& H() { return *M().sound._WeatherAudioHandler; }
  std::vector<AudioSource*> Sources(const std::string& pClip) {
    std::vector<AudioSource*> out;
    for (AudioSource* s : H().gameObject().GetComponents<AudioSource>()) {
      if (!s->IsDestroyed() && s->clip && s->clip->name() == pClip) out.push_back(s);
    }
    return out;
  }
  float VolumeOf(const std::string& pClip, size_t pIndex = 0) { return Sources(pClip).at(pIndex)->volume.get(); }
};

TEST_F(AmbienceTest, StormAfterCalmCrossFadesOverTenSeconds) {
  Boot();
  SaveDataHandler::Data->VolumeBackground = 80;
  H().RegisterNewWeatherState(WEATHERSTATE::NORMAL);
  StepSeconds(11);
  ASSERT_EQ(Sources("natureloop1").size(), 1u);
  EXPECT_FLOAT_EQ(VolumeOf("natureloop1"), 0.8f);  // in its hold, following the setting

  H().RegisterNewWeatherState(WEATHERSTATE::RAINSTORM);
  Step(2);
  ASSERT_EQ(Sources("wind").size(), 1u);
  StepSeconds(5);
  EXPECT_NEAR(VolumeOf("wind"), 0.4f, 0.02f);
  EXPECT_NEAR(VolumeOf("natureloop1"), 0.4f, 0.02f);  // from full background volume down
  StepSeconds(5.1);
  EXPECT_TRUE(Sources("natureloop1").empty());
  EXPECT_NEAR(VolumeOf("wind"), 0.8f, 0.01f);
  EXPECT_EQ(Count("ambience", "\"destroyed\":true"), 1);
}

TEST_F(AmbienceTest, CalmAfterStormAddsThePostStormLayer) {
  Boot();
  H().RegisterNewWeatherState(WEATHERSTATE::SNOWSTORM);
  StepSeconds(11);
  H().RegisterNewWeatherState(WEATHERSTATE::NORMAL);
  Step(2);
  EXPECT_EQ(Sources("poststorm").size(), 1u);
  EXPECT_EQ(Sources("natureloop1").size(), 1u);
  StepSeconds(10.1);
  EXPECT_TRUE(Sources("wind").empty());  // the storm's bed has faded out and is gone
  // Ending the weather after the storm's bed went by itself does not revive it; the calm beds play on.
  H().RegisterNewWeatherState(WEATHERSTATE::END);
  StepSeconds(2);
  EXPECT_TRUE(Sources("wind").empty());
  EXPECT_EQ(Sources("poststorm").size(), 1u);
  EXPECT_EQ(Sources("natureloop1").size(), 1u);
}

TEST_F(AmbienceTest, NormalTwiceLayersAndEndFreezesTheFades) {
  Boot();
  SaveDataHandler::Data->VolumeBackground = 50;
  H().RegisterNewWeatherState(WEATHERSTATE::NORMAL);
  StepSeconds(11);
  H().RegisterNewWeatherState(WEATHERSTATE::NORMAL);
  StepSeconds(3);
  ASSERT_EQ(Sources("natureloop1").size(), 2u);
  SaveDataHandler::Data->VolumeBackground = 20;
  Step();
  EXPECT_FLOAT_EQ(VolumeOf("natureloop1", 0), 0.5f);  // the older one's fade-in was stopped: it keeps its volume
  const float rising = VolumeOf("natureloop1", 1);
  H().RegisterNewWeatherState(WEATHERSTATE::END);
  StepSeconds(2);
  EXPECT_EQ(VolumeOf("natureloop1", 1), rising);
  EXPECT_EQ(Sources("natureloop1").size(), 2u);
}

TEST_F(AmbienceTest, AmbienceRenewsItselfBeforeTheLoopEnds) {
  Boot();
  H().RegisterNewWeatherState(WEATHERSTATE::NORMAL);
  // 60 s clip: the hold lasts 30 to 36 s after the 10 s fade-in; then a fresh source fades in over the old.
  StepSeconds(39.5);
  EXPECT_EQ(Sources("natureloop1").size(), 1u);
  StepSeconds(7.5);
  EXPECT_EQ(Sources("natureloop1").size(), 2u);
}

TEST_F(AmbienceTest, PlaylistStartsByCompletedCloversAndGoesRound) {
  struct Case {
    int completed;
    std::string first, second;
  };
  for (const Case& c :
       {Case{0, "Sounds/life_of_riley", "Sounds/Move Forward"}, Case{1, "Sounds/Move Forward", "Sounds/Carefree"},
        Case{5, "Sounds/Carefree", "Sounds/life_of_riley"}}) {
    SCOPED_TRACE(c.completed);
    engine.reset();
    CloverManager::ResetClassWideState();
    SetCompletedClovers(c.completed);
    CloverManager::StartLevel = true;
    Boot();
    StepSeconds(2.1);
    M()._Timer->AddTime(1000, true);
    ASSERT_TRUE(M().sound._MusicAudioSource->clip);
    EXPECT_EQ(M().sound._MusicAudioSource->clip->name(), c.first);
    EXPECT_FALSE(M().sound._MusicAudioSource->loop.get());
    StepSeconds(M().sound._MusicAudioSource->clipLength() + 0.6);
    EXPECT_EQ(M().sound._MusicAudioSource->clip->name(), c.second);
  }
}

TEST_F(AmbienceTest, PauseRestartsTheTrackWhileItsTimeKeepsCounting) {
  CloverManager::StartLevel = true;
  Boot();
  CloverManager& m = M();
  StepSeconds(2.1);
  m._Timer->AddTime(1000, true);  // life_of_riley, 120 s
  StepSeconds(60);
  m._IsPaused = true;
  // The pause's error-level line stays in the log, yet a player's terminal (errors only) does not show it.
  Log::SetPrintLevel(LogLevel::ERROR);
  testing::internal::CaptureStderr();
  Step();
  const std::string terminal = testing::internal::GetCapturedStderr();
  Log::SetPrintLevel(LogLevel::INFO);
  EXPECT_EQ(terminal.find("PAUSE"), std::string::npos) << terminal;
  EXPECT_EQ(Count("log", "\"level\":\"error\",\"text\":\"PAUSE\""), 1);
  EXPECT_FALSE(m.sound._MusicAudioSource->isPlaying());
  EXPECT_EQ(Count("music", "\"paused\":true"), 1);
  StepSeconds(30);
  m._IsPaused = false;
  Step();
  EXPECT_TRUE(m.sound._MusicAudioSource->isPlaying());
  // 60 s counted before the pause; the next track comes 60 s after it, with the restarted clip part-way through.
  StepSeconds(59);
  EXPECT_EQ(m.sound._MusicAudioSource->clip->name(), "Sounds/life_of_riley");
  StepSeconds(1.7);
  EXPECT_EQ(m.sound._MusicAudioSource->clip->name(), "Sounds/Move Forward");
}

TEST_F(AmbienceTest, TrackTimeIsRealTimeAndTheGapIsScaled) {
  CloverManager::StartLevel = true;
  Boot();
  CloverManager& m = M();
  StepSeconds(2.1);
  m._Timer->AddTime(1000, true);
  engine->clock().SetTimeScale(0.0f);  // a tutorial hint: the track plays on and ends, the gap waits for time to run
  StepSeconds(121);
  EXPECT_EQ(m.sound._MusicAudioSource->clip->name(), "Sounds/life_of_riley");
  engine->clock().SetTimeScale(0.02f);  // the reward wheel: the half-second gap lasts 25 s
  StepSeconds(24.5);
  EXPECT_EQ(m.sound._MusicAudioSource->clip->name(), "Sounds/life_of_riley");
  StepSeconds(1.0);
  EXPECT_EQ(m.sound._MusicAudioSource->clip->name(), "Sounds/Move Forward");
}

}  // namespace
}  // namespace pebble
