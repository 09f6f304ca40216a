/*
 * Runs the game without a player and checks its weather: which script each score brings, what
 * state, particles and wind a script leaves, how the day clock changes the light, and how rain,
 * lightning, owl and wind behave over time. Tests either raise the score and let the schedule act,
 * or start a script or sequence directly, then step the engine. Results are read from live objects
 * or from the event trace. Tests that play several games drop the engine between them. Time is
 * counted in steps of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "game/Accessibility.h"
#include "game/CloverCamera.h"
#include "game/CloverTimer.h"
#include "game/SequenceNames.h"
#include "game/SettingsKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "progress/InventoryButton.h"
#include "sound/CloverAudioHandler.h"
#include "support/GameFixture.h"

namespace pebble {
namespace {

using test::GameFixture;

// Playing here means emitting: particles still in the air after a stop do not count.
bool Playing(const ParticleSystem* pSystem) { return pSystem->isEmitting(); }

class WeatherTest : public GameFixture {
 protected:
  // A game at once, past the count-in, for a player with pCompleted clovers.
  void StartPlaying(int pCompleted) {
    // Both values are set before Boot, so the game starts with them in place.
    SetCompletedClovers(pCompleted);
    CloverManager::StartLevel = true;
    Boot();
    StepSeconds(3.1);
  }
  // Picks the script names out of the trace in the order they ran. The search key is ten
  // characters long, so a name starts at + 10 and runs to the next quote: "script":"Weather4"
  // yields Weather4. Weather events that carry no script, such as a storm's end, are passed over.
  std::vector<std::string> Scripts() const {
    std::vector<std::string> out;
    for (const std::string& l : trace) {
      const size_t at = l.find("\"script\":\"");
      if (l.find("\"event\":\"weather\"") != std::string::npos && at != std::string::npos) {
        out.push_back(l.substr(at + 10, l.find('"', at + 10) - at - 10));
      }
    }
    return out;
  }
  // Raises the score to pScore and lets the schedule see it.
  void ScoreTo(int pScore) {
    // Sets the score without giving an answer, so no streak builds up on the way.
    M()._Score = pScore;
    Step(2);
  }
  // Wind is compared as a multiple of its normal value, so the tests hold whatever the normal wind
  // is set to.
  float WindSpeedFactor() { return M().weather._WindSpeed / M().weather._NormalWindSpeed; }
  float WindRangeFactor() { return M().weather._WindRandomRange.x / M().weather._NormalWindRandomRange.x; }
};

TEST_F(WeatherTest, ScheduleByCompletedClovers) {
  struct Case {
    int level;
    std::vector<std::string> scripts;  // after "Weather1", one per 1000 points up to (level + 1) * 1000
  };
  // A level's list stops growing after its last step. Level 1 gets Weather3 at 1000 and again at
  // 2000, then nothing more up to 6000.
  const std::vector<Case> cases = {
      {0, {}},
      {1, {"Weather3", "Weather3"}},
      {2, {"Weather4", "Weather5", "Weather5"}},
      {3, {"Weather7", "Weather8", "Weather9", "Weather9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    engine.reset();
    CloverManager::ResetClassWideState();
    StartPlaying(c.level);
    // Goes on past the last step of every level here, so a script that ran too often would
    // lengthen the list and fail the comparison.
    for (int s = 1000; s <= 6000; s += 1000) {
      ScoreTo(s - 1);
      ScoreTo(s);
    }
    std::vector<std::string> expected = {"Weather1"};
    expected.insert(expected.end(), c.scripts.begin(), c.scripts.end());
    EXPECT_EQ(Scripts(), expected);
  }
}

TEST_F(WeatherTest, RandomScheduleAboveThreeRunsOneScriptPerThousandAndRepeatsWithTheSeed) {
  std::vector<std::vector<std::string>> runs;
  for (int run = 0; run < 2; ++run) {
    engine.reset();
    CloverManager::ResetClassWideState();
    // The seed is set before each boot, so both games draw the same random numbers. The names
    // themselves are not fixed here, just their count and that the two runs agree.
    seed = 77;
    StartPlaying(5);
    for (int s = 1000; s <= 8000; s += 1000) ScoreTo(s);
    runs.push_back(Scripts());
  }
  ASSERT_EQ(runs[0].size(), 7u);  // Weather1 at the start, then six steps: 1000 to 6000
  EXPECT_EQ(runs[0][0], "Weather1");
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(WeatherTest, EveryScriptLeavesItsStateFlagsAndWind) {
  struct Case {
    int script;
    bool bad, storming, rain, mist, snow;
    // A pointer to member lets the table name a storm system before a game exists, and lets a case
    // be matched against each system with a plain comparison.
    ParticleSystem* WeatherState::*storm;  // the storm system playing, or null
    float speed, range;
  };
  const std::vector<Case> cases = {
      {1, false, false, false, false, false, nullptr, 1, 1},
      {2, true, false, false, false, false, nullptr, 2, 3},
      {3, true, false, true, false, false, nullptr, 2.5f, 3},
      {4, true, true, true, false, false, &WeatherState::_RainParticleStorm, 3, 4},
      {5, true, false, false, true, false, nullptr, 1, 2},
      {6, true, false, false, true, false, nullptr, 3, 4},
      {7, true, true, true, false, false, &WeatherState::_MistParticleStorm, 3, 5},
      {8, true, false, false, false, true, nullptr, 1, 1},
      {9, true, false, false, false, true, nullptr, 3, 4},
      {10, true, true, false, false, false, &WeatherState::_SnowParticleStorm, 3, 4},
      {11, true, false, true, false, false, nullptr, 2.5f, 6},
  };
  StartPlaying(0);
  CloverManager& m = M();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The argument counts from 0 while the scripts count from 1: 0 runs Weather1, the calm one,
    // and script 4 is asked for as 3.
    m.StartWeatherScript(0);  // from calm
    Step();
    // No step comes between this call and the checks, so they see what the script sets at once,
    // before any waiting it does.
    m.StartWeatherScript(c.script - 1);
    EXPECT_EQ(m.weather._IsBadWeather, c.bad);
    EXPECT_EQ(m.weather._IsStorming, c.storming);
    EXPECT_EQ(Playing(m.weather._RainParticle), c.rain);
    EXPECT_EQ(Playing(m.weather._MistParticle), c.mist);
    EXPECT_EQ(Playing(m.weather._SnowParticle), c.snow);
    for (auto storm :
         {&WeatherState::_RainParticleStorm, &WeatherState::_MistParticleStorm, &WeatherState::_SnowParticleStorm}) {
      // Compares two truths, so a storm that is missing and one that plays unasked both fail. With
      // a null storm, all three systems must be quiet.
      EXPECT_EQ(Playing(m.weather.*storm), storm == c.storm);
    }
    EXPECT_EQ(Playing(m.weather._WindParticle), c.storm != nullptr);
    EXPECT_FLOAT_EQ(WindSpeedFactor(), c.speed);
    EXPECT_FLOAT_EQ(WindRangeFactor(), c.range);
    // A storm's sequence runs on through a calm script, so going back to Weather1 would not be
    // enough to end it.
    m.weather._SkipStorm = true;  // end any storm before the next case
    Step(2);
  }
}

TEST_F(WeatherTest, StormOutlivesACalmScriptUntilSkipped) {
  StartPlaying(0);
  CloverManager& m = M();
  m.StartWeatherScript(3);  // rain storm
  Step(60);
  // The storm's swing drives the sideways drift of every storm system.
  const float swing = m.weather._RainParticleStorm->velocityOverLifetime.xMultiplier;
  // After 60 steps one second has passed: cos(0.75) * 20 is about 14.6. A single step shifts the
  // swing by roughly 0.17 there, so the tolerance allows for one step of timing.
  EXPECT_NEAR(swing, std::cos(0.75f * 1.0f) * 20.0f, 0.3f);
  EXPECT_EQ(m.weather._WindParticle->velocityOverLifetime.xMultiplier, swing);

  m.StartWeatherScript(4);  // mist: calm state, but the storm sequence runs on
  // The flag and the particles follow the new script at once, while the sequence is still alive.
  // Code that asks whether a storm is on gets different answers from the flag and from the
  // sequence.
  EXPECT_FALSE(m.weather._IsStorming);
  EXPECT_FALSE(Playing(m.weather._RainParticleStorm));
  Step();
  EXPECT_TRUE(m.IsSequenceRunning(seqname::StormSequence));
  EXPECT_EQ(Count("weather", "storm_ended"), 0);
  EXPECT_FALSE(m.progress._I_Fertilizer->VisibleEnabled());  // the items stay off until the storm really ends
  EXPECT_FALSE(m.progress._I_Vitamin->VisibleEnabled());

  // The running storm takes up the request: its sequence ends, clears the request itself, reports
  // one end, puts the wind back to normal and lets the items be used again.
  m.weather._SkipStorm = true;
  Step();
  EXPECT_FALSE(m.IsSequenceRunning(seqname::StormSequence));
  EXPECT_FALSE(m.weather._SkipStorm);
  EXPECT_EQ(Count("weather", "\"storm_ended\":true"), 1);
  EXPECT_FLOAT_EQ(WindSpeedFactor(), 1);
  EXPECT_TRUE(m.progress._I_Fertilizer->VisibleEnabled());
  EXPECT_TRUE(m.progress._I_Vitamin->VisibleEnabled());

  // A request left set here could cut short a later storm.
  m.StartWeatherScript(10);  // Weather11 with no storm running leaves the request unset
  EXPECT_FALSE(m.weather._SkipStorm);
}

TEST_F(WeatherTest, GoodWeatherHoldsTheScheduleForAThousandPoints) {
  StartPlaying(2);
  CloverManager& m = M();
  ScoreTo(1000);
  ASSERT_EQ(Scripts().back(), "Weather4");
  // Good weather starts at 1500 and so lasts until 2500. The schedule's step at 2000 falls inside
  // that span; it is put off, not lost, and brings Weather5 once the hold is over.
  ScoreTo(1500);
  m.weather._SkipStorm = true;
  m.StartSequence(m.GoodWeatherSequence());
  Step();
  EXPECT_FALSE(m.weather._IsStorming);
  EXPECT_TRUE(m.weather._IsGoodWeatherActive);
  EXPECT_TRUE(m.weather._IsBadWeather);
  // The weather still counts as bad, so it is the active good weather alone that blocks the storm
  // item; the same check after the hold finds it usable.
  EXPECT_FALSE(m.progress._I_Storm->CanClick());
  ScoreTo(2400);
  // The same wait is given at 2400 and at 2500, so the different outcome comes from the score and
  // not from the time passed.
  StepSeconds(1.1);
  EXPECT_EQ(Scripts().size(), 2u);  // the step at 2000 waits
  ScoreTo(2500);
  StepSeconds(1.1);
  EXPECT_FALSE(m.weather._IsGoodWeatherActive);
  EXPECT_TRUE(m.progress._I_Storm->CanClick());  // the weather is still bad
  EXPECT_EQ(Scripts().back(), "Weather5");
}

TEST_F(WeatherTest, UpdateWeatherStateEndOnlyReachesTheAmbience) {
  StartPlaying(0);
  CloverManager& m = M();
  // A rain storm is set first so that END has a storm flag and a raised wind it could disturb;
  // both must come through unchanged.
  m.UpdateWeatherState(WEATHERSTATE::RAINSTORM);
  const float speed = m.weather._WindSpeed;
  m.UpdateWeatherState(WEATHERSTATE::END);
  EXPECT_TRUE(m.weather._IsStorming);
  EXPECT_EQ(m.weather._WindSpeed, speed);
  EXPECT_EQ(m.sound._WeatherAudioHandler->_State, WEATHERSTATE::END);
}

// ---- The day clock and the sky.

TEST_F(WeatherTest, DayClockTicksAndTurnsNightAfterTwentyTwo) {
  // Boots directly instead of using StartPlaying, which would run past the start and miss the
  // clock's first reading.
  CloverManager::StartLevel = true;
  Boot();
  CloverManager& m = M();
  while (!m._GameStarted) Step();  // "Go"
  EXPECT_EQ(m.weather._DayTimeDisplayNew->text(), "12:00");
  // A game minute lasts 0.2 seconds. 0.18 is just short of the first tick, and two more steps make
  // about 0.213, just past it.
  StepSeconds(0.18);
  EXPECT_EQ(m.weather._DayTimeDisplayNew->text(), "12:00");
  Step(2);
  EXPECT_EQ(m.weather._DayTimeDisplayNew->text(), "12:01");
  m._Timer->AddTime(1000, true);  // keep the game going for two minutes of play
  // 600 ticks after the start: 22:00, light already night, flag not yet.
  while (m.weather._DayTimeDisplayNew->text() != "22:00") {
    Step();
    if (m._IsPaused || m._GameEnded || m._GameOver) FAIL() << "game stopped";
  }
  // The light, the owl and the indicator change at 22:00, but the flag turns a tick later, so
  // whatever reads _IsNight sees night from 22:01.
  EXPECT_FALSE(m._IsNight);
  const Color night = m.weather._DirectionalLight->GetComponent<Light>()->color;
  EXPECT_FLOAT_EQ(night.b, m.weather._LightNightColor.b);
  EXPECT_TRUE(m.weather._OwlParent->activeSelf());
  EXPECT_EQ(m.weather._DayNightIndicator->GetComponent<RawImage>()->texture, m.weather._DayNight_NightTexture);
  StepSeconds(0.2);
  EXPECT_EQ(m.weather._DayTimeDisplayNew->text(), "22:01");
  EXPECT_TRUE(m._IsNight);
  EXPECT_EQ(Count("daytime", "\"night\":true"), 1);
}

TEST_F(WeatherTest, LightColourByTimeOfDay) {
  StartPlaying(0);
  CloverManager& m = M();
  // These two colours make red equal to the weight of day, and blue 0.4 plus 0.6 times that
  // weight. Times are seconds since midnight: 19800 is 05:30, halfway through the dawn from 05:00
  // to 06:00, which gives red 0.5 and blue 0.7. Dusk runs from 21:00 to 22:00 in the same way.
  m.weather._LightDayColor = {1, 1, 1, 1};
  m.weather._LightNightColor = {0, 0.2f, 0.4f, 1};
  struct Case {
    int time;
    float weightOfDay;
  };
  for (const Case c : {Case{0, 0}, Case{18000, 0}, Case{19800, 0.5f}, Case{21600, 1}, Case{75599, 1}, Case{77400, 0.5f},
                       Case{79200, 0}, Case{86399, 0}}) {
    SCOPED_TRACE(c.time);
    const Color l = m.GetLightColorFromTime(c.time);
    EXPECT_NEAR(l.r, c.weightOfDay, 1e-5f);
    EXPECT_NEAR(l.b, 0.4f + 0.6f * c.weightOfDay, 1e-5f);
  }
}

TEST_F(WeatherTest, RoosterAtSixAndClockWrapsAtMidnight) {
  StartPlaying(0);
  CloverManager& m = M();
  // The loop below has no limit of its own, so the game must not run out of time first. 18 hours
  // are 1080 ticks of 0.2 seconds, or 216 seconds of play.
  m._Timer->AddTime(100000, true);
  // 18 hours of ticks: 12:00 -> 06:00 the next day, through midnight.
  while (m.weather._DayTimeDisplayNew->text() != "06:00") Step();
  EXPECT_EQ(Count("daytime", "\"text\":\"00:00\""), 1);
  EXPECT_EQ(Count("sound", "\"name\":\"rooster\""), 1);
  EXPECT_EQ(m.weather._DayNightIndicator->GetComponent<RawImage>()->texture, m.weather._DayNight_DayTexture);
  EXPECT_FALSE(m._IsNight);
  EXPECT_EQ(Count("owl"), 2);  // one flight at 22:00, started and ended
}

TEST_F(WeatherTest, SkyFadeRestartsFromTheColourReached) {
  StartPlaying(0);
  CloverManager& m = M();
  Camera& camera = *m._Camera->gameObject().GetComponent<Camera>();
  camera.backgroundColor = {0, 0, 0, 1};
  // A fade is stopped by name before the next starts under that name, so that two of them do not
  // write the background colour in the same frame.
  m.StopSequence(seqname::FadeCameraColorTo);
  m.StartSequence(seqname::FadeCameraColorTo, m.FadeCameraColorTo({1, 1, 1, 1}));
  StepSeconds(2.0);
  const float half = camera.backgroundColor.r;
  EXPECT_NEAR(half, 0.5f, 0.03f);  // easeInOutSine at the half
  m.StopSequence(seqname::FadeCameraColorTo);
  m.StartSequence(seqname::FadeCameraColorTo, m.FadeCameraColorTo({0, 0, 0, 1}));
  StepSeconds(3.9);
  EXPECT_GT(camera.backgroundColor.r, 0.0f);  // a full four seconds from where it was
  StepSeconds(0.2);
  EXPECT_FLOAT_EQ(camera.backgroundColor.r, 0.0f);
}

// ---- Effects.

TEST_F(WeatherTest, RainFadesInOverFiveSecondsAndOutFromFull) {
  StartPlaying(0);
  CloverManager& m = M();
  AudioSource& sound = *m.sound._RainAudioSource;
  SaveDataHandler::Data->VolumeBackground = 80;  // the rain follows the ambience volume
  m.ToggleRain(true);
  EXPECT_TRUE(Playing(m.weather._RainParticle));
  StepSeconds(2.0);
  // Two of the five seconds have passed, so both volume and emission stand at 0.4 of full; full
  // volume is 0.8 because the background setting is 80.
  EXPECT_NEAR(sound.volume.get(), 0.8f * 0.4f, 0.01f);
  EXPECT_NEAR(m.weather._RainParticle->emission.rateOverTime, 0.4f * m.weather._RainParticleEmitAmount,
              0.01f * m.weather._RainParticleEmitAmount);
  m.ToggleRain(false);  // reversed: from nearly full down to nothing over 5 s
  Step();
  // The fade out does not carry on from the 0.4 reached: one step later the volume is close to the
  // full 0.8, and 2.5 seconds on it is half of that.
  EXPECT_GT(sound.volume.get(), 0.8f * 0.99f);
  StepSeconds(2.5);
  EXPECT_NEAR(sound.volume.get(), 0.8f * 0.5f, 0.01f);
  StepSeconds(2.6);
  EXPECT_FALSE(sound.isPlaying());
  EXPECT_FALSE(m.weather._RainParticle->isEmitting());
}

TEST_F(WeatherTest, LightningSwitchedOffMidFlashHidesItAndSkipsTheThunder) {
  StartPlaying(0);
  CloverManager& m = M();
  Renderer& flash = *m.weather._LightningPlane->GetComponent<Renderer>();
  m.ToggleLightning(true);
  // Waits up to 21 seconds for the first flash. The ASSERT after it matters, since switching off
  // proves nothing unless the flash is lit.
  for (int i = 0; i < 60 * 21 && !flash.enabled(); ++i) Step();
  ASSERT_TRUE(flash.enabled());
  EXPECT_NEAR(m.weather._LightningPlane->transform().localPosition().z, 1.0f, 1e-6f);
  EXPECT_LE(std::abs(m.weather._LightningPlane->transform().localPosition().x), 0.6f);
  StepSeconds(0.1);
  m.ToggleLightning(false);
  EXPECT_FALSE(flash.enabled());
  // Thunder follows its flash after a delay, so a second is allowed to pass before its absence is
  // counted.
  StepSeconds(1.0);
  EXPECT_EQ(Count("sound", "\"name\":\"lightning\""), 0);
  EXPECT_EQ(Count("lightning", "\"flash\""), 1);
}

// The flash's alpha through a whole thunderstorm script, frame by frame: when each rising edge came, and the
// brightest it got. Hidden counts as dark.
struct FlashRecord {
  // Seconds since the recording began, in rising order.
  std::vector<double> rises;
  float brightest = 0;
};

class StormFlashTest : public WeatherTest {
 protected:
  FlashRecord RecordStorm(double pSeconds) {
    CloverManager& pM = M();
    pM._Timer->AddTime(600, true);  // the storm outlasts a game's clock
    // The script's sequence is started directly, so no score is needed and the schedule does not
    // choose it.
    pM.StartSequence(pM.Weather4());
    Renderer& flash = *pM.weather._LightningPlane->GetComponent<Renderer>();
    FlashRecord out;
    float last = 0;
    const int frames = static_cast<int>(pSeconds * 60);
    for (int i = 0; i < frames; ++i) {
      Step();
      const float a = flash.enabled() ? flash.material().color().a : 0.0f;
      // More than 0.05 brighter than the frame before counts as a rise, which leaves out small
      // changes; fading never counts. A rise spread over several frames would be counted in each
      // of them, and the gap check would then fail.
      if (a > last + 0.05f) out.rises.push_back(i / 60.0);
      out.brightest = std::max(out.brightest, a);
      last = a;
    }
    return out;
  }
};

TEST_F(StormFlashTest, TheStormsFlashesNeverFlickerFasterThanThreeTimesASecondAndReducedMotionHalvesThem) {
  StartPlaying(0);
  const FlashRecord normal = RecordStorm(80);
  ASSERT_GE(Count("lightning", "\"flash\""), 3);
  ASSERT_GE(normal.rises.size(), 6u);  // two strikes a flash
  // Neighbouring rises are compared across the whole recording, so the limit holds within a flash
  // and between one flash and the next.
  for (size_t i = 1; i < normal.rises.size(); ++i) {
    EXPECT_GE(normal.rises[i] - normal.rises[i - 1], 1.0 / 3.0)
        << "rising edges at " << normal.rises[i - 1] << " s and " << normal.rises[i] << " s";
  }
  EXPECT_FLOAT_EQ(normal.brightest, 1.0f);

  // The setting is made between the two games, so the second starts with reduced motion already
  // on.
  engine.reset();
  SettingsStore::Current().SetInt(SettingsKey::kReducedMotion, 1);
  StartPlaying(0);
  const FlashRecord calm = RecordStorm(40);
  // Without a flash the brightest value would stay 0 and the comparison below would pass for
  // nothing.
  ASSERT_FALSE(calm.rises.empty());
  EXPECT_LE(calm.brightest, 0.5f * normal.brightest);
}

TEST_F(WeatherTest, OwlCrossesInFourSecondsAndHootsOnce) {
  StartPlaying(0);
  CloverManager& m = M();
  m.StartSequence(m.OwlAnimationSequence());
  EXPECT_TRUE(m.weather._OwlParent->activeSelf());
  StepSeconds(0.9);
  EXPECT_EQ(Count("sound", "\"name\":\"owl\""), 0);
  StepSeconds(0.2);
  EXPECT_EQ(Count("sound", "\"name\":\"owl\""), 1);
  // Taken at 1.1 seconds and compared at 2.0, the middle of the flight, where the owl passes x = 0
  // at the same height.
  const float height = m.weather._OwlParent->transform().localPosition().y;
  StepSeconds(0.9);  // halfway, level
  EXPECT_NEAR(m.weather._OwlParent->transform().localPosition().x, 0.0f, 0.05f);
  EXPECT_FLOAT_EQ(m.weather._OwlParent->transform().localPosition().y, height);
  StepSeconds(2.1);
  EXPECT_FALSE(m.weather._OwlParent->activeSelf());
  EXPECT_EQ(Count("sound", "\"name\":\"owl\""), 1);
}

TEST_F(WeatherTest, FlowerColourAlternatesWithTwoAndStaysWithOne) {
  Boot();
  CloverManager& m = M();
  m._FlowerColors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  m._CurrentRandomFlowerId = 0;
  // The new colour must differ from the current one, so with two colours the id goes 1, 0, 1, 0.
  for (int i = 1; i <= 4; ++i) {
    m.ChangeFlowerColor();
    EXPECT_EQ(m._CurrentRandomFlowerId, i % 2);
  }
  m._FlowerColors.resize(1);
  m._CurrentRandomFlowerId = 0;
  m.ChangeFlowerColor();  // no other colour to pick: returns instead of drawing for ever
  EXPECT_EQ(m._CurrentRandomFlowerId, 0);
}

TEST_F(WeatherTest, WindSwaysTheCloverWithinItsRange) {
  StartPlaying(0);
  CloverManager& m = M();
  float largest = 0;
  for (int i = 0; i < 600; ++i) {
    Step();
    const Quaternion q = m._CloverParent->transform().rotation();
    // The turn away from upright is twice the arc cosine of w. The absolute value is needed
    // because q and -q are the same rotation, and the cap at 1 keeps rounding from giving acos a
    // value it has no answer for.
    largest = std::max(largest, 2.0f * std::acos(std::min(1.0f, std::abs(q.w))) * kRad2Deg);
  }
  EXPECT_GT(largest, 1.0f);
  // Five degrees on each of three axes combine to about 8.66; half a degree is added as slack.
  EXPECT_LT(largest, 5.0f * std::sqrt(3.0f) + 0.5f);
}

// ---- End to end: the bot plays, the schedule's scripts come at its scores.

TEST_F(WeatherTest, BotGamesMeetTheScheduledScripts) {
  struct Case {
    int level;
    std::vector<std::string> scripts;
  };
  // The lists are shorter than the schedule's because a game is won before the later steps are
  // reached.
  for (const Case& c : {Case{1, {"Weather1", "Weather3"}}, Case{2, {"Weather1", "Weather4"}},
                        Case{3, {"Weather1", "Weather7", "Weather8"}}}) {
    SCOPED_TRACE(c.level);
    engine.reset();
    CloverManager::ResetClassWideState();
    SetCompletedClovers(c.level);
    AutoplayBot bot(1.0f, 7);
    bot.SetReplay(false);
    Boot([&bot](Engine& pEngine) { bot.OnInput(pEngine); });
    std::vector<int> scores;  // the score in the frame each script ran
    for (int i = 0; i < 60 * 200 && !M().ui._PostGameSuccessContainer->activeSelf(); ++i) {
      Step();
      // Adds at most one score a frame, when a new script has appeared in the trace, so scores[k]
      // belongs to script k.
      if (Scripts().size() > scores.size()) scores.push_back(M()._Score);
    }
    ASSERT_TRUE(M().ui._PostGameSuccessContainer->activeSelf());
    EXPECT_EQ(Scripts(), c.scripts);
    // Starts at 1 because the opening Weather1 has no score to wait for. For level 3, Weather8 is
    // k = 2 and must come between 2000 and 2199.
    for (size_t k = 1; k < scores.size(); ++k) {
      EXPECT_GE(scores[k], 1000 * static_cast<int>(k));
      EXPECT_LT(scores[k], 1000 * static_cast<int>(k) + 200);  // in the frame of the answer that passed it
    }
  }
}

}  // namespace
}  // namespace pebble
