#include "platform/core/Crc32.h"

#include <array>

namespace pebble {

namespace {
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> CRC_TABLE = MakeCrcTable();
}  // namespace

uint32_t Crc32(std::span<const std::byte> pBytes, uint32_t pPrevious) {
  uint32_t c = pPrevious ^ 0xFFFFFFFFu;
  for (std::byte b : pBytes) c = CRC_TABLE[(c ^ static_cast<uint32_t>(b)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace pebble
