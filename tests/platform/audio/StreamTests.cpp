// Long Ogg clips stream: a voice decodes as it plays and sounds the same as the clip decoded whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/WorkerQueue.h"
#include "sounds/Ogg.h"

namespace pebble {
namespace {

namespace fs = std::filesystem;

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = fs::temp_directory_path() / ("pebble-stream-" + std::to_string(::getpid()) + ".ogg");
    // Ten seconds at 32 kHz of two tones that never repeat within the clip, so any misplaced window shows.
    constexpr int kRate = 32000;
    soundgen::Stereo tone(10 * kRate);
    for (size_t i = 0; i < tone.left.size(); ++i) {
      const float t = static_cast<float>(i) / kRate;
      tone.left[i] = 0.4f * std::sin(2 * 3.14159265f * (220 + 10 * t) * t);
      tone.right[i] = 0.3f * std::sin(2 * 3.14159265f * 330 * t);
    }
    std::string error;
    ASSERT_TRUE(soundgen::WriteOgg(file, kRate, tone, 0.4f, error)) << error;
    streamed = LoadAudioFile(file, "stream", error);
    ASSERT_TRUE(streamed) << error;
    whole = DecodeOgg(FileBytes(), "whole", error);
    ASSERT_TRUE(whole) << error;
  }
  void TearDown() override { fs::remove(file); }
  std::vector<uint8_t> FileBytes() const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // pFrames output frames of one looping voice of pClip, after pSkip frames advanced unheard.
  static std::vector<float> Render(const std::shared_ptr<const AudioClip>& pClip, int64_t pSkip, int pFrames,
                                   float pPitch = 1.0f) {
    Mixer mixer;
    mixer.Play(pClip, pPitch, 1.0f, true);
    mixer.Advance(pSkip);
    std::vector<float> out(static_cast<size_t>(pFrames) * Mixer::kChannels);
    for (int at = 0; at < pFrames; at += 512) {
      mixer.Mix(out.data() + static_cast<size_t>(at) * Mixer::kChannels, std::min(512, pFrames - at));
    }
    return out;
  }
  static float LargestDifference(const std::vector<float>& pA, const std::vector<float>& pB) {
    float d = 0;
    for (size_t i = 0; i < pA.size(); ++i) d = std::max(d, std::abs(pA[i] - pB[i]));
    return d;
  }

  fs::path file;
  std::shared_ptr<const AudioClip> streamed, whole;
};

TEST_F(StreamTest, LongOggStreamsFromItsFileAndHoldsNoneOfIt) {
  EXPECT_TRUE(streamed->streamed());
  EXPECT_FALSE(whole->streamed());
  EXPECT_EQ(streamed->frames(), 320000);
  EXPECT_EQ(streamed->frames(), whole->frames());
  EXPECT_EQ(streamed->channels(), 2);
  EXPECT_EQ(streamed->memoryBytes(), 0u);
  EXPECT_FALSE(streamed->encoded()->inMemory());
  // Held in memory instead, a clip costs its file, still a small part of its decoded sound.
  std::string error;
  const auto held = OpenOggStream(FileBytes(), "held", error);
  ASSERT_TRUE(held) << error;
  EXPECT_EQ(held->memoryBytes(), fs::file_size(file));
  EXPECT_LT(held->memoryBytes() * 10, whole->memoryBytes());
}

TEST_F(StreamTest, StreamedVoiceSoundsLikeTheDecodedClip) {
  struct Case {
    int64_t skip;  // a headless advance first: the window must seek
    float pitch;
  };
  // 48 kHz output frames: the clip is 480000 long at pitch 1, so the last case crosses the loop's seam.
  for (const Case c : {Case{0, 1.0f}, Case{123457, 1.0f}, Case{0, 2.5f}, Case{470000, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << "skip " << c.skip << " pitch " << c.pitch);
    EXPECT_LT(LargestDifference(Render(streamed, c.skip, 24000, c.pitch), Render(whole, c.skip, 24000, c.pitch)),
              1e-5f);
  }
}

TEST_F(StreamTest, DamagedBytesBehindTheHeadersPlaySilenceNotGarbage) {
  std::vector<uint8_t> bytes = FileBytes();
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 400; ++i) bytes[i] ^= 0x5A;
  std::string error;
  // Whole: the page checks refuse it. Streamed past them (as if damaged after loading): it plays and stays bounded.
  EXPECT_EQ(OpenOggStream(bytes, "bad", error), nullptr);
  EXPECT_NE(error.find("checksum"), std::string::npos) << error;
  auto raw = std::make_shared<const AudioClip>("bad", 32000, 2, streamed->frames(), EncodedAudio::InMemory(bytes));
  const std::vector<float> out = Render(raw, 0, 480000);
  for (float x : out) ASSERT_LE(std::abs(x), 1.0f);
}

