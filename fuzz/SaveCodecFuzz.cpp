// The save file decoder: any bytes, no crash, no undefined behaviour, and whatever it accepts it writes back alike.
#include <algorithm>
#include <cstdlib>
#include <span>

#include "fuzz/FuzzTarget.h"
#include "platform/core/Crc32.h"
#include "progress/SaveCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(pData), pSize);
  const std::optional<pebble::SaveDataInfo> record = pebble::SaveCodec::Decode(bytes, nullptr);
  // The decoder is strict, so one record has one encoding: anything else it accepted would be a second reading.
  if (record) {
    const std::vector<std::byte> again = pebble::SaveCodec::Encode(*record);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    const size_t compared = pSize >= 4 ? pSize - 4 : pSize;  // the checksum is not checked in this build
#else
    const size_t compared = pSize;
#endif
    if (again.size() != pSize || !std::equal(again.begin(), again.begin() + static_cast<long>(compared), bytes.begin()))
      std::abort();
  }
  return 0;
}

namespace pebble::fuzz {

std::vector<Input> Seeds() {
  std::vector<SaveDataInfo> records(3);
  records[1].I_Clocks = 2;
  records[1].VolumeBackground = 50;
  records[1].CompletedIndexes = {3, 0, 5};
  records[2].HighScore = -1;
  records[2].CompletedIndexes.assign(40, 7);
  records[2].Hash = {{"", 0}, {"a", -1}, {"zeta", 2147483647}};
  std::vector<Input> seeds;
  for (const SaveDataInfo& r : records) {
    const std::vector<std::byte> bytes = SaveCodec::Encode(r);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    seeds.emplace_back(p, p + bytes.size());
  }
  return seeds;
}

void Reseal(Input& pInput) {
  if (pInput.size() < 4) return;
  const auto* body = reinterpret_cast<const std::byte*>(pInput.data());
  const uint32_t crc = Crc32(std::span(body, pInput.size() - 4));
  for (int i = 0; i < 4; ++i) pInput[pInput.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

}  // namespace pebble::fuzz
