#include "platform/core/Crc32.h"

#include <array>

namespace pebble {

namespace {
// Eight tables, so the loop takes eight bytes a step ("slicing by 8"): the picture atlases are checked at every
// start, and a byte at a time cost about 6 ms for the two.
using Tables = std::array<std::array<uint32_t, 256>, 8>;
constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
  return t;
}
constexpr Tables CRC_TABLES = MakeTables();
}  // namespace

uint32_t Crc32(std::span<const std::byte> pBytes, uint32_t pPrevious) {
  uint32_t c = pPrevious ^ 0xFFFFFFFFu;
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(pBytes[i]); };
  size_t i = 0;
  for (; i + 8 <= pBytes.size(); i += 8) {
    const uint32_t lo = c ^ (byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24);
    const uint32_t hi = byte(i + 4) | byte(i + 5) << 8 | byte(i + 6) << 16 | byte(i + 7) << 24;
    c = CRC_TABLES[7][lo & 0xFFu] ^ CRC_TABLES[6][(lo >> 8) & 0xFFu] ^ CRC_TABLES[5][(lo >> 16) & 0xFFu] ^
        CRC_TABLES[4][lo >> 24] ^ CRC_TABLES[3][hi & 0xFFu] ^ CRC_TABLES[2][(hi >> 8) & 0xFFu] ^
        CRC_TABLES[1][(hi >> 16) & 0xFFu] ^ CRC_TABLES[0][hi >> 24];
  }
  for (; i < pBytes.size(); ++i) c = CRC_TABLES[0][(c ^ byte(i)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace pebble
