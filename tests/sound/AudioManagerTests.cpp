/*
 * Checks how sound requests turn into playing sources, on a headless engine with an empty scene.
 * The fixture registers short silent clips and collects the trace's sound lines, so a test can
 * tell an accepted request from a dropped one by the line count. The pool's size then tells
 * whether a source was reused or added. Time moves only when a test steps frames, so each step
 * count places the next request inside or outside the repeat window or the clip's length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Resources.h"
#include "platform/core/Trace.h"
#include "platform/time/Time.h"
#include "sound/AudioManager.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

class AudioManagerTest : public test::EngineFixture {
 protected:
  AudioManagerTest() {
    Resources::ClearCache();
    for (const char* name : {"correct", "beep1", "spinwin"}) {
      // Half a second of silence at 48 kHz: long enough to overlap a few frames.
      Resources::RegisterClip(std::string("Sounds/") + name,
                              std::make_shared<AudioClip>(name, 48000, 1, std::vector<float>(24000, 0.0f)));
    }
    Trace::SetListener([this](std::string_view pLine) {
      if (pLine.find("\"event\":\"sound\"") != std::string_view::npos) sounds.emplace_back(pLine);
    });
  }
  // The listener captures this fixture and the base class does not remove it, so it has to go
  // before the collected lines are destroyed.
  ~AudioManagerTest() override {
    Trace::SetListener(nullptr);
    Resources::ClearCache();
  }
  // Looks the manager up on each call, so after a reload it reads the new scene's pools; a name
  // without a pool counts as 0.
  size_t PoolSize(const std::string& pName) {
    const auto* pool = AudioManager::Of(engine->scene())->PoolOf(pName);
    return pool ? pool->size() : 0;
  }
  std::vector<std::string> sounds;
};

TEST_F(AudioManagerTest, SameFrameRequestsPlayOnceAndOverlapsGetTheirOwnSource) {
  AudioManager* m = AudioManager::Of(engine->scene());
  m->PlaySound("correct");
  m->PlaySound("correct");
  EXPECT_EQ(sounds.size(), 1u);
  EXPECT_EQ(PoolSize("correct"), 1u);
  Step(3);  // 0.05 s later, the first still sounds
  m->PlaySound("correct");
  EXPECT_EQ(sounds.size(), 2u);
  ASSERT_EQ(PoolSize("correct"), 2u);
  const auto& pool = *m->PoolOf("correct");
  EXPECT_TRUE(pool[0]->isPlaying());
  EXPECT_TRUE(pool[1]->isPlaying());
  // 43 frames since the first request make about 0.72 s; the second sound, begun at 0.05 s, ended
  // at 0.55 s.
  Step(40);  // both ended: the next request reuses the first source
  m->PlaySound("correct");
  EXPECT_EQ(PoolSize("correct"), 2u);
  EXPECT_TRUE(pool[0]->isPlaying());
}

TEST_F(AudioManagerTest, RepeatRuleFollowsTheSceneClock) {
  AudioManager* m = AudioManager::Of(engine->scene());
  m->PlaySound("beep1");
  Step(1, 0.01);  // 0.01 s: dropped, and the recorded time stays
  m->PlaySound("beep1");
  EXPECT_EQ(sounds.size(), 1u);
  // Now 0.021 s after the accepted request but only 0.011 s after the dropped one, so a drop that
  // renewed the recorded time would fail here.
  Step(1, 0.011);
  m->PlaySound("beep1");
  EXPECT_EQ(sounds.size(), 2u);

  engine->clock().SetTimeScale(0.0f);  // the scene clock stands still: only the first of each name plays
  Step(10);
  m->PlaySound("correct");
  m->PlaySound("beep1");
  Step(10);
  m->PlaySound("correct");
  EXPECT_EQ(sounds.size(), 3u);
  engine->clock().SetTimeScale(1.0f);
}

TEST_F(AudioManagerTest, PooledSourceKeepsItsLastPitch) {
  AudioManager* m = AudioManager::Of(engine->scene());
  m->PlaySound("beep1", 2.0f, 1.0f);
  Step(40);
  m->PlaySound("beep1");
  ASSERT_EQ(PoolSize("beep1"), 1u);
  EXPECT_FLOAT_EQ(m->PoolOf("beep1")->front()->pitch.get(), 2.0f);
  EXPECT_NE(sounds.back().find("\"pitch\":2"), std::string::npos);
  m->PlaySoundWithSemitoneOffset("correct", 0);
  EXPECT_FLOAT_EQ(m->PoolOf("correct")->front()->pitch.get(), 1.0f);
}

TEST_F(AudioManagerTest, HackedSoundSkipsTheRepeatRule) {
  AudioManager* m = AudioManager::Of(engine->scene());
  m->PlayHackedSound("spinwin", 1.0f);
  m->PlayHackedSound("spinwin", 1.2f);
  EXPECT_EQ(PoolSize("spinwin"), 2u);
  EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(AudioManagerTest, MissingResourceIsSilentAndPooledOnce) {
  auto& log = CaptureLog();
  AudioManager* m = AudioManager::Of(engine->scene());
  m->PlaySound("no such sound");
  // Two frames, 0.033 s, clear the repeat window, so the second request reaches the pool and finds
  // the idle source.
  Step(2);
  m->PlaySound("no such sound");
  EXPECT_EQ(PoolSize("no such sound"), 1u);
  EXPECT_FALSE(m->PoolOf("no such sound")->front()->isPlaying());
  EXPECT_TRUE(log.empty());
}

TEST_F(AudioManagerTest, ReloadMakesAFreshManager) {
  AudioManager* before = AudioManager::Of(engine->scene());
  before->PlaySound("correct");
  scene().RequestReload();
  // The reload is carried out within a frame, so the new manager can be looked up only after this
  // step.
  Step();
  AudioManager* after = AudioManager::Of(engine->scene());
  EXPECT_EQ(PoolSize("correct"), 0u);
  after->PlaySound("correct");  // plays at once, though "correct" was accepted a moment ago
  EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(AudioManagerTest, DelayedRequestAppliesTheRuleWhenItFires) {
  AudioManager* m = AudioManager::Of(engine->scene());
  m->PlaySoundWithDelay("correct", 0.1f);
  EXPECT_TRUE(sounds.empty());
  // Five frames reach 0.083 s, short of the 0.1 s delay, so the direct request comes first.
  Step(5);
  m->PlaySound("correct");
  Step(2);
  EXPECT_EQ(sounds.size(), 1u);  // the delayed one came 0.0167 s after the direct one: dropped
  EXPECT_NE(m->PlaySoundLoop("correct"), nullptr);
  EXPECT_EQ(m->PlaySoundLoop("no such loop"), nullptr);
}

}  // namespace
}  // namespace pebble
