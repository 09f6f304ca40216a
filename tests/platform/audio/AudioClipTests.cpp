/*
 * Builds WAV files in memory, byte by byte, and checks both the decoder and the cached lookup that
 * sits on top of it. The decode tests hand the bytes from MakeWav straight to DecodeWav and expect
 * either a matching clip or null with a reason. The resource tests write such bytes into pack and
 * override folders and then load by path without an extension, mostly telling clips apart by
 * sample rate. Clips, failures and warnings persist between loads, so the order of writes, folder
 * changes and ClearCache calls within a test matters.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Resources.h"
#include "platform/core/Log.h"
#include "support/ResourceFolderFixture.h"

namespace pebble {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Appends the low byte first, as RIFF numbers are little-endian, and drops bits above the
// sixteenth: 0xFFFE becomes FE FF.
void Put16(Bytes& pOut, uint32_t pValue) {
  pOut.push_back(static_cast<uint8_t>(pValue));
  pOut.push_back(static_cast<uint8_t>(pValue >> 8));
}
// Low half first, so 0x12345678 is written as 78 56 34 12.
void Put32(Bytes& pOut, uint32_t pValue) {
  Put16(pOut, pValue & 0xFFFF);
  Put16(pOut, pValue >> 16);
}
// Copies exactly four characters and no terminator, which is why the tag "fmt " needs its trailing
// space.
void PutTag(Bytes& pOut, const char* pTag) {
  for (int i = 0; i < 4; ++i) pOut.push_back(static_cast<uint8_t>(pTag[i]));
}

// The test tables fill this by position, so the field order matters: {1, 24, 1, 48000, false,
// true} is 24-bit mono PCM with the extra chunk and without the extensible header.
struct WavSpec {
  uint16_t format;  // 1 PCM, 3 float
  int bits;
  int channels;
  uint32_t rate;
  bool extensible = false;
  bool junkChunkFirst = false;  // an odd-sized chunk before "fmt ", to exercise padding
};

// Encodes pSamples (interleaved, in [-1, 1]) as a WAV file.
Bytes MakeWav(const WavSpec& pSpec, const std::vector<double>& pSamples) {
  Bytes data;
  for (double s : pSamples) {
    if (pSpec.format == 3 && pSpec.bits == 32) {
      const float f = static_cast<float>(s);
      // The bit pattern is copied rather than the value converted, so a 32-bit float sample
      // survives the round trip exactly.
      uint32_t u;
      std::memcpy(&u, &f, 4);
      Put32(data, u);
    } else if (pSpec.format == 3) {
      uint64_t u;
      std::memcpy(&u, &s, 8);
      // Low word first, which together with Put32 gives one little-endian 64-bit value.
      Put32(data, static_cast<uint32_t>(u));
      Put32(data, static_cast<uint32_t>(u >> 32));
    } else if (pSpec.bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: -1.0 becomes 0, -0.25 becomes 96 and
      // 0.5 becomes 192. The clamp matters for 1.0, which would otherwise reach 256 and wrap to 0.
      data.push_back(static_cast<uint8_t>(std::clamp(std::lround(s * 128.0) + 128, 0L, 255L)));
    } else {
      const double scale = std::ldexp(1.0, pSpec.bits - 1);
      // The signed range has one step more below zero than above. At 16 bits the scale is 32768,
      // so -1.0 fits as -32768 while 1.0 is held at 32767.
      const int64_t v =
          std::clamp<int64_t>(std::llround(s * scale), -static_cast<int64_t>(scale), static_cast<int64_t>(scale) - 1);
      // Writes only as many low bytes as the sample is wide. At 16 bits, -0.25 is -8192, or
      // 0xE000, and goes out as 00 E0.
      for (int b = 0; b < pSpec.bits / 8; ++b)
        data.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * b)));
    }
  }
  Bytes fmt;
  // With the extensible header this field holds only the marker 0xFFFE; the real format code
  // follows in the extension.
  Put16(fmt, pSpec.extensible ? 0xFFFE : pSpec.format);
  Put16(fmt, pSpec.channels);
  Put32(fmt, pSpec.rate);
  // Bytes per second, then bytes per frame in the next field. For 16-bit stereo at 44100 Hz they
  // are 176400 and 4.
  Put32(fmt, pSpec.rate * pSpec.channels * pSpec.bits / 8);
  Put16(fmt, pSpec.channels * pSpec.bits / 8);
  Put16(fmt, pSpec.bits);
  if (pSpec.extensible) {
    // Size of the extension that follows: 2 bytes of valid bits, 4 of channel mask, 2 of format
    // code and 14 for the rest of the GUID.
    Put16(fmt, 22);
    Put16(fmt, pSpec.bits);
    Put32(fmt, pSpec.channels == 2 ? 3 : 4);
    Put16(fmt, pSpec.format);
    for (int i = 0; i < 14; ++i) fmt.push_back(0x11);  // rest of the GUID: not checked
  }
  Bytes out;
  PutTag(out, "RIFF");
  Put32(out, 0);  // patched below
  PutTag(out, "WAVE");
  if (pSpec.junkChunkFirst) {
    PutTag(out, "LIST");
    // The size says 3 although four bytes follow, because RIFF pads odd chunks to an even length
    // without counting the pad. A reader that skips only 3 bytes would look for "fmt " one byte
    // too early.
    Put32(out, 3);
    out.insert(out.end(), {'a', 'b', 'c', 0});
  }
  PutTag(out, "fmt ");
  Put32(out, static_cast<uint32_t>(fmt.size()));
  out.insert(out.end(), fmt.begin(), fmt.end());
  PutTag(out, "data");
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // The RIFF size leaves out its own tag and size field, hence the 8. It can only be filled in
  // once all the chunks are in place.
  const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  std::memcpy(out.data() + 4, &riff, 4);
  return out;
}

// Eight samples, so they split evenly into four stereo frames. Index 1 must stay -1.0, since the
// format test checks that sample for exact equality. There is no 1.0, because integer formats
// cannot represent it.
const std::vector<double> kTestSamples = {0.0, -1.0, 0.5, -0.25, 0.99, 0.125, -0.5, 0.75};

// Tolerances follow the rounding of each format: 8-bit stores 0.99 as 127/128, about 0.002 off,
// while 32-bit floats must come back unchanged.
TEST(WavDecode, EachFormatDecodes) {
  struct Case {
    const char* label;
    WavSpec spec;
    float tolerance;
  };
  const Case cases[] = {
      {"pcm8 mono", {1, 8, 1, 22050}, 1.0f / 120},
      {"pcm16 stereo", {1, 16, 2, 44100}, 1.0f / 30000},
      {"pcm24 mono", {1, 24, 1, 48000, false, true}, 1e-6f},
      {"pcm32 stereo", {1, 32, 2, 8000}, 1e-7f},
      {"float32 stereo", {3, 32, 2, 96000}, 0.0f},
      {"float64 mono", {3, 64, 1, 11025}, 1e-7f},
      {"extensible pcm16 stereo", {1, 16, 2, 32000, true}, 1.0f / 30000},
      {"extensible float32 mono", {3, 32, 1, 16000, true, true}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    auto clip = DecodeWav(MakeWav(c.spec, kTestSamples), "Sounds/test", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), "Sounds/test");
    EXPECT_EQ(clip->sampleRate(), static_cast<int>(c.spec.rate));
    EXPECT_EQ(clip->channels(), c.spec.channels);
    // Frames count one sample per channel: the eight samples make 4 stereo frames or 8 mono ones.
    EXPECT_EQ(clip->frames(), static_cast<int64_t>(kTestSamples.size()) / c.spec.channels);
    EXPECT_DOUBLE_EQ(clip->lengthPrecise(), static_cast<double>(clip->frames()) / c.spec.rate);
    // 8 and 16-bit files keep two bytes a sample, the rest four.
    const size_t sampleBytes = c.spec.format == 1 && c.spec.bits <= 16 ? 2 : 4;
    EXPECT_EQ(clip->memoryBytes(), kTestSamples.size() * sampleBytes);
    for (size_t i = 0; i < kTestSamples.size(); ++i) {
      EXPECT_NEAR(clip->Sample(i), static_cast<float>(kTestSamples[i]), c.tolerance) << "sample " << i;
    }
    EXPECT_EQ(clip->Sample(1), -1.0f);  // full negative scale is exact in every format
  }
}

// Each case damages one thing in a valid 60-byte file. Only the presence of a reason is checked,
// not its wording.
TEST(WavDecode, MalformedFilesAreRefusedWithAReason) {
  const Bytes good = MakeWav({1, 16, 2, 44100}, kTestSamples);
  // Overwrites bytes in a fresh copy from pAt on, so cases cannot affect each other; at() throws
  // if an offset falls outside the file.
  auto patched = [&](size_t pAt, std::initializer_list<uint8_t> pBytes) {
    Bytes b = good;
    size_t at = pAt;
    for (uint8_t x : pBytes) b.at(at++) = x;
    return b;
  };
  // Offsets in the plain 16-byte-format layout: fmt body at 20, data size at 40, samples from 44.
  const struct {
    const char* label;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"not riff", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"header only", Bytes(good.begin(), good.begin() + 12)},
      {"no data chunk", Bytes(good.begin(), good.begin() + 36)},
      {"three channels", patched(22, {3, 0})},
      {"adpcm", patched(20, {2, 0})},
      {"12 bits", patched(34, {12, 0})},
      {"zero rate", patched(24, {0, 0, 0, 0})},
      {"block size mismatch", patched(32, {3, 0})},
      {"data size past end", patched(40, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"fmt size past end", patched(16, {0xFF, 0xFF, 0, 0})},
      {"empty data", patched(40, {0, 0, 0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    EXPECT_EQ(DecodeWav(c.bytes, "x", error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

// Every prefix and many random corruptions of a valid file: never a crash or an out-of-bounds read (run under ASan),
// and whatever decodes is self-consistent.
TEST(WavDecode, TruncatedAndCorruptedFilesStayInBounds) {
  const Bytes good = MakeWav({1, 24, 2, 48000, false, true}, kTestSamples);
  // Stops one short of the full size, so every prefix lacks at least one byte that the data chunk
  // promises and must be refused.
  for (size_t n = 0; n < good.size(); ++n) {
    std::string error;
    const Bytes prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(DecodeWav(prefix, "x", error), nullptr) << "prefix " << n;
  }
  // The fixed seed makes every run produce the same corruptions, so a failing round can be
  // repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    Bytes b = good;
    // One to four bytes are overwritten. A write may hit a sample, or put back the value already
    // there, so the file may still decode; both outcomes are accepted below.
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) b[rng() % b.size()] = static_cast<uint8_t>(rng());
    std::string error;
    auto clip = DecodeWav(b, "x", error);
    if (clip) {
      const size_t count = static_cast<size_t>(clip->frames() * clip->channels());
      // Samples are held either as floats or as 16-bit integers, so the two sizes together must
      // cover every frame and channel.
      EXPECT_EQ(clip->samples().size() + clip->samples16().size(), count);
      for (size_t i = 0; i < count; ++i) EXPECT_TRUE(std::isfinite(clip->Sample(i)));
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

// ---- Resources

class ResourcesTest : public test::ResourceFolderFixture {
 protected:
  // Everything but the rate is fixed, so a clip's sample rate tells which file it was loaded from.
  static Bytes Wav(uint32_t pRate) { return MakeWav({1, 16, 1, pRate}, kTestSamples); }
};

TEST_F(ResourcesTest, OverrideFolderWinsThenPackAndWavBeforeOgg) {
  Write("pack", "Sounds/correct.wav", Wav(22050));
  auto clip = Resources::LoadAudioClip("Sounds/correct");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/correct"), clip) << "cached by path";

  Write("override", "Sounds/correct.wav", Wav(44100));
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/correct")->sampleRate(), 22050) << "still the cached clip";
  Resources::ClearCache();
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/correct")->sampleRate(), 44100);

  // Within a folder .wav comes first; any file in the override folder beats the pack.
  Write("pack", "Sounds/voices/Good.ogg", {1, 2, 3});
  Write("pack", "Sounds/voices/Good.wav", Wav(8000));
  // Find goes by file names alone: the three-byte .ogg files here are not valid audio, yet one is
  // still returned below.
  EXPECT_EQ(Assets::Find("Sounds/voices/Good", {".wav", ".ogg"}), _Dir / "pack/Sounds/voices/Good.wav");
  Write("override", "Sounds/voices/Good.ogg", {1, 2, 3});
  EXPECT_EQ(Assets::Find("Sounds/voices/Good", {".wav", ".ogg"}), _Dir / "override/Sounds/voices/Good.ogg");
  EXPECT_TRUE(_Warnings.empty());
}

TEST_F(ResourcesTest, MissingIsSilentDamagedWarnsOncePerPath) {
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/nothing"), nullptr);
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/nothing"), nullptr);
  EXPECT_TRUE(_Warnings.empty());

  Bytes cut = Wav(48000);
  // Leaves 13 of the 16 sample bytes that the data chunk declares.
  cut.resize(cut.size() - 3);
  const fs::path damaged = Write("pack", "Sounds/cut.wav", cut);
  const fs::path ogg = Write("override", "Sounds/music.ogg", {'O', 'g', 'g', 'S'});
  // Three rounds over two damaged files must give two warnings, not six, so a failed load has to
  // be remembered like a successful one.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/cut"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/music"), nullptr);
  }
  ASSERT_EQ(_Warnings.size(), 2u);
  EXPECT_NE(_Warnings[0].find(damaged.string()), std::string::npos) << _Warnings[0];
  EXPECT_NE(_Warnings[1].find(ogg.string()), std::string::npos) << _Warnings[1];

  // A cleared cache looks again, and warns again.
  Resources::ClearCache();
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/cut"), nullptr);
  EXPECT_EQ(_Warnings.size(), 3u);
}

// A WAV file whose samples would decode past the limit is refused from its chunk headers: its samples are neither
// read nor decoded (the process's peak memory stays far below the file's 64 MB), and the sound is silent.
TEST_F(ResourcesTest, AWavThatWouldDecodePastTheLimitIsRefusedUnread) {
  Bytes header = MakeWav({1, 16, 2, 48000}, {});
  // Two samples past the limit, which is one stereo frame, at two bytes each.
  const uint64_t dataBytes = static_cast<uint64_t>(AudioClip::kMaxDecodedSamples + 2) * 2;
  // Writes the size, low byte first, over the data size field at offset 40 of the 44-byte header.
  for (size_t i = 0; i < 4; ++i) header[40 + i] = static_cast<uint8_t>(dataBytes >> (8 * i));
  const fs::path file = Write("override", "Sounds/long.wav", header);
  fs::resize_file(file, header.size() + dataBytes);  // sparse: no disk, and reads as silence

  // The peak never falls, so the difference is how much this load raised it. The bound of 16 << 10
  // kB is 16 MB, well below what reading the file whole would take.
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/long"), nullptr);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 << 10) << "kB of peak memory more";
  ASSERT_EQ(_Warnings.size(), 1u);
  EXPECT_NE(_Warnings[0].find(file.string()), std::string::npos) << _Warnings[0];
  EXPECT_NE(_Warnings[0].find("over the limit"), std::string::npos) << _Warnings[0];
}

TEST_F(ResourcesTest, PathsThatEscapeTheFoldersAreRefused) {
  // This file really exists where "../pack/secret" and "Sounds/../../pack/secret" lead from the
  // pack folder, so a null there comes from the refusal and not from a missing file.
  Write("pack", "secret.wav", Wav(48000));
  Write("pack", "Sounds/ok.wav", Wav(48000));
  for (const char* path : {"../pack/secret", "Sounds/../../pack/secret", "/etc/passwd", "Sounds\\..\\secret", ".."}) {
    SCOPED_TRACE(path);
    _Warnings.clear();
    EXPECT_FALSE(Assets::IsSafePath(path));
    EXPECT_EQ(Resources::LoadAudioClip(path), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip(path), nullptr);
    // Two loads of the same refused path give one warning.
    EXPECT_EQ(_Warnings.size(), 1u);
  }
  // Two dots are refused only as a whole path component; inside a longer name they are allowed.
  for (const char* path : {"Sounds/ok", "Sounds/..ok", "Sounds/a..b/c", "secret"})
    EXPECT_TRUE(Assets::IsSafePath(path)) << path;
  EXPECT_NE(Resources::LoadAudioClip("Sounds/ok"), nullptr);
}

TEST_F(ResourcesTest, RegisteredClipsWinUntilCleared) {
  Write("pack", "Sounds/beep1.wav", Wav(22050));
  // Its 48000 Hz differs from the file's 22050 Hz, so the last check shows that ClearCache dropped
  // the registered clip too.
  auto mine = std::make_shared<const AudioClip>("Sounds/beep1", 48000, 1, std::vector<float>(10, 0.5f));
  Resources::RegisterClip("Sounds/beep1", mine);
  Assets::SetPackFolder(_Dir / "pack");  // a folder change keeps registered clips
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/beep1"), mine);
  Resources::ClearCache();
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/beep1")->sampleRate(), 22050);
}

// The asset folders are set apart from the clip cache; a clip loaded under one pack is not served from another.
TEST_F(ResourcesTest, ClipsLoadedFromFilesAreForgottenWhenAFolderChanges) {
  Write("pack", "Sounds/beep1.wav", Wav(22050));
  Write("other", "Sounds/beep1.wav", Wav(8000));
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/beep1")->sampleRate(), 22050);
  Assets::SetPackFolder(_Dir / "other");
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/beep1")->sampleRate(), 8000);
  Assets::SetPackFolder(_Dir / "missing");
  // The clip loaded from the previous pack must not linger once the new folder has no such file.
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/beep1"), nullptr);
}

TEST_F(ResourcesTest, LoadAllFillsTheCacheFromBothFolders) {
  Write("pack", "Sounds/a.wav", Wav(8000));
  Write("pack", "Sounds/voices/b.wav", Wav(8000));
  Write("override", "Sounds/a.wav", Wav(16000));
  Write("override", "Sounds/c.ogg", {1});
  Write("pack", "Pictures/x.wav", Wav(8000));
  // Counts sounds that loaded, not files: "a" exists in both folders but counts once, "voices/b"
  // is the second, "c" fails to decode, and "Pictures/x" lies outside the prefix.
  EXPECT_EQ(Resources::LoadAllAudioClips("Sounds/"), 2);
  EXPECT_EQ(_Warnings.size(), 1u);  // c.ogg
  EXPECT_EQ(Resources::LoadAudioClip("Sounds/a")->sampleRate(), 16000);
  EXPECT_NE(Resources::LoadAudioClip("Sounds/voices/b"), nullptr);
}

}  // namespace
}  // namespace pebble
