/*
 * Drives the mixer without a sound device: each test builds clips whose sample values are known,
 * plays them, and moves time with Mix, which renders frames, or Advance, which only lets them
 * pass. Most checks compare exact frame counts or sample values, so an error of one frame in a
 * start, an end or a loop shows. Output is interleaved stereo, two floats a frame, which is why
 * buffers hold twice their frame count and frame f begins at index 2 * f. Voices are reached
 * through the id that Play returns, and several tests use an id after its voice has ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace pebble {
namespace {

using ClipPtr = std::shared_ptr<const AudioClip>;

// pSample is given the index into the interleaved samples, not the frame number: in a stereo clip
// even indices are left and odd ones right.
ClipPtr MakeClip(
    int64_t pFrames, int pRate = Mixer::kSampleRate, int pChannels = 1,
    const std::function<float(int64_t)>& pSample = [](int64_t) { return 0.5f; }) {
  std::vector<float> s(static_cast<size_t>(pFrames * pChannels));
  for (size_t i = 0; i < s.size(); ++i) s[i] = pSample(static_cast<int64_t>(i));
  return std::make_shared<const AudioClip>("test", pRate, pChannels, std::move(s));
}

// Output frames until a clip stops, counted one frame at a time.
int64_t FramesUntilEnd(Mixer& pMixer, VoiceId pId, int64_t pLimit = 1000000) {
  int64_t n = 0;
  // The limit turns a voice that never ends into a failed comparison instead of a hang. Frames
  // spent waiting for a delayed start count too, as the voice is already playing then.
  while (pMixer.IsPlaying(pId) && n < pLimit) {
    pMixer.Advance(1);
    ++n;
  }
  return n;
}

TEST(Mixer, PlayingTimeFollowsPitchAndClipRate) {
  const struct {
    int64_t frames;
    int rate;
    float pitch;
    // Output frames: clip frames * 48000 / (rate * pitch), rounded up. 1001 frames at pitch 2 make
    // 500.5, so the voice lasts 501.
    int64_t expected;
  } cases[] = {
      {1000, 48000, 1.0f, 1000}, {1000, 48000, 2.0f, 500},  {1001, 48000, 2.0f, 501},  {1000, 24000, 1.0f, 2000},
      {1000, 96000, 1.0f, 500},  {1000, 24000, 2.0f, 1000}, {1000, 48000, 0.5f, 2000}, {24000, 48000, 1.0f, 24000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.rate << " Hz, pitch " << c.pitch);
    Mixer mixer;
    const VoiceId id = mixer.Play(MakeClip(c.frames, c.rate), c.pitch);
    EXPECT_EQ(FramesUntilEnd(mixer, id), c.expected);
    // The same with one big step each side of the end.
    const VoiceId again = mixer.Play(MakeClip(c.frames, c.rate), c.pitch);
    mixer.Advance(c.expected - 1);
    EXPECT_TRUE(mixer.IsPlaying(again));
    mixer.Advance(1);
    EXPECT_FALSE(mixer.IsPlaying(again));
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
  }
}

TEST(Mixer, DelayedStartIsExactToTheFrame) {
  Mixer mixer;
  const VoiceId id = mixer.Play(MakeClip(100), 1.0f, 1.0f, false, 1000);
  EXPECT_TRUE(mixer.IsPlaying(id)) << "waiting counts as playing";
  std::vector<float> out(2 * 1200);
  mixer.Mix(out.data(), 300);  // crosses nothing yet
  // The second buffer covers frames 1000 to 1099 in its middle, so the voice must both start (700
  // frames in) and end (800 frames in) inside one Mix call.
  mixer.Mix(out.data() + 600, 900);
  for (int f = 0; f < 1200; ++f) {
    const float expected = f >= 1000 && f < 1100 ? 0.5f : 0.0f;
    ASSERT_EQ(out[2 * f], expected) << "frame " << f;
    ASSERT_EQ(out[2 * f + 1], expected) << "frame " << f;
  }
  EXPECT_FALSE(mixer.IsPlaying(id));

  // The mixer has already run 1200 frames, so this shows that the delay counts from the Play call:
  // 1000 waiting and 100 sounding.
  const VoiceId later = mixer.Play(MakeClip(100), 1.0f, 1.0f, false, 1000);
  EXPECT_EQ(FramesUntilEnd(mixer, later), 1100);
}

// A device that mixes and a headless run that only advances must leave every voice in the same place.
TEST(Mixer, AdvanceAgreesWithMixToTheFrame) {
  auto setUp = [](Mixer& pMixer) {
    std::vector<VoiceId> ids;
    // Neighbouring samples differ by large jumps (-0.5, -0.315, -0.13), so a voice that is
    // slightly out of place gives other output.
    auto ramp = [](int64_t i) { return static_cast<float>((i * 37) % 200) / 200.0f - 0.5f; };
    ids.push_back(pMixer.Play(MakeClip(5000, 44100, 1, ramp), 1.3f, 0.7f, true));
    ids.push_back(pMixer.Play(MakeClip(9000, 48000, 2, ramp), 0.7f, 0.5f));
    ids.push_back(pMixer.Play(MakeClip(3000, 22050, 1, ramp), 2.0f, 1.0f, false, 1234));
    // Seven frames read at 3.7 * 32000 / 48000, about 2.47 a step, wrap roughly every third output
    // frame.
    ids.push_back(pMixer.Play(MakeClip(7, 32000, 2, ramp), 3.7f, 0.3f, true, 99));
    // At volume 0 a voice must still move on and end: this one lasts about 87,075 output frames,
    // so it is over only in the 120000 run.
    ids.push_back(pMixer.Play(MakeClip(20000, 11025, 1, ramp), 1.0f, 0.0f));
    return ids;
  };
  for (int64_t total : {1, 777, 5003, 20000, 120000}) {
    SCOPED_TRACE(total);
    Mixer mixed, advanced;
    const std::vector<VoiceId> a = setUp(mixed);
    const std::vector<VoiceId> b = setUp(advanced);
    std::vector<float> scratch(2 * 997);
    for (int64_t done = 0; done < total;) {
      // Steps of 985 to 997 frames, which scratch can hold. The other mixer takes quite different
      // steps (1, 2, 4, 8 and so on), so the result may not depend on how time is cut up.
      const int n = static_cast<int>(std::min<int64_t>(997 - done % 13, total - done));
      mixed.Mix(scratch.data(), n);
      done += n;
    }
    for (int64_t done = 0; done < total;) {
      const int64_t n = std::min<int64_t>(1 + done % 3001, total - done);
      advanced.Advance(n);
      done += n;
    }
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(mixed.IsPlaying(a[i]), advanced.IsPlaying(b[i])) << "voice " << i;
    // IsPlaying tells only whether a voice has ended. The sound that follows also compares the
    // positions within the clips, without tolerance.
    std::vector<float> fromMixed(2 * 4096), fromAdvanced(2 * 4096);
    mixed.Mix(fromMixed.data(), 4096);
    advanced.Mix(fromAdvanced.data(), 4096);
    EXPECT_EQ(fromMixed, fromAdvanced);
  }
}

TEST(Mixer, RoutingGainsAndRateConversion) {
  Mixer mixer;
  mixer.Play(MakeClip(64, 48000, 1, [](int64_t) { return 0.25f; }));
  // Left is 0.1 * 0.5 = 0.05 and right -0.2 * 0.5 = -0.1, added to the mono clip, which goes to
  // both sides at its full 0.25.
  mixer.Play(MakeClip(64, 48000, 2, [](int64_t i) { return i % 2 ? -0.2f : 0.1f; }), 1.0f, 0.5f);
  std::vector<float> out(2 * 8);
  mixer.Mix(out.data(), 8);
  EXPECT_FLOAT_EQ(out[0], 0.25f + 0.05f);
  EXPECT_FLOAT_EQ(out[1], 0.25f - 0.1f);
  mixer.SetMasterVolume(0.5f);
  mixer.Mix(out.data(), 8);
  // (0.25 + 0.05) * 0.5: the new master volume holds from the first frame of the next mix.
  EXPECT_FLOAT_EQ(out[0], 0.15f);
  mixer.StopAll();

  // A 24 kHz ramp at 48 kHz: every second output frame falls halfway between two clip samples.
  mixer.SetMasterVolume(1.0f);
  mixer.Play(MakeClip(100, 24000, 1, [](int64_t i) { return static_cast<float>(i) / 200.0f; }));
  out.assign(2 * 20, 0.0f);
  mixer.Mix(out.data(), 20);
  // Output frame 3 reads clip position 1.5, between 1/200 and 2/200, which is 0.0075 or 3/400.
  for (int f = 0; f < 20; ++f) EXPECT_NEAR(out[2 * f], f / 400.0f, 1e-6f) << f;
}

// A clip kept as 16-bit samples mixes to exactly what its float twin does: looped, at an odd pitch and rate.
TEST(Mixer, SixteenBitClipSoundsLikeItsFloatTwin) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    std::vector<int16_t> packed(static_cast<size_t>(997 * channels));
    std::vector<float> floats(packed.size());
    for (size_t i = 0; i < packed.size(); ++i) {
      packed[i] = static_cast<int16_t>(std::lround(32767.0 * std::sin(0.05 * static_cast<double>(i))) - (i == 3));
      // Dividing a 16-bit value by a power of two is exact in a float, so the outputs can be
      // compared for equality.
      floats[i] = packed[i] / 32768.0f;
    }
    const auto sixteen = std::make_shared<const AudioClip>("a", 44100, channels, std::move(packed));
    const auto twin = std::make_shared<const AudioClip>("b", 44100, channels, std::move(floats));
    EXPECT_EQ(sixteen->memoryBytes() * 2, twin->memoryBytes());
    std::vector<float> a(2 * 3000), b(2 * 3000);
    // The buffers go in as pointers because an initializer list holds copies, and each clip gets a
    // new mixer so that both start from the same state.
    for (auto [clip, out] : {std::pair{sixteen, &a}, std::pair{twin, &b}}) {
      Mixer mixer;
      // The step is 1.37 * 44100 / 48000, about 1.26 clip frames, so 3000 output frames cross the
      // seam of the 997-frame loop three times.
      mixer.Play(clip, 1.37f, 0.8f, true);
      mixer.Mix(out->data(), 3000);
    }
    EXPECT_EQ(a, b);
  }
}

TEST(Mixer, LoopPlaysUntilStoppedOrUnlooped) {
  Mixer mixer;
  const VoiceId id = mixer.Play(MakeClip(100), 1.0f, 1.0f, true);
  // 100,000 whole passes and 50 frames, which leaves the voice halfway through a pass.
  mixer.Advance(10'000'050);
  EXPECT_TRUE(mixer.IsPlaying(id));
  mixer.SetLoop(id, false);  // the current pass, half done, still plays out
  EXPECT_EQ(FramesUntilEnd(mixer, id), 50);

  const VoiceId other = mixer.Play(MakeClip(100), 1.0f, 1.0f, true);
  std::vector<float> out(2 * 1000);
  mixer.Mix(out.data(), 1000);
  EXPECT_EQ(out[2 * 999], 0.5f);
  mixer.Stop(other);
  EXPECT_FALSE(mixer.IsPlaying(other));
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST(Mixer, LimiterKeepsThirtyFullScaleVoicesInRange) {
  Mixer mixer;
  auto square = [](int64_t i) { return (i / 24) % 2 ? -1.0f : 1.0f; };
  // All voices start at +1, a sum of 30, then drift apart as their pitches run from 1.00 to 1.29.
  for (int v = 0; v < 30; ++v) mixer.Play(MakeClip(4800, 48000, 1, square), 1.0f + v * 0.01f);
  std::vector<float> out(2 * 4800);
  mixer.Mix(out.data(), 4800);
  float peak = 0;
  for (float s : out) {
    ASSERT_LE(std::fabs(s), 1.0f);
    peak = std::max(peak, std::fabs(s));
  }
  // Without a lower bound, a limiter that merely made everything quiet would pass.
  EXPECT_GT(peak, 0.95f);
  // Quiet material is untouched and the curve never turns back.
  EXPECT_EQ(Mixer::Limit(0.5f), 0.5f);
  EXPECT_EQ(Mixer::Limit(-Mixer::kLimiterKnee), -Mixer::kLimiterKnee);
  for (float x = 0.0f; x < 40.0f; x += 0.01f) ASSERT_LE(Mixer::Limit(x), Mixer::Limit(x + 0.01f));
}

TEST(Mixer, StaleIdNeverControlsANewVoice) {
  Mixer mixer;
  EXPECT_FALSE(mixer.IsPlaying(VoiceId{}));
  EXPECT_FALSE(mixer.Play(nullptr));
  const VoiceId old = mixer.Play(MakeClip(10));
  mixer.Advance(10);  // ended by itself
  const VoiceId fresh = mixer.Play(MakeClip(1000));
  // The calls below prove something only if both ids name the same slot.
  EXPECT_EQ(fresh.slot, old.slot) << "the slot is reused";
  EXPECT_FALSE(mixer.IsPlaying(old));
  mixer.Stop(old);
  mixer.SetVolume(old, 0.0f);
  // Had these reached the new voice, its first sample would be 0 and it would end after some 63
  // frames, not 1000.
  mixer.SetPitch(old, 16.0f);
  EXPECT_TRUE(mixer.IsPlaying(fresh));
  std::vector<float> out(2 * 4);
  mixer.Mix(out.data(), 4);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(FramesUntilEnd(mixer, fresh), 996);

  const VoiceId stopped = mixer.Play(MakeClip(1000));
  mixer.Stop(stopped);
  const VoiceId next = mixer.Play(MakeClip(1000));
  mixer.Stop(stopped);
  EXPECT_TRUE(mixer.IsPlaying(next));
  EXPECT_FALSE(mixer.IsPlaying(stopped));
}

// A device thread mixing while the frame thread plays and stops; meant for the sanitizer builds.
TEST(Mixer, DeviceThreadMixesWhileFrameThreadPlays) {
  Mixer mixer;
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::vector<float> out(2 * 256);
    while (!done) {
      mixer.Mix(out.data(), 256);
      // A failed ASSERT returns from this lambda only, which ends the thread's loop; the frame
      // thread still finishes and joins it.
      for (float s : out) ASSERT_LE(std::fabs(s), 1.0f);
    }
  });
  const ClipPtr clip = MakeClip(2000);
  std::vector<VoiceId> ids;
  for (int i = 0; i < 2000; ++i) {
    ids.push_back(mixer.Play(clip, 1.0f + (i % 5) * 0.1f, 1.0f, i % 7 == 0));
    // One id is added each round, so i / 2 and i / 3 are valid indices. They reach back to older
    // voices, including ones already stopped.
    if (i % 3 == 0) mixer.Stop(ids[static_cast<size_t>(i) / 2]);
    mixer.SetVolume(ids[static_cast<size_t>(i) / 3], 0.5f);
    (void)mixer.IsPlaying(ids.front());
  }
  done = true;
  // The thread uses the mixer by reference, so it must be joined before the mixer goes, and done
  // must be set first or the join would wait for ever.
  device.join();
  mixer.StopAll();
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

// Layers stacked on a bus with a ceiling sound like one; a voice line ducks the beds and they come back after it,
// whether the time passed in a mix or in a headless advance.
TEST(Mixer, CeilingHoldsStackedLayersAndVoicesDuckTheBeds) {
  for (const bool advance : {false, true}) {
    SCOPED_TRACE(advance ? "advanced" : "mixed");
    Mixer mixer;
    mixer.SetBusCeiling(AudioBus::AMBIENCE, 0.5f);
    // Each layer gives a constant 0.5 * 0.5 = 0.25, together 1.0 before the ceiling. As the
    // samples are constant, a change in output is a change in gain.
    for (int i = 0; i < 4; ++i) mixer.Play(MakeClip(4800), 1.0f, 0.5f, true, 0, {AudioBus::AMBIENCE});
    std::vector<float> out(2 * 480);
    // Each call also moves time on by 480 frames, 0.01 s, and returns the last left sample, where
    // the buffer's gain ramp has ended.
    const auto level = [&] {
      mixer.Mix(out.data(), 480);
      return out[2 * 479];
    };
    level();  // the first buffer ramps to the new gain
    // Four layers at 0.5 have the power of two at full volume: held to one at 0.5 (these are in phase, so 0.5).
    EXPECT_NEAR(level(), 0.5f, 1e-5f);
    // The line is silent, so the output still holds the beds alone, and at one second long it
    // lasts until it is stopped.
    const VoiceId line = mixer.Play(MakeClip(48000, Mixer::kSampleRate, 1, [](int64_t) { return 0.0f; }), 1.0f, 1.0f,
                                    false, 0, {AudioBus::VOICES});
    if (advance) {
      mixer.Advance(4800);
    } else {
      for (int i = 0; i < 10; ++i) level();
    }
    EXPECT_NEAR(level(), 0.5f * Mixer::kDuckGain, 3e-3f) << "ducked within 0.1 s";
    EXPECT_NEAR(mixer.duckLevel(), Mixer::kDuckGain, 5e-3f);
    mixer.Stop(line);
    if (advance) {
      mixer.Advance(Mixer::kSampleRate / 10);
    } else {
      for (int i = 0; i < 10; ++i) level();
    }
    const float releasing = level();
    EXPECT_GT(releasing, 0.5f * Mixer::kDuckGain + 0.03f) << "released smoothly";
    // An upper bound as well: 0.11 s after the stop the beds must be on their way up but not yet
    // back.
    EXPECT_LT(releasing, 0.47f);
    if (advance) {
      mixer.Advance(6 * Mixer::kSampleRate);
    } else {
      // 600 buffers of 480 frames are the same six seconds as the advance.
      for (int i = 0; i < 600; ++i) level();
    }
    EXPECT_NEAR(level(), 0.5f, 1e-5f);
    // Exact on purpose: the duck must arrive at 1, not just creep towards it.
    EXPECT_EQ(mixer.duckLevel(), 1.0f);
  }
}

}  // namespace
}  // namespace pebble
