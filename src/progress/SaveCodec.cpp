/*
 * Turns a player record into the save file's bytes and back. Encode sends the members through
 * Writer in a fixed order and closes with a checksum; Decode checks the magic and the checksum on
 * the whole buffer, then walks the rest with Reader in the same order. The two member sequences
 * must change together, because Reader compares each stored name and tag with the one it expects.
 * A failed read leaves its reason in the Reader, and Decode hands that to the caller.
 */
#include "progress/SaveCodec.h"

#include <array>
#include <cstring>

#include "platform/core/Crc32.h"

namespace pebble::SaveCodec {

namespace {
constexpr std::string_view RECORD_NAME = "SaveDataInfo";
// Encode writes this constant instead of counting its calls, so a tenth member needs it raised by
// hand, after which files that say 9 are refused.
constexpr uint16_t MEMBER_COUNT = 9;

// Takes the raw byte because it may come from a damaged file; a value outside the enum drops
// through the switch.
const char* TagName(uint8_t pTag) {
  switch (static_cast<TYPETAG>(pTag)) {
    case TYPETAG::INT32:
      return "int32";
    case TYPETAG::INT32_LIST:
      return "int32 list";
    case TYPETAG::STRING_INT32_TABLE:
      return "text-to-int32 table";
  }
  return "unknown type";
}

class Writer {
 public:
  // Appends to the caller's vector, which must outlive the writer.
  explicit Writer(std::vector<std::byte>& pOut) : _Out(pOut) {}
  void U8(uint8_t pValue) { _Out.push_back(static_cast<std::byte>(pValue)); }
  void U16(uint16_t pValue) {
    U8(static_cast<uint8_t>(pValue));
    U8(static_cast<uint8_t>(pValue >> 8));
  }
  // Shifting fixes the byte order whatever the machine's own is: 0x01020304 is written as 04 03 02
  // 01.
  void U32(uint32_t pValue) {
    for (int shift = 0; shift < 32; shift += 8) U8(static_cast<uint8_t>(pValue >> shift));
  }
  void I32(int32_t pValue) { U32(static_cast<uint32_t>(pValue)); }
  void Text(std::string_view pText) {
    U32(static_cast<uint32_t>(pText.size()));
    const auto* p = reinterpret_cast<const std::byte*>(pText.data());
    _Out.insert(_Out.end(), p, p + pText.size());
  }
  void Head(std::string_view pName, TYPETAG pTag) {
    Text(pName);
    U8(static_cast<uint8_t>(pTag));
  }
  void Int(std::string_view pName, int32_t pValue) {
    Head(pName, TYPETAG::INT32);
    I32(pValue);
  }
  void List(std::string_view pName, const std::vector<int32_t>& pList) {
    Head(pName, TYPETAG::INT32_LIST);
    U32(static_cast<uint32_t>(pList.size()));
    for (int32_t v : pList) I32(v);
  }
  void Table(std::string_view pName, const std::map<std::string, int32_t>& pTable) {
    Head(pName, TYPETAG::STRING_INT32_TABLE);
    U32(static_cast<uint32_t>(pTable.size()));
    // std::map iterates in ascending key order, which is the order Reader::Table insists on.
    for (const auto& [key, value] : pTable) {
      Text(key);
      I32(value);
    }
  }

 private:
  std::vector<std::byte>& _Out;
};

// Every read checks the bytes left first; the first failure sticks and names what was being read.
class Reader {
 public:
  explicit Reader(std::span<const std::byte> pBytes) : _Bytes(pBytes) {}

  // Returns false so that a check can record its reason and fail in one statement.
  bool Fail(std::string pWhy) {
    if (_Error.empty()) _Error = std::move(pWhy);
    return false;
  }
  const std::string& error() const { return _Error; }
  // _Pos advances only after a check against this value, so it never passes the end and the
  // subtraction cannot wrap.
  size_t left() const { return _Bytes.size() - _Pos; }