// The checks ran on the bytes the file held when it loaded: a file changed in place afterwards is never decoded
// (its voices are silent), while one renamed over it leaves the checked file playing, as the open handle names it.
TEST_F(StreamTest, FileChangedAfterLoadingIsNeverDecoded) {
  const std::vector<uint8_t> original = FileBytes();
  const std::vector<float> before = Render(streamed, 0, 4800);
  ASSERT_GT(LargestDifference(before, std::vector<float>(before.size(), 0.0f)), 0.1f);
  const auto write = [](const fs::path& pTo, const std::vector<uint8_t>& pBytes, const char* pTail) {
    std::ofstream out(pTo, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pBytes.data()), static_cast<std::streamsize>(pBytes.size()));
    out << pTail;
  };
  // Renamed over: the checked file plays on; the new one, loaded afresh, fails the page checks.
  const fs::path other = file.string() + ".new";
  std::vector<uint8_t> damaged = original;
  for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i) damaged[i] ^= 0x5A;
  write(other, damaged, "");
  fs::rename(other, file);
  EXPECT_EQ(Render(streamed, 0, 4800), before);
  std::string error;
  EXPECT_EQ(LoadAudioFile(file, "replaced", error), nullptr);
  EXPECT_NE(error.find("checksum"), std::string::npos) << error;

  // In place: a clip loaded before the change falls silent rather than decode bytes nobody checked.
  write(file, original, "");
  const auto fresh = LoadAudioFile(file, "fresh", error);
  ASSERT_TRUE(fresh) << error;
  EXPECT_EQ(Render(fresh, 0, 4800), before);
  { std::ofstream(file, std::ios::binary | std::ios::app) << "grown"; }
  for (float x : Render(fresh, 0, 4800)) ASSERT_EQ(x, 0.0f);
}

// A streamed voice decodes, and its loop opens the stream again, outside the mixer's lock: while it does, another
// thread asks the mixer, and stops the voice, without waiting for the decode. (Ten seconds is no timing: a call that
// is not back by then is waiting on the lock, and the wait is what shows; nothing blocks for ever.)
TEST_F(StreamTest, DecodingLeavesTheMixerFreeForTheOtherThread) {
  Mixer mixer;
  int decodes = 0;
  bool waited = false;
  std::vector<std::future<void>> calls;  // joined at the end, whatever happened
  const auto ask = [&](std::function<void()> pCall) {
    if (waited) return;
    calls.push_back(std::async(std::launch::async, std::move(pCall)));
    waited = calls.back().wait_for(std::chrono::seconds(10)) != std::future_status::ready;
  };
  VoiceId id;
  bool stop = false;
  mixer.SetDecodeObserverForTests([&] {
    ++decodes;
    ask([&] { (void)mixer.ActiveVoiceCount(); });
    if (stop) ask([&] { mixer.Stop(id); });
  });
  id = mixer.Play(streamed, 1.0f, 1.0f, true);
  std::vector<float> out(2 * 512);
  for (int64_t at = 0; at < 11 * Mixer::kSampleRate; at += 512) mixer.Mix(out.data(), 512);  // past the loop's seam
  EXPECT_FALSE(waited) << "the other thread waited for a decode";
  EXPECT_GT(decodes, 75) << "a window every 4096 frames, and the stream opened again";
  EXPECT_TRUE(mixer.IsPlaying(id));

  // Stopped while it decodes: stopped it stays, and its slot serves the next voice.
  stop = true;
  mixer.Mix(out.data(), 512);
  while (mixer.IsPlaying(id) && !waited) mixer.Mix(out.data(), 512);
  EXPECT_FALSE(waited);
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
  stop = false;
  const VoiceId next = mixer.Play(streamed, 1.0f, 1.0f, false);
  mixer.Mix(out.data(), 512);
  mixer.Mix(out.data(), 512);
  EXPECT_TRUE(mixer.IsPlaying(next));
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_GT(LargestDifference(out, std::vector<float>(out.size(), 0.0f)), 0.01f) << "the next voice sounds";
}

// Play leaves the decoder to the worker queue: the voice sounds the same whether the worker opened it before the
// first mix, or is still busy and the mix opens it itself (the worker's late decoder is then dropped).
TEST_F(StreamTest, DecoderOpenedByTheWorkerOrByTheMix) {
  const std::vector<float> expected = Render(whole, 0, 24000);
  const std::shared_ptr<WorkerQueue> previous = WorkerQueue::Shared();
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "worker busy" : "worker ready");
    auto worker = std::make_shared<WorkerQueue>(WorkerQueue::Mode::THREAD);
    WorkerQueue::SetShared(worker);
    std::promise<void> release;
    if (busy) worker->Post([gate = release.get_future().share()] { gate.wait(); });
    std::vector<float> out;
    {
      Mixer mixer;
      mixer.Play(streamed, 1.0f, 1.0f, true);
      if (!busy) worker->WaitIdle();
      out.resize(expected.size());
      for (int at = 0; at < 24000; at += 512) {
        mixer.Mix(out.data() + static_cast<size_t>(at) * Mixer::kChannels, std::min(512, 24000 - at));
      }
      release.set_value();
      worker->WaitIdle();
    }
    EXPECT_LT(LargestDifference(out, expected), 1e-5f);
  }
  WorkerQueue::SetShared(previous);
}

}  // namespace
}  // namespace pebble
