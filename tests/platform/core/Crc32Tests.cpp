#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/Crc32.h"

namespace pebble {
namespace {

// Save files and PNGs written elsewhere must keep checking: the standard value, at every length and alignment.
TEST(Crc32, MatchesTheStandardAtEveryLengthAndChains) {
  const char* text = "123456789";
  EXPECT_EQ(Crc32(std::as_bytes(std::span(text, std::strlen(text)))), 0xCBF43926u);
  std::vector<std::byte> bytes(100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::byte>(i * 131 + 7);
  for (size_t length = 0; length <= 40; ++length) {
    for (size_t start = 0; start < 8; ++start) {
      const std::span<const std::byte> piece(bytes.data() + start, length);
      uint32_t slow = 0xFFFFFFFFu;  // one bit at a time, the definition
      for (std::byte b : piece) {
        slow ^= static_cast<uint32_t>(b);
        for (int k = 0; k < 8; ++k) slow = (slow & 1) ? 0xEDB88320u ^ (slow >> 1) : slow >> 1;
      }
      EXPECT_EQ(Crc32(piece), slow ^ 0xFFFFFFFFu) << length << " from " << start;
      EXPECT_EQ(Crc32(piece.subspan(length / 3), Crc32(piece.first(length / 3))), Crc32(piece));
    }
  }
}

}  // namespace
}  // namespace pebble
