// CRC-32 (IEEE 802.3, the one PNG and zip use): checksums of the save file and of picture chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pebble {

// pPrevious chains calls over pieces: Crc32(b, Crc32(a)) == Crc32(a followed by b).
uint32_t Crc32(std::span<const std::byte> pBytes, uint32_t pPrevious = 0);

}  // namespace pebble