  bool U8(uint8_t& pOut, const char* pWhat) {
    if (left() < 1) return Fail(std::string("truncated in ") + pWhat);
    pOut = static_cast<uint8_t>(_Bytes[_Pos++]);
    return true;
  }
  bool U16(uint16_t& pOut, const char* pWhat) {
    if (left() < 2) return Fail(std::string("truncated in ") + pWhat);
    pOut = static_cast<uint16_t>(Byte(0) | Byte(1) << 8);
    _Pos += 2;
    return true;
  }
  bool U32(uint32_t& pOut, const char* pWhat) {
    if (left() < 4) return Fail(std::string("truncated in ") + pWhat);
    pOut = Byte(0) | Byte(1) << 8 | Byte(2) << 16 | Byte(3) << 24;
    _Pos += 4;
    return true;
  }
  bool I32(int32_t& pOut, const char* pWhat) {
    uint32_t u = 0;
    if (!U32(u, pWhat)) return false;
    // The conversion keeps the bit pattern, so FF FF FF FF reads back as -1.
    pOut = static_cast<int32_t>(u);
    return true;
  }
  bool Text(std::string& pOut, const char* pWhat) {
    uint32_t length = 0;
    if (!U32(length, pWhat)) return false;
    if (length > left()) {
      return Fail(std::string("length ") + std::to_string(length) + " of " + pWhat + " exceeds the " +
                  std::to_string(left()) + " bytes left");
    }
    // The length was compared with the bytes left first, so a corrupt one can neither read past
    // the end nor ask for a huge allocation.
    pOut.assign(reinterpret_cast<const char*>(_Bytes.data() + _Pos), length);
    _Pos += length;
    return true;
  }
  // Reads a member's name and tag and insists on the expected ones: the order is part of the format.
  bool Head(std::string_view pName, TYPETAG pTag) {
    std::string name;
    uint8_t tag = 0;
    if (!Text(name, "a member name") || !U8(tag, "a type tag")) return false;
    if (name != pName || tag != static_cast<uint8_t>(pTag)) {
      return Fail("expected member " + std::string(pName) + " (" + TagName(static_cast<uint8_t>(pTag)) + "), found " +
                  name + " (" + TagName(tag) + ")");
    }
    return true;
  }
  bool Int(std::string_view pName, int32_t& pOut) { return Head(pName, TYPETAG::INT32) && I32(pOut, "an int32"); }
  bool List(std::string_view pName, std::vector<int32_t>& pOut) {
    uint32_t count = 0;
    if (!Head(pName, TYPETAG::INT32_LIST) || !U32(count, "a list length")) return false;
    // Widened to 64 bits because a count of 0x40000000 times 4 would wrap to 0 in 32 bits and
    // pass. Testing before the resize also bounds the allocation by the file's size.
    if (uint64_t{count} * 4 > left()) {
      return Fail("list " + std::string(pName) + " claims " + std::to_string(count) + " entries, only " +
                  std::to_string(left()) + " bytes left");
    }
    pOut.resize(count);
    // The results can be ignored: the check above has shown that all entries are there.
    for (int32_t& v : pOut) I32(v, "a list entry");
    return true;
  }
  // pOut must come in empty, since the order check compares each key with the last one already in
  // it.
  bool Table(std::string_view pName, std::map<std::string, int32_t>& pOut) {
    uint32_t count = 0;
    if (!Head(pName, TYPETAG::STRING_INT32_TABLE) || !U32(count, "a table length")) return false;
    // Each pair takes at least 8 bytes (an empty key's length and the value).
    if (uint64_t{count} * 8 > left()) {
      return Fail("table " + std::string(pName) + " claims " + std::to_string(count) + " pairs, only " +
                  std::to_string(left()) + " bytes left");
    }
    std::string key;
    for (uint32_t i = 0; i < count; ++i) {
      int32_t value = 0;
      if (!Text(key, "a table key") || !I32(value, "a table value")) return false;
      // Ascending keys make the encoding canonical and rule out a repeated key silently dropping a value.
      if (!pOut.empty() && !(pOut.rbegin()->first < key))
        return Fail("table " + std::string(pName) + ": keys repeated or out of order");
      // The key is known to be the greatest so far, so the hint at the end is exact and no search
      // is needed.
      pOut.emplace_hint(pOut.end(), key, value);
    }
    return true;
  }

 private:
  // Unchecked: callers first make sure that pAt is within the bytes left. The unsigned 32-bit
  // result lets a top byte of 0x80 or more be shifted by 24 without touching a sign bit.
  uint32_t Byte(size_t pAt) const { return static_cast<uint32_t>(_Bytes[_Pos + pAt]); }

