/*
 * Steps an engine frame by frame and checks when an AudioSource's voice in the engine's Mixer
 * starts, changes and ends. The fixture gives one object a source with a half-second clip, not yet
 * playing. Tests then set the source's public fields, call Play and either count the Steps until
 * silence or read the mixer directly. The arithmetic rests on 1/60 s frames, each worth 800 mixer
 * frames at 48 kHz.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "support/EngineFixture.h"

namespace pebble {
namespace {

// Records, in each frame's update, whether the source plays.
class Probe : public Component {
 public:
  explicit Probe(AudioSource* pSource) : _Source(pSource) {}
  void Update() override { playing.push_back(_Source->isPlaying()); }
  std::vector<bool> playing;

 private:
  AudioSource* _Source;
};

class AudioSourceTest : public test::EngineFixture {
 protected:
  AudioSourceTest() : object(Make("Speaker")), source(object.AddComponent<AudioSource>()) {
    source.clip = HalfSecond();
  }
  static std::shared_ptr<const AudioClip> HalfSecond() {
    return std::make_shared<const AudioClip>("Sounds/half", 48000, 1, std::vector<float>(24000, 0.1f));
  }
  // Frames of 1/60 s stepped until the source has stopped.
  int FramesUntilSilent(int pLimit = 1000) {
    int n = 0;
    // The limit ends the loop for a source that never stops; the count returned is then pLimit
    // itself.
    for (; source.isPlaying() && n < pLimit; ++n) Step();
    return n;
  }
  Mixer& mixer() { return engine->mixer(); }

  // Must stay declared before source, since members initialise in this order and source is built
  // from object.
  GameObject& object;
  AudioSource& source;
};

TEST_F(AudioSourceTest, HalfSecondClipPlaysForThirtyFrames) {
  Probe& probe = object.AddComponent<Probe>(&source);
  EXPECT_FLOAT_EQ(source.clipLength(), 0.5f);
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  Step(40);
  ASSERT_EQ(probe.playing.size(), 40u);
  for (size_t f = 0; f < 40; ++f) EXPECT_EQ(probe.playing[f], f < 30) << "frame " << f + 1;
  EXPECT_EQ(mixer().ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, SettingsReachThePlayingVoice) {
  source.Play();
  Step(10);  // 8000 of 24000 frames gone
  source.pitch = 2.0f;
  EXPECT_FLOAT_EQ(source.pitch, 2.0f);
  EXPECT_EQ(FramesUntilSilent(), 10) << "the remaining 16000 frames at double speed";

  source.loop = true;
  source.Play();
  Step(100);
  EXPECT_TRUE(source.isPlaying());
  source.loop = false;
  // Pitch is still 2, so a whole pass takes 15 steps; whatever is left of the current one cannot
  // take longer.
  EXPECT_LE(FramesUntilSilent(), 15);

  source.volume = 0.5f;
  source.Play();
  std::vector<float> out(2);
  mixer().Mix(out.data(), 1);
  // No Step runs between Play and Mix, so Play itself must hand over the volume: 0.1 * 0.5 = 0.05.
  EXPECT_FLOAT_EQ(out[0], 0.05f);
}

TEST_F(AudioSourceTest, PlayRestartsAndDelayCountsRealTime) {
  source.Play();
  Step(20);
  source.Play();
  EXPECT_EQ(mixer().ActiveVoiceCount(), 1) << "one voice per source";
  EXPECT_EQ(FramesUntilSilent(), 30);

  // 0.1 s of delay then 0.5 s of sound, whatever the game's time scale.
  engine->clock().SetTimeScale(0.0f);
  source.pitch = 1.0f;
  source.PlayDelayed(0.1f);
  EXPECT_TRUE(source.isPlaying());
  // 6 frames of delay plus 30 of sound.
  EXPECT_EQ(FramesUntilSilent(), 36);
}

TEST_F(AudioSourceTest, NoClipNeverPlaysAndDisablingOrDestroyingStops) {
  source.clip = nullptr;
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(mixer().ActiveVoiceCount(), 0);
  EXPECT_FLOAT_EQ(source.clipLength(), 0.0f);

  source.clip = HalfSecond();
  source.Play();
  source.SetEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  source.SetEnabled(true);

  source.Play();
  object.SetActive(false);
  EXPECT_EQ(mixer().ActiveVoiceCount(), 0);
  object.SetActive(true);

  // A looping voice cannot run out, so only Destroy can bring the count to zero.
  source.loop = true;
  source.Play();
  scene().Destroy(object);
  EXPECT_EQ(mixer().ActiveVoiceCount(), 0);

  AudioSource& other = Make("Other").AddComponent<AudioSource>();
  other.clip = HalfSecond();
  other.Play();
  scene().RequestReload();
  // One step uses 800 of the clip's 24000 frames, so the voice cannot have ended by itself.
  Step();
  EXPECT_EQ(mixer().ActiveVoiceCount(), 0) << "a reload silences the old scene";
}

}  // namespace
}  // namespace pebble
