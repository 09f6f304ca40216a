#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "sounds/Composer.h"
#include "sounds/Dsp.h"
#include "sounds/Effects.h"
#include "sounds/Wav.h"

namespace pebble::soundgen {
namespace {

Samples Sine(double pHz, double pSeconds, int pRate, float pAmp) {
  Samples out(static_cast<size_t>(pSeconds * pRate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = pAmp * static_cast<float>(std::sin(kTwoPi * pHz * i / pRate));
  return out;
}

int ZeroCrossings(const Samples& pAudio, size_t pFrom, size_t pTo) {
  int count = 0;
  for (size_t i = pFrom + 1; i < pTo; ++i) count += (pAudio[i - 1] < 0) != (pAudio[i] < 0);
  return count;
}

TEST(SoundToolsTest, WavRoundTripKeepsFormatAndSamples) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("soundtools-" + std::to_string(::getpid()) + ".wav");
  Stereo audio(1000);
  for (size_t i = 0; i < audio.frames(); ++i) {
    audio.left[i] = std::sin(static_cast<float>(i) * 0.05f) * 0.8f;
    audio.right[i] = -audio.left[i] * 0.5f;
  }
  audio.left[10] = 1.7f;  // out of range: clamped, not wrapped
  std::string error;
  ASSERT_TRUE(WriteWav(file, 32000, audio, error)) << error;
  const std::optional<WavData> read = ReadWav(file, error);
  std::filesystem::remove(file);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->rate, 32000);
  EXPECT_EQ(read->channels, 2);
  ASSERT_EQ(read->samples.size(), 2000u);
  EXPECT_NEAR(read->samples[20], 1.0f, 1e-3);
  for (size_t i = 0; i < audio.frames(); i += 37) {
    if (i == 10) continue;
    EXPECT_NEAR(read->samples[2 * i], audio.left[i], 1e-4);
    EXPECT_NEAR(read->samples[2 * i + 1], audio.right[i], 1e-4);
  }
}

TEST(SoundToolsTest, ResampleKeepsPitchLengthAndLevel) {
  // The speech synthesizer's rate up to the game's, and back down.
  for (const auto& [from, to] : {std::pair{22050, 48000}, std::pair{48000, 22050}}) {
    const Samples in = Sine(1000, 0.5, from, 0.5f);
    const Samples out = Resample(in, from, to);
    EXPECT_NEAR(static_cast<double>(out.size()), 0.5 * to, 1.0) << from << " -> " << to;
    // Away from the edges, where the filter runs out of input.
    const size_t a = out.size() / 10, b = out.size() * 9 / 10;
    EXPECT_NEAR(ZeroCrossings(out, a, b), 2 * 1000 * 0.4, 3);
    const Samples middle(out.begin() + static_cast<std::ptrdiff_t>(a), out.begin() + static_cast<std::ptrdiff_t>(b));
    EXPECT_NEAR(Rms(middle), 0.5f / std::sqrt(2.0f), 0.01f);
  }
  // Content above the new Nyquist frequency is filtered out instead of folding back down.
  const Samples high = Resample(Sine(15000, 0.2, 48000, 0.5f), 48000, 22050);
  EXPECT_LT(Rms(Samples(high.begin() + 500, high.end() - 500)), 0.01f);
}

TEST(SoundToolsTest, TrimSilenceKeepsTheSoundAndItsPads) {
  constexpr int kRate = 48000;
  Samples audio(static_cast<size_t>(0.3 * kRate), 0.0f);
  const Samples tone = Sine(440, 0.2, kRate, 0.6f);
  audio.insert(audio.end(), tone.begin(), tone.end());
  audio.resize(audio.size() + static_cast<size_t>(0.5 * kRate), 0.0f);
  // A faint hiss under the threshold must not count as sound.
  Rng rng(3);
  for (float& x : audio) x += 0.0005f * rng.Noise();

  const Samples trimmed = TrimSilence(audio, kRate, -40.0f, 0.01, 0.04);
  EXPECT_NEAR(static_cast<double>(trimmed.size()) / kRate, 0.2 + 0.01 + 0.04, 0.011);
  EXPECT_EQ(trimmed.front(), 0.0f);  // faded in, no click
  EXPECT_NEAR(Peak(trimmed), 0.6f, 0.01f);
  EXPECT_TRUE(TrimSilence(Samples(1000, 0.0f), kRate, -40.0f, 0.01, 0.04).empty());
}

TEST(SoundToolsTest, LoopBufferWrapsAndLimiterHoldsTheCeiling) {
  LoopBuffer loop(100, 10);
  loop.Add(13, 1.0f, 0.0f);
  loop.Add(-1, 0.0f, 2.0f);
  EXPECT_EQ(loop.data().left[3], 1.0f);
  EXPECT_EQ(loop.data().right[9], 2.0f);

  // A spike right at the start of a loop: the gain dip wraps to the end, and far-off samples keep their level.
  Stereo audio(4800);
  for (size_t i = 0; i < audio.frames(); ++i) audio.left[i] = audio.right[i] = 0.5f * std::sin(0.01f * i);
  audio.left[2] = 3.0f;
  Limit(audio, 0.9f, 48, true);
  EXPECT_LE(Peak(audio), 0.9f + 1e-6f);
  EXPECT_LT(std::abs(audio.right[4799]), 0.5f * std::abs(std::sin(0.01f * 4799)));
  EXPECT_FLOAT_EQ(audio.right[2400], 0.5f * std::sin(0.01f * 2400));
}

TEST(SoundToolsTest, ScoreParsesNotesChordsAndBars) {
  struct Case {
    const char* name;
    int midi;
  };
  for (const Case& c :
       {Case{"C4", 60}, Case{"A4", 69}, Case{"F#3", 54}, Case{"Bb2", 46}, Case{"Cb4", 59}, Case{"B#3", 60}}) {
    EXPECT_EQ(Score::ParseNoteName(c.name), c.midi) << c.name;
  }
  for (const char* bad : {"H4", "C", "C4x", "r"}) EXPECT_THROW(Score::ParseNoteName(bad), std::invalid_argument) << bad;

  const Chord chord = Score::ParseChord("G7/B");
  EXPECT_EQ(chord.root, 7);
  EXPECT_EQ(chord.bass, 11);
  EXPECT_EQ(chord.intervals, (std::vector<int>{0, 4, 7, 10}));
  EXPECT_THROW(Score::ParseChord("Cwhatever"), std::invalid_argument);

  const std::vector<ChordSpan> spans = Score::ParseChords("C | Dm G | F", 4, 8);
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_DOUBLE_EQ(spans[2].beat, 14);
  EXPECT_DOUBLE_EQ(spans[2].beats, 2);

  // Lengths carry over, rests advance the beat, and bar lines are checked where they fall.
  const std::vector<Note> tune = Score::ParseMelody("C5:.5 D5 r:1 E5:2|G4:4|", 4, 0, 0.8f);
  ASSERT_EQ(tune.size(), 4u);
  EXPECT_DOUBLE_EQ(tune[1].beats, 0.5);
  EXPECT_DOUBLE_EQ(tune[2].beat, 2);
  EXPECT_DOUBLE_EQ(tune[3].beat, 4);
  EXPECT_EQ(tune[3].midi, 67);
  EXPECT_THROW(Score::ParseMelody("C5:1 D5 E5 | F5", 4, 0, 1), std::invalid_argument);
}

TEST(SoundToolsTest, ChordVoicingStaysInRangeAndMovesLittle) {
  const std::vector<int> c = VoiceChord(Score::ParseChord("C"), 55, 70, {});
  const std::vector<int> f = VoiceChord(Score::ParseChord("F"), 55, 70, c);
  for (const std::vector<int>* voicing : {&c, &f}) {
    ASSERT_EQ(voicing->size(), 3u);
    for (int note : *voicing) {
      EXPECT_GE(note, 55);
      EXPECT_LE(note, 70);
    }
  }
  // C E G to F A C keeps the shared C and steps the others up: the smallest move there is.
  EXPECT_EQ(c, (std::vector<int>{60, 64, 67}));
  EXPECT_EQ(f, (std::vector<int>{60, 65, 69}));
}

TEST(SoundToolsTest, SongIsExactlyItsBarsAndRingsAcrossTheSeam) {
  constexpr int kRate = 8000;
  Song song(120, 4, 0.6, 2);
  EXPECT_DOUBLE_EQ(song.Seconds(0.5), 0.3);  // the swung eighth falls late
  EXPECT_DOUBLE_EQ(song.Seconds(8), 4.0);
  // One long note on the last beat: its ring must come round to the loop's start.
  song.AddPart(Instrument::EPIANO, 1.0f, 0.0f, 0.0f).notes.push_back({7.0, 1.5, 69, 1.0f});
  const Stereo loop = song.Render(kRate, 1, 0.5f, 0.0f, -20.0f);
  ASSERT_EQ(loop.frames(), 4u * kRate);
  EXPECT_GT(Rms(Samples(loop.left.begin(), loop.left.begin() + kRate / 4)), 0.01f);
  EXPECT_LT(Rms(Samples(loop.left.begin() + 2 * kRate, loop.left.begin() + 3 * kRate)), 1e-4f);
  EXPECT_LE(Peak(loop), DbToGain(-1.0f) + 1e-5f);
}

TEST(SoundToolsTest, EveryEffectIsShortCleanAndAudible) {
  // A low rate keeps this quick; the recipes are the same at any rate.
  constexpr int kRate = 16000;
  for (const std::string& name : EffectNames()) {
    const std::optional<Samples> sound = RenderEffect(name, kRate);
    ASSERT_TRUE(sound) << name;
    const double seconds = static_cast<double>(sound->size()) / kRate;
    EXPECT_GT(seconds, 0.03) << name;
    EXPECT_LT(seconds, 4.0) << name;
    const float peak = Peak(*sound);
    EXPECT_GE(peak, 0.3f) << name;
    EXPECT_LE(peak, 0.96f) << name;
    bool finite = true;
    for (float x : *sound) finite = finite && std::isfinite(x);
    EXPECT_TRUE(finite) << name;
    // Sounding at once: a silent head would only delay what the player did.
    size_t first = 0;
    while (first < sound->size() && std::abs((*sound)[first]) < 0.01f * peak) ++first;
    EXPECT_LT(static_cast<double>(first) / kRate, 0.01) << name << " starts with silence";
    if (name == "spinning" || name == "cropduster_engine") {
      // Played looped (the wheel turning, the crop duster flying): the seam must be no bigger a step than the sound
      // takes anyway.
      EXPECT_LT(std::abs(sound->front() - sound->back()), 0.15f * peak);
    } else {
      EXPECT_LT(std::abs(sound->back()), 1e-3f) << name << " ends on a click";
    }
  }
  EXPECT_FALSE(RenderEffect("no such sound", kRate));
}

// A right answer plays "correct" and "correct2" together, on every right answer: their sum stays under the mixer's
// limiter, which would otherwise bend the game's most frequent sound every time.
TEST(SoundToolsTest, TheTwoRightAnswerSoundsTogetherStayUnderTheLimiter) {
  constexpr int kRate = 48000;
  const std::optional<Samples> a = RenderEffect("correct", kRate), b = RenderEffect("correct2", kRate);
  ASSERT_TRUE(a && b);
  Samples sum(std::max(a->size(), b->size()), 0.0f);
  for (size_t i = 0; i < a->size(); ++i) sum[i] += (*a)[i];
  for (size_t i = 0; i < b->size(); ++i) sum[i] += (*b)[i];
  EXPECT_LE(Peak(sum), 0.8f);
}

}  // namespace
}  // namespace pebble::soundgen
