#include "platform/core/Crc32.h"

#include <zlib.h>

namespace pebble {

uint32_t Crc32(std::span<const std::byte> pBytes, uint32_t pPrevious) {
  if (pBytes.empty()) return pPrevious;  // zlib reads a null buffer as "give me the initial value"
  // zlib's own takes the bytes several at a time; the picture atlases are checked at every start.
  return static_cast<uint32_t>(
      crc32_z(pPrevious, reinterpret_cast<const Bytef*>(pBytes.data()), static_cast<z_size_t>(pBytes.size())));
}

}  // namespace pebble
