// The save format pinned by records of every version the decoder reads, kept in tests/data.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "progress/SaveCodec.h"

namespace pebble {
namespace {

std::vector<std::byte> ReadGolden(const std::string& pName) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "../data" / pName, std::ios::binary);
  const std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(chars.size());
  std::memcpy(bytes.data(), chars.data(), chars.size());
  return bytes;
}

SaveDataInfo NewPlayer() {
  SaveDataInfo r;
  r.I_Clocks = 2;
  r.I_Fertilizers = 2;
  r.I_Storms = 3;
  r.VolumeBackground = 50;
  return r;
}

// Values past one byte, past two, negative and at the limits, so a change of width, order or sign shows.
SaveDataInfo Played() {
  SaveDataInfo r;
  r.HighScore = 48213;
  r.I_Clocks = 7;
  r.I_Fertilizers = 300;
  r.I_Vitamins = 1;
  r.I_Storms = 65538;
  r.PlayerXP = -2147483647 - 1;
  r.CompletedIndexes = {3, 0, 5, 1, 258};
  r.VolumeBackground = 73;
  r.Hash = {{"", 0},
            {"BEST_STREAK", 212},
            {"Kl\xc3\xa9"
             "e",
             -1},
            {"quote\"d", 2147483647}};
  return r;
}

// Written once, by the codec of their version, and never again: a failure means a player's existing record no longer
// reads as it did. A new version adds its own files here and leaves the older ones.
TEST(SaveCodecTest, GoldenRecordOfEveryVersionDecodesToItsValuesAndTodaysEncodesToItsBytes) {
  const struct {
    const char* file;
    uint16_t version;
    SaveDataInfo record;
  } goldens[] = {
      {"savedata-v1-new-player.bytes", 1, NewPlayer()},
      {"savedata-v1-played.bytes", 1, Played()},
  };
  std::set<uint16_t> versions;
  for (const auto& g : goldens) {
    SCOPED_TRACE(g.file);
    const std::vector<std::byte> bytes = ReadGolden(g.file);
    ASSERT_GT(bytes.size(), 6u);
    EXPECT_EQ(static_cast<uint16_t>(std::to_integer<int>(bytes[4]) | std::to_integer<int>(bytes[5]) << 8), g.version);
    std::string error;
    const std::optional<SaveDataInfo> decoded = SaveCodec::Decode(bytes, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, g.record);
    if (g.version == SaveCodec::VERSION) {
      EXPECT_EQ(SaveCodec::Encode(g.record), bytes) << "the writer changed";
    }
    versions.insert(g.version);
  }
  for (uint16_t v = 1; v <= SaveCodec::VERSION; ++v)
    EXPECT_TRUE(versions.count(v)) << "no golden record of version " << v;
}

}  // namespace
}  // namespace pebble
