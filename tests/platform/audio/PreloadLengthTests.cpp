#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>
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

void Put(Bytes& pOut, uint64_t pValue, int pBytes) {
  for (int i = 0; i < pBytes; ++i) pOut.push_back(static_cast<uint8_t>(pValue >> (8 * i)));
}
void PutText(Bytes& pOut, const char* pText) { pOut.insert(pOut.end(), pText, pText + std::strlen(pText)); }

// Mono 16-bit PCM of pSeconds at 1 kHz (small files, real lengths), with a chunk before "fmt " to walk over.
Bytes Wav(double pSeconds) {
  const auto frames = static_cast<uint32_t>(pSeconds * 1000);
  Bytes b;
  PutText(b, "RIFF");
  Put(b, 4 + 13 + 1 + 24 + 8 + frames * 2, 4);
  PutText(b, "WAVEjunk");
  Put(b, 5, 4);
  PutText(b, "abcde");
  b.push_back(0);  // pad to even
  PutText(b, "fmt ");
  Put(b, 16, 4);
  Put(b, 1, 2);
  Put(b, 1, 2);
  Put(b, 1000, 4);
  Put(b, 2000, 4);
  Put(b, 2, 2);
  Put(b, 16, 2);
  PutText(b, "data");
  Put(b, frames * 2, 4);
  b.resize(b.size() + frames * 2, 0);
  return b;
}

// The two pages a length is read from: the Vorbis identification header and a last page whose granule position
// counts pSeconds at 44.1 kHz. Not decodable (no setup headers, no checksums), so loading it warns.
Bytes Ogg(double pSeconds) {
  Bytes b;
  auto page = [&b](uint8_t pType, uint64_t pGranule, uint32_t pSequence, const Bytes& pPacket) {
    PutText(b, "OggS");
    b.push_back(0);
    b.push_back(pType);
    Put(b, pGranule, 8);
    Put(b, 7, 4);
    Put(b, pSequence, 4);
    Put(b, 0, 4);
    b.push_back(1);
    b.push_back(static_cast<uint8_t>(pPacket.size()));
    b.insert(b.end(), pPacket.begin(), pPacket.end());
  };
  Bytes id{1};
  PutText(id, "vorbis");
  Put(id, 0, 4);
  id.push_back(2);
  Put(id, 44100, 4);
  id.resize(30, 0);
  page(2, 0, 0, id);
  page(0, ~uint64_t{0}, 1, Bytes(100, 0x55));  // mid-stream page with no packet end: skipped for the length
  page(4, static_cast<uint64_t>(pSeconds * 44100), 2, Bytes(40, 0x55));
  return b;
}

class PreloadLengthTest : public test::ResourceFolderFixture {
 protected:
  // With the files gone, only what the preload put in the cache still loads.
  bool Cached(const std::string& pPath) {
    fs::remove_all(_Dir / "override");
    fs::remove_all(_Dir / "pack");
    return Resources::LoadAudioClip(pPath) != nullptr;
  }
};

TEST_F(PreloadLengthTest, ClipsOverTheLimitAreLeftForTheirFirstUse) {
  Write("pack", "Sounds/click.wav", Wav(0.5));
  Write("pack", "Sounds/voices/line.wav", Wav(9.9));
  Write("pack", "Sounds/music.wav", Wav(12));
  Write("pack", "Sounds/wind.ogg", Ogg(60));
  Write("pack", "Sounds/short-loop.wav", Wav(20));
  Write("override", "Sounds/short-loop.wav", Wav(3));  // the file that would load decides: this one
  Write("pack", "Sounds/drop-in.wav", Wav(1));
  Write("override", "Sounds/drop-in.wav", Wav(30));
  EXPECT_EQ(Resources::LoadAllAudioClips("Sounds", 10.0), 3);
  // The long Ogg streams, so it is loaded whatever the limit; this stand-in has no setup headers and warns.
  ASSERT_EQ(_Warnings.size(), 1u);
  EXPECT_NE(_Warnings[0].find("wind.ogg"), std::string::npos) << _Warnings[0];

  for (const char* path : {"Sounds/click", "Sounds/voices/line", "Sounds/short-loop"})
    EXPECT_TRUE(Cached(path)) << path;
  for (const char* path : {"Sounds/music", "Sounds/drop-in"}) EXPECT_FALSE(Cached(path)) << path;
}