  std::span<const std::byte> _Bytes;
  size_t _Pos = 0;
  std::string _Error;
};
}  // namespace

// The qualifier is needed, as a plain Crc32 here would call this function again without end.
uint32_t Crc32(std::span<const std::byte> pBytes) { return pebble::Crc32(pBytes); }

std::vector<std::byte> Encode(const SaveDataInfo& pRecord) {
  std::vector<std::byte> out;
  // Only an estimate to spare reallocations; long keys simply make the vector grow.
  out.reserve(256 + pRecord.CompletedIndexes.size() * 4 + pRecord.Hash.size() * 24);
  Writer w(out);
  for (char c : MAGIC) w.U8(static_cast<uint8_t>(c));
  w.U16(VERSION);
  w.Text(RECORD_NAME);
  w.U16(MEMBER_COUNT);
  w.Int("HighScore", pRecord.HighScore);
  w.Int("I_Clocks", pRecord.I_Clocks);
  w.Int("I_Fertilizers", pRecord.I_Fertilizers);
  w.Int("I_Vitamins", pRecord.I_Vitamins);
  w.Int("I_Storms", pRecord.I_Storms);
  w.Int("PlayerXP", pRecord.PlayerXP);
  w.List("CompletedIndexes", pRecord.CompletedIndexes);
  w.Int("VolumeBackground", pRecord.VolumeBackground);
  w.Table("Hash", pRecord.Hash);
  // The checksum is computed before U32 appends anything, so it covers every earlier byte, magic
  // included, but not itself.
  w.U32(Crc32(out));
  return out;
}

std::optional<SaveDataInfo> Decode(std::span<const std::byte> pBytes, std::string* pError) {
  auto fail = [&](const std::string& pWhy) -> std::optional<SaveDataInfo> {
    if (pError) *pError = pWhy;
    return std::nullopt;
  };
  // The size is tested first so that memcmp never reads past a short buffer.
  if (pBytes.size() < sizeof MAGIC || std::memcmp(pBytes.data(), MAGIC, sizeof MAGIC) != 0) {
    return fail(pBytes.empty() ? "the file is empty" : "not a save file (wrong magic)");
  }
  // At least 8 bytes from here on, so both four-byte splits below are valid and the body still
  // holds the whole magic.
  if (pBytes.size() < sizeof MAGIC + 4) return fail("truncated before the checksum");
  // The checksum first: a damaged file gets one clear reason instead of whatever field the damage hit.
  std::span<const std::byte> body = pBytes.first(pBytes.size() - 4);
  Reader crcReader(pBytes.last(4));
  uint32_t stored = 0;
  crcReader.U32(stored, "the checksum");
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION  // a fuzzer cannot forge checksums: let it reach what they guard
  if (stored != Crc32(body)) return fail("checksum mismatch (damaged, truncated or extended file)");
#endif

  Reader r(body.subspan(sizeof MAGIC));
  uint16_t version = 0;
  if (!r.U16(version, "the format version")) return fail(r.error());
  // Tested before the fields that follow, whose layout another version might change.
  if (version != VERSION) return fail("unsupported format version " + std::to_string(version));
  std::string recordName;
  if (!r.Text(recordName, "the record name")) return fail(r.error());
  if (recordName != RECORD_NAME)
    return fail("the file holds a " + recordName + " record, not " + std::string(RECORD_NAME));
  uint16_t members = 0;
  if (!r.U16(members, "the member count")) return fail(r.error());
  if (members != MEMBER_COUNT)
    return fail(std::to_string(members) + " members, expected " + std::to_string(MEMBER_COUNT));

  SaveDataInfo record;
  // The chain stops at the first member that fails, and r.error() then names it. The order must be
  // that of Encode.
  bool ok = r.Int("HighScore", record.HighScore) && r.Int("I_Clocks", record.I_Clocks) &&
            r.Int("I_Fertilizers", record.I_Fertilizers) && r.Int("I_Vitamins", record.I_Vitamins) &&
            r.Int("I_Storms", record.I_Storms) && r.Int("PlayerXP", record.PlayerXP) &&
            r.List("CompletedIndexes", record.CompletedIndexes) && r.Int("VolumeBackground", record.VolumeBackground) &&
            r.Table("Hash", record.Hash);
  if (!ok) return fail(r.error());
  // The last member has to end exactly where the checksum begins.
  if (r.left() != 0) return fail(std::to_string(r.left()) + " trailing bytes after the last member");
  // The record is local until this point, so a failure never hands out a partly filled one.
  return record;
}

}  // namespace pebble::SaveCodec
