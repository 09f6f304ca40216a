#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

namespace pebble {

namespace {
std::atomic<unsigned> g_TempCounter{0};

void SetError(std::string* pError, const std::string& pWhat, const std::filesystem::path& pPath, int pErrno) {
  if (pError) *pError = pWhat + " " + pPath.string() + ": " + std::strerror(pErrno);
}

int OpenRetrying(const char* pPath, int pFlags, mode_t pMode = 0) {
  int fd;
  do {
    fd = ::open(pPath, pFlags, pMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int FsyncRetrying(int pFd) {
  int r;
  do {
    r = ::fsync(pFd);
  } while (r < 0 && errno == EINTR);
  return r;
}

// Returns 0, or the errno of the failing write.
int WriteAll(int pFd, std::span<const std::byte> pBytes) {
  const std::byte* p = pBytes.data();
  size_t left = pBytes.size();
  while (left > 0) {
    ssize_t n = ::write(pFd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // no progress and no error: give up rather than spin
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}
}  // namespace

bool WriteFileAtomically(const std::filesystem::path& pPath, std::span<const std::byte> pBytes, std::string* pError) {
  std::filesystem::path folder = pPath.parent_path();
  if (folder.empty()) folder = ".";
  // Same folder as the target, so the rename never crosses file systems; pid and counter keep
  // concurrent writers (two threads, two processes) from sharing a temporary file.
  std::filesystem::path temp = folder / ("." + pPath.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(g_TempCounter.fetch_add(1)));

  int fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(pError, "Cannot create the temporary file", temp, errno);
    return false;
  }

  auto fail = [&](const std::string& pWhat, int pErrno) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    SetError(pError, pWhat, temp, pErrno);
    return false;
  };

  if (int err = WriteAll(fd, pBytes); err != 0) return fail("Cannot write", err);
  if (FsyncRetrying(fd) < 0) return fail("Cannot flush", errno);
  // close() can report a deferred write error (NFS, quota); never retry it on EINTR, the fd is gone.
  int closed = ::close(fd);
  fd = -1;
  if (closed < 0 && errno != EINTR) return fail("Cannot close", errno);

  if (::rename(temp.c_str(), pPath.c_str()) < 0) {
    int err = errno;
    ::unlink(temp.c_str());
    if (pError) *pError = "Cannot rename " + temp.string() + " to " + pPath.string() + ": " + std::strerror(err);
    return false;
  }

  // The new content is in place now; flushing the folder only makes the rename itself durable.
  // Failing here is not a failed write (the old file is already gone), so it is a warning only.
  int dirFd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || FsyncRetrying(dirFd) < 0) {
    // Some file systems refuse fsync on a folder with EINVAL; nothing to report there.
    if (errno != EINVAL) Log::Warning("Cannot flush the folder " + folder.string() + ": " + std::strerror(errno));
  }
  if (dirFd >= 0) ::close(dirFd);
  return true;
}

std::optional<std::vector<std::byte>> ReadWholeFile(const std::filesystem::path& pPath, std::string* pError) {
  int fd = OpenRetrying(pPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(pError, "Cannot open", pPath, errno);
    return std::nullopt;
  }
  std::vector<std::byte> bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));

  // Read to the end rather than trusting the size: the file may grow, or be a pipe.
  std::byte chunk[16384];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      SetError(pError, "Cannot read", pPath, err);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

}  // namespace pebble
