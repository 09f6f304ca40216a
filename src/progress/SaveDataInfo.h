// The player record kept in the save file: inventory counts, completed clovers, ambience volume.
//
// A plain value type; a new record is all zero and empty (SaveDataHandler::ClearSaveData writes the
// values a new player starts with). The members are listed in the order the save file stores them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pebble {

struct SaveDataInfo {
  int32_t HighScore = 0;
  int32_t I_Clocks = 0;
  int32_t I_Fertilizers = 0;
  int32_t I_Vitamins = 0;
  int32_t I_Storms = 0;
  int32_t PlayerXP = 0;
  std::vector<int32_t> CompletedIndexes;  // one flower-colour index per completed clover; its length is the level
  int32_t VolumeBackground = 0;           // ambience volume in percent
  std::map<std::string, int32_t> Hash;    // ordered, so the same record always encodes to the same bytes

  bool operator==(const SaveDataInfo&) const = default;
};

}  // namespace pebble
