#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Resources.h"

namespace pebble {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The files in tests/data are our own, rendered once with SoX at Vorbis quality 0:
//   sox -n -r 22050 -c 1 -C 0 tone441-mono-22050.ogg synth 0.25 sine 441
//   sox -n -r 44100 -c 2 -C 0 tone441-882-stereo-44100.ogg synth 0.2 sine 441 sine 882
Bytes ReadData(const std::string& pName) {
  const fs::path file = fs::path(__FILE__).parent_path() / "../../data" / pName;
  std::ifstream in(file, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty()) << "missing " << file;
  return bytes;
}

// Offsets of the Ogg pages of a sound file.
std::vector<size_t> PageStarts(const Bytes& pBytes) {
  std::vector<size_t> starts;
  for (size_t at = 0; at + 27 <= pBytes.size();) {
    starts.push_back(at);
    size_t size = 27 + pBytes[at + 26];
    for (size_t i = 0; i < pBytes[at + 26]; ++i) size += pBytes[at + 27 + i];
    at += size;
  }
  return starts;
}

// Rewrites the checksum of the page at pAt, so damage inside it reaches the Vorbis decoder.
void FixChecksum(Bytes& pBytes, size_t pAt) {
  size_t size = 27 + pBytes[pAt + 26];
  for (size_t i = 0; i < pBytes[pAt + 26]; ++i) size += pBytes[pAt + 27 + i];
  for (size_t i = 22; i < 26; ++i) pBytes[pAt + i] = 0;
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<uint32_t>(pBytes[pAt + i]) << 24;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (size_t i = 0; i < 4; ++i) pBytes[pAt + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

std::shared_ptr<const AudioClip> Decode(const Bytes& pBytes, std::string& pError) {
  return DecodeOgg(pBytes, "x", pError);
}

TEST(OggDecode, DecodesMonoAndStereoSinesAtTheirPitch) {
  struct Case {
    const char* file;
    int rate;
    int channels;
    int64_t frames;
    std::vector<double> hertz;  // per channel
  };
  const Case cases[] = {
      {"tone441-mono-22050.ogg", 22050, 1, 5512, {441}},
      {"tone441-882-stereo-44100.ogg", 44100, 2, 8820, {441, 882}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error = "stale";
    auto clip = Decode(ReadData(c.file), error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(clip->name(), "x");
    EXPECT_EQ(clip->sampleRate(), c.rate);
    ASSERT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frames(), c.frames) << "encoder padding must be trimmed";
    const std::vector<float>& s = clip->samples();
    for (int ch = 0; ch < c.channels; ++ch) {
      int rising = 0;
      double power = 0;
      for (int64_t i = 0; i < clip->frames(); ++i) {
        const float now = s[i * c.channels + ch];
        if (i > 0 && s[(i - 1) * c.channels + ch] < 0 && now >= 0) ++rising;
        power += double{now} * now;
      }
      EXPECT_NEAR(rising / clip->lengthPrecise(), c.hertz[ch], c.hertz[ch] * 0.03) << "channel " << ch;
      // SoX's own decoder reads RMS levels of 0.494 to 0.501 from these files.
      EXPECT_NEAR(std::sqrt(power / clip->frames()), 0.5, 0.02) << "channel " << ch;
    }
  }
}

TEST(OggDecode, TruncatedOrGarbageGivesReason) {
  const Bytes good = ReadData("tone441-882-stereo-44100.ogg");
  std::vector<size_t> cuts = PageStarts(good);  // a cut at a page boundary still leaves valid pages
  ASSERT_GE(cuts.size(), 3u);
  for (size_t n = 1; n < good.size(); n += 97) cuts.push_back(n);
  for (size_t n : cuts) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    std::string error;
    EXPECT_EQ(Decode(cut, error), nullptr) << "cut to " << n;
    EXPECT_NE(error, "") << "cut to " << n;
  }
  std::string error;
  Decode(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(PageStarts(good).back())), error);
  EXPECT_NE(error.find("truncated"), std::string::npos) << error;

  std::mt19937 random(7);
  Bytes garbage(3000);
  for (uint8_t& b : garbage) b = static_cast<uint8_t>(random());
  EXPECT_EQ(Decode(garbage, error), nullptr);
  EXPECT_EQ(error, "not an Ogg file");
  EXPECT_EQ(Decode({}, error), nullptr);
  EXPECT_EQ(error, "not an Ogg file");

  Bytes flipped = good;
  flipped[good.size() - 10] ^= 0x20;
  EXPECT_EQ(Decode(flipped, error), nullptr);
  EXPECT_NE(error.find("checksum"), std::string::npos) << error;
}

TEST(OggDecode, DamageBehindValidChecksumsNeverCrashes) {
  const Bytes good = ReadData("tone441-mono-22050.ogg");
  const std::vector<size_t> pages = PageStarts(good);
  std::string error;

  Bytes notVorbis = good;
  notVorbis[pages[0] + 28 + 1] = 'V';  // the first packet's "vorbis" signature
  FixChecksum(notVorbis, pages[0]);
  EXPECT_EQ(Decode(notVorbis, error), nullptr);
  EXPECT_EQ(error, "not a Vorbis stream");

  // A vendor string length that runs past its packet made the decoder write outside its copy of the string.
  Bytes longVendor = good;
  const size_t comments = pages[1] + 27 + good[pages[1] + 26];
  for (size_t i = 7; i < 11; ++i) longVendor[comments + i] = 0xFF;
  FixChecksum(longVendor, pages[1]);
  EXPECT_EQ(Decode(longVendor, error), nullptr);
  EXPECT_EQ(error, "damaged comment header");

  // Random damage anywhere: a clip or a reason, and never a read outside the buffer (the sanitizer build checks).
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    Bytes bad = good;
    const size_t page = random() % pages.size();
    const size_t end = page + 1 < pages.size() ? pages[page + 1] : good.size();
    const size_t body = pages[page] + 27 + good[pages[page] + 26];
    for (int k = 0; k < 1 + round % 4; ++k) bad[body + random() % (end - body)] = static_cast<uint8_t>(random());
    FixChecksum(bad, pages[page]);
    auto clip = Decode(bad, error);
    EXPECT_EQ(clip == nullptr, !error.empty()) << "round " << round;
    if (clip) {
      EXPECT_LE(clip->frames(), 22050);
    }
  }
}

// Pages of a second stream, or of one begun or ended out of place, are refused by the page checks before the decoder
// sees them: its open leaks 8 bytes on a second stream whose headers do not decode (the sanitizer build's leak check
// fails this test without the checks), and the game plays one stream a file.
TEST(OggDecode, PagesOutsideTheOneStreamAreRefusedBeforeDecoding) {
  const Bytes good = ReadData("tone441-mono-22050.ogg");
  const size_t last = PageStarts(good).back();
  const auto changed = [&](bool pSerial, bool pBegins) {
    Bytes b = good;
    if (pSerial) b[last + 14] ^= 0x10;
    if (pBegins) b[last + 5] |= 0x02;
    FixChecksum(b, last);
    return b;
  };
  Bytes afterEnd = good;
  afterEnd.insert(afterEnd.end(), good.begin() + static_cast<std::ptrdiff_t>(last), good.end());
  const struct {
    const char* label;
    Bytes bytes;
  } cases[] = {
      {"a second stream begins", changed(true, true)},
      {"a page of another stream", changed(true, false)},
      {"the stream begins again", changed(false, true)},
      {"a page after the last", afterEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    EXPECT_EQ(Decode(c.bytes, error), nullptr);
    EXPECT_NE(error.find("not of the one stream"), std::string::npos) << error;
    EXPECT_EQ(OpenOggStream(c.bytes, "x", error), nullptr);
    EXPECT_NE(error.find("not of the one stream"), std::string::npos) << error;
  }
}

// The file with its last page split in two after the first packet, the second page (the last) claiming pFrames in
// all: a length that damage behind valid checksums can claim, and that the packets fall far short of.
Bytes ClaimingFrames(const Bytes& pGood, uint64_t pFrames) {
  const size_t at = PageStarts(pGood).back();
  const size_t segments = pGood[at + 26];
  const uint8_t* lacing = &pGood[at + 27];
  size_t split = 0, firstBytes = 0;
  while (lacing[split] == 255) firstBytes += lacing[split++];
  firstBytes += lacing[split++];
  Bytes out(pGood.begin(), pGood.begin() + static_cast<std::ptrdiff_t>(at));
  const auto page = [&](size_t pFrom, size_t pTo, size_t pBodyFrom, size_t pBodyTo, uint64_t pGranule, uint8_t pFlags,
                        uint8_t pSequence) {
    const size_t start = out.size();
    out.insert(out.end(), pGood.begin() + static_cast<std::ptrdiff_t>(at),
               pGood.begin() + static_cast<std::ptrdiff_t>(at + 27));
    out[start + 5] = pFlags;
    for (int i = 0; i < 8; ++i) out[start + 6 + static_cast<size_t>(i)] = static_cast<uint8_t>(pGranule >> (8 * i));
    out[start + 18] = pSequence;
    out[start + 26] = static_cast<uint8_t>(pTo - pFrom);
    out.insert(out.end(), lacing + pFrom, lacing + pTo);
    const uint8_t* body = lacing + segments;
    out.insert(out.end(), body + pBodyFrom, body + pBodyTo);
    FixChecksum(out, start);
  };
  const size_t bodyBytes = pGood.size() - at - 27 - segments;
  page(0, split, 0, firstBytes, 0, 0x00, pGood[at + 18]);
  page(split, segments, firstBytes, bodyBytes, pFrames, 0x04, static_cast<uint8_t>(pGood[at + 18] + 1));
  return out;
}

// A length from a damaged granule position is refused before the samples are allocated when it is past the limit,
// and below it the samples grow only as far as they decode.
TEST(OggDecode, AClaimedLengthCostsOnlyWhatDecodes) {
  const Bytes good = ReadData("tone441-882-stereo-44100.ogg");
  std::string error;
  EXPECT_EQ(Decode(ClaimingFrames(good, AudioClip::kMaxDecodedSamples / 2 + 1), error), nullptr);
  EXPECT_NE(error.find("over the limit"), std::string::npos) << error;

  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(Decode(ClaimingFrames(good, AudioClip::kMaxDecodedSamples / 2), error), nullptr);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_NE(error.find("frames decode"), std::string::npos) << error;
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 << 10) << "kB of peak memory more, for 128 MB claimed";
}

TEST(OggDecode, ResourcesFindOggWhenThereIsNoWav) {
  std::string pattern = (fs::temp_directory_path() / "pebble-ogg-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::create_directories(dir / "Sounds");
  const Bytes ogg = ReadData("tone441-mono-22050.ogg");
  std::ofstream(dir / "Sounds/x.ogg", std::ios::binary)
      .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
  Assets::SetPackFolder(dir);
  Resources::ClearCache();

  auto clip = Resources::LoadAudioClip("Sounds/x");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_EQ(clip->frames(), 5512);

  Assets::SetPackFolder({});
  Resources::ClearCache();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace pebble
