/*
 * Serves encoded bytes through one Read, whether they sit in a vector or behind an open
 * descriptor. The two factories choose which: a negative _Fd means memory, and the destructor
 * closes any other. _Size is set once by the factory and bounds each later read.
 */
#include "platform/audio/EncodedAudio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/storage/AtomicFile.h"

namespace pebble {

namespace {

// Files bigger than this are refused before reading: no clip the game needs comes close.
constexpr uint64_t kMaxFileBytes = uint64_t{512} << 20;

}  // namespace

std::shared_ptr<const EncodedAudio> EncodedAudio::InMemory(std::vector<uint8_t> pBytes) {
  // The constructor is private, which std::make_shared could not reach.
  std::shared_ptr<EncodedAudio> audio(new EncodedAudio());
  audio->_Bytes = std::move(pBytes);
  audio->_Size = audio->_Bytes.size();
  return audio;
}

std::shared_ptr<const EncodedAudio> EncodedAudio::OpenFile(const std::filesystem::path& pFile, std::string& pError) {
  std::shared_ptr<EncodedAudio> audio(new EncodedAudio());
  struct stat st {};
  std::string why;
  audio->_Fd = OpenRegularFile(pFile, kMaxFileBytes, &st, &why);
  if (audio->_Fd < 0) {
    pError = "cannot read: " + why;
    return nullptr;
  }
  audio->_Size = static_cast<size_t>(st.st_size);
  audio->_ChangeSeconds = st.st_mtim.tv_sec;
  audio->_ChangeNanoseconds = st.st_mtim.tv_nsec;
  return audio;
}

bool EncodedAudio::ReadAll(std::vector<uint8_t>& pBytes, std::string& pError) const {
  pBytes.resize(_Size);
  if (Read(0, pBytes.data(), pBytes.size()) == pBytes.size()) return true;
  pBytes.clear();
  pError = "cannot read";
  return false;
}

EncodedAudio::~EncodedAudio() {
  if (_Fd >= 0) close(_Fd);
}

size_t EncodedAudio::Read(size_t pAt, void* pOut, size_t pCount) const {
  if (pAt >= _Size || pCount == 0) return 0;
  // Cannot underflow after the check above. With 100 bytes, 20 asked for at 90 become 10.
  pCount = std::min(pCount, _Size - pAt);
  if (_Fd < 0) {
    std::memcpy(pOut, _Bytes.data() + pAt, pCount);
    return pCount;
  }
  size_t done = 0;
  while (done < pCount) {
    // pread takes its own offset and leaves the descriptor's position alone, so concurrent readers
    // do not disturb each other. It may return less than asked, hence the loop.
    const ssize_t got = pread(_Fd, static_cast<uint8_t*>(pOut) + done, pCount - done, static_cast<off_t>(pAt + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // an error, or the file was cut short since
    done += static_cast<size_t>(got);
  }
  return done;
}

bool EncodedAudio::Unchanged() const {
  if (_Fd < 0) return true;
  struct stat st {};
  // Nanoseconds count too, so a same-size rewrite within the same second can still show.
  return fstat(_Fd, &st) == 0 && static_cast<size_t>(st.st_size) == _Size && st.st_mtim.tv_sec == _ChangeSeconds &&
         st.st_mtim.tv_nsec == _ChangeNanoseconds;
}

}  // namespace pebble
