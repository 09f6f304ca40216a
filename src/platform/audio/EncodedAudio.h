// The encoded bytes behind a streamed clip: held in memory, or left in their file and read a piece at a time as
// voices play, so a long loop costs the process only what its decoders hold.
//
// Reads may come from any thread at once (each voice's decoder reads at its own place). A file is kept open from
// the moment its bytes passed the clip's checks; a file that was changed in place since then (another size or
// change time) reads as nothing, so its voices fall silent instead of decoding bytes nobody checked. A file
// replaced by a new one (renamed over it) goes on playing the checked one, which the open handle still names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pebble {

class EncodedAudio {
 public:
  static std::shared_ptr<const EncodedAudio> InMemory(std::vector<uint8_t> pBytes);
  // Opens pFile, which reads from the file from then on; nullptr and a reason in pError when it cannot be opened.
  // Its headers can be looked at (with Read) before it is read whole for the caller's checks (with ReadAll).
  static std::shared_ptr<const EncodedAudio> OpenFile(const std::filesystem::path& pFile, std::string& pError);
  // Every byte into pBytes; false and a reason in pError when they cannot all be read.
  bool ReadAll(std::vector<uint8_t>& pBytes, std::string& pError) const;
  ~EncodedAudio();
  EncodedAudio(const EncodedAudio&) = delete;
  EncodedAudio& operator=(const EncodedAudio&) = delete;

  size_t size() const { return _Size; }
  // Copies up to pCount bytes from offset pAt into pOut; returns how many: fewer only at the end, 0 after a read
  // error or a change of the file.
  size_t Read(size_t pAt, void* pOut, size_t pCount) const;
  // False once the file has changed in place since its bytes were checked (always true in memory).
  bool Unchanged() const;
  // What the process holds for these bytes: all of them in memory, none for a file.
  size_t memoryBytes() const { return _Bytes.size(); }
  bool inMemory() const { return _Fd < 0; }
  // The bytes themselves, for a clip held in memory (empty for a file).
  const std::vector<uint8_t>& bytes() const { return _Bytes; }

 private:
  EncodedAudio() = default;
  std::vector<uint8_t> _Bytes;
  int _Fd = -1;
  size_t _Size = 0;
  int64_t _ChangeSeconds = 0;
  int64_t _ChangeNanoseconds = 0;
};

}  // namespace pebble
