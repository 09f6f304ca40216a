// The byte encoding of the save file: self-describing, versioned, checksummed, read back strictly.
//
// Layout (integers little-endian; a text is a u32 byte length and the bytes):
//   "PBSV"  u16 version  text "SaveDataInfo"  u16 member count
//   per member, in declaration order: text name, u8 type tag, value
//     INT32: i32    INT32_LIST: u32 count, i32 each    STRING_INT32_TABLE: u32 count, (text key, i32) each,
//     keys strictly ascending
//   u32 CRC-32 (IEEE) of every byte before it
// Decode accepts exactly this: any other magic, version, record name, member name, order or type tag,
// a length beyond the bytes left, trailing bytes or a checksum mismatch makes the whole file unreadable.
//
// Format changes (every player's file on disk is one of these; golden records of each are in tests/data, written
// once and never regenerated, and SaveCodecTest decodes them all). A change to any byte of the layout is a new
// version: bump VERSION, add a line here and golden files there, and keep decoding the older versions.
//   1  the first release: the layout above, nine members.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "progress/SaveDataInfo.h"

namespace pebble::SaveCodec {

inline constexpr char MAGIC[4] = {'P', 'B', 'S', 'V'};
inline constexpr uint16_t VERSION = 1;

enum class TYPETAG : uint8_t { INT32 = 1, INT32_LIST = 2, STRING_INT32_TABLE = 3 };

std::vector<std::byte> Encode(const SaveDataInfo& pRecord);

// std::nullopt, with the reason in *pError when given, for anything but a well-formed file.
std::optional<SaveDataInfo> Decode(std::span<const std::byte> pBytes, std::string* pError);

uint32_t Crc32(std::span<const std::byte> pBytes);

}  // namespace pebble::SaveCodec