TEST_F(PreloadLengthTest, UnknownLengthsLoadAndNoLimitLoadsEverything) {
  Write("pack", "Sounds/music.wav", Wav(12));
  Write("pack", "Sounds/broken.wav", Bytes{'R', 'I', 'F', 'F', 0, 0});
  Write("pack", "Sounds/short.ogg", Ogg(2));
  EXPECT_EQ(Resources::LoadAllAudioClips("Sounds", 10.0), 0);
  EXPECT_EQ(_Warnings.size(), 2u) << "a header that tells nothing, and the short Ogg, are decoded and warn";
  Resources::ClearCache();
  EXPECT_EQ(Resources::LoadAllAudioClips("Sounds"), 1);
  EXPECT_TRUE(Cached("Sounds/music"));
}

// Read ahead on a worker, the folder loads the same clips, skips the same ones and warns the same, at the load.
TEST_F(PreloadLengthTest, ReadingAheadLoadsWhatTheLoadItselfWould) {
  Write("pack", "Sounds/click.wav", Wav(0.5));
  Write("pack", "Sounds/music.wav", Wav(12));
  Write("pack", "Sounds/wind.ogg", Ogg(60));
  Write("pack", "Sounds/drop-in.wav", Wav(1));
  Write("override", "Sounds/drop-in.wav", Wav(30));
  Resources::LoadAllAudioClipsAhead("Sounds", 10.0);
  EXPECT_EQ(Resources::LoadAllAudioClips("Sounds", 10.0), 1);
  ASSERT_EQ(_Warnings.size(), 1u);
  EXPECT_NE(_Warnings[0].find("wind.ogg"), std::string::npos) << _Warnings[0];
  const std::shared_ptr<const AudioClip> click = Resources::LoadAudioClip("Sounds/click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->frames(), 500);
  for (const char* path : {"Sounds/music", "Sounds/drop-in"}) EXPECT_FALSE(Cached(path)) << path;
}

// The worker writes no log line: a refused name is said once, by the frame thread's own load.
TEST_F(PreloadLengthTest, ReadingAheadLeavesEveryWarningToTheFrameThread) {
  Write("pack", "Sounds/click.wav", Wav(0.5));
  Write("override", "Sounds/back\\slash.wav", Wav(0.5));
  std::vector<std::thread::id> from;
  Log::SetListener([&](LogLevel, std::string_view) { from.push_back(std::this_thread::get_id()); });
  Resources::LoadAllAudioClipsAhead("Sounds", 10.0);
  ASSERT_NE(Resources::LoadAudioClip("Sounds/click"), nullptr);  // waits for the worker
  Resources::LoadAllAudioClips("Sounds", 10.0);
  Log::SetListener(nullptr);
  EXPECT_EQ(from, std::vector<std::thread::id>{std::this_thread::get_id()});
}

// What was read ahead from one pack is not taken once the game looks in another.
TEST_F(PreloadLengthTest, ReadingAheadIsDroppedWhenTheFoldersChange) {
  Write("pack", "Sounds/click.wav", Wav(0.5));
  Write("other", "Sounds/click.wav", Wav(2));
  Resources::LoadAllAudioClipsAhead("Sounds", 10.0);
  Assets::SetPackFolder(_Dir / "other");
  EXPECT_EQ(Resources::LoadAllAudioClips("Sounds", 10.0), 1);
  const std::shared_ptr<const AudioClip> click = Resources::LoadAudioClip("Sounds/click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->frames(), 2000);
}

}  // namespace
}  // namespace pebble
