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

const char* NotRegular(unsigned pMode) {
  return S_ISDIR(pMode)    ? "it is a folder, not a file"
         : S_ISFIFO(pMode) ? "it is a pipe, not a regular file"
         : S_ISSOCK(pMode) ? "it is a socket, not a regular file"
                           : "it is a device, not a regular file";
}

bool WriteFileAtomically(const std::filesystem::path& pPath, std::span<const std::byte> pBytes, std::string* pError,
                         std::string* pWarning) {
  std::filesystem::path folder = pPath.parent_path();
  if (folder.empty()) folder = ".";
  // Same folder as the target, so the rename never crosses file systems; pid and counter keep
  // concurrent writers (two threads, two processes) from sharing a temporary file.
  std::filesystem::path temp = folder / ("." + pPath.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(g_TempCounter.fetch_add(1)));

  // The messages name the target, not the temporary file, so the same fault reads the same at every save.
  int fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(pError, "Cannot create a temporary file in", folder, errno);
    return false;
  }

  auto fail = [&](const std::string& pWhat, int pErrno) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    SetError(pError, pWhat, pPath, pErrno);
    return false;
  };

  if (int err = WriteAll(fd, pBytes); err != 0) return fail("Cannot write the new", err);
  if (FsyncRetrying(fd) < 0) return fail("Cannot flush the new", errno);
  // close() can report a deferred write error (NFS, quota); never retry it on EINTR, the fd is gone.
  int closed = ::close(fd);
  fd = -1;
  if (closed < 0 && errno != EINTR) return fail("Cannot close the new", errno);

  if (::rename(temp.c_str(), pPath.c_str()) < 0) {
    int err = errno;
    ::unlink(temp.c_str());
    SetError(pError, "Cannot move the new file into place as", pPath, err);
    return false;
  }

  // The new content is in place now; flushing the folder only makes the rename itself durable.
  // Failing here is not a failed write (the old file is already gone), so it is a warning only.
  int dirFd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || FsyncRetrying(dirFd) < 0) {
    // Some file systems refuse fsync on a folder with EINVAL; nothing to report there.
    if (errno != EINVAL) {
      const std::string warning = "Cannot flush the folder " + folder.string() + ": " + std::strerror(errno);
      if (pWarning) {
        *pWarning = warning;
      } else {
        Log::Warning(warning);
      }
    }
  }
  if (dirFd >= 0) ::close(dirFd);
  return true;
}

bool WriteWholeFile(const std::filesystem::path& pPath, std::span<const std::byte> pBytes, std::string* pError) {
  std::string why;
  const int fd = OpenOutputFile(pPath, &why);
  if (fd < 0) {
    if (pError) *pError = "Cannot create " + pPath.string() + ": " + why;
    return false;
  }
  if (int err = WriteAll(fd, pBytes); err != 0) {
    ::close(fd);
    SetError(pError, "Cannot write", pPath, err);
    return false;
  }
  if (::close(fd) < 0 && errno != EINTR) {
    SetError(pError, "Cannot write", pPath, errno);
    return false;
  }
  return true;
}

int OpenOutputFile(const std::filesystem::path& pPath, std::string* pWhy) {
  // Not truncated at the open: a FIFO or a device in its place is refused untouched. O_NONBLOCK makes the open of a
  // FIFO return at once (ENXIO without a reader) instead of waiting for a reader that may never come.
  int fd = OpenRetrying(pPath.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  struct stat st {};
  if (fd < 0) {
    const int err = errno;
    if (pWhy) *pWhy = err == ENXIO && ::stat(pPath.c_str(), &st) == 0 ? NotRegular(st.st_mode) : std::strerror(err);
    return -1;
  }
  const auto fail = [&](const std::string& pReason) {
    ::close(fd);
    if (pWhy) *pWhy = pReason;
    return -1;
  };
  if (::fstat(fd, &st) < 0) return fail(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(NotRegular(st.st_mode));
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) < 0 || ::ftruncate(fd, 0) < 0)
    return fail(std::strerror(errno));
  return fd;
}

int OpenRegularFile(const std::filesystem::path& pPath, uint64_t pMaxBytes, struct stat* pStat, std::string* pWhy) {
  const int fd = OpenRetrying(pPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const auto fail = [&](const std::string& pReason) {
    if (fd >= 0) ::close(fd);
    if (pWhy) *pWhy = pReason;
    return -1;
  };
  if (fd < 0) return fail(std::strerror(errno));
  if (::fstat(fd, pStat) < 0) return fail(std::strerror(errno));
  const mode_t mode = pStat->st_mode;
  if (!S_ISREG(mode)) return fail(NotRegular(mode));
  if (static_cast<uint64_t>(pStat->st_size) > pMaxBytes) {
    return fail("it is larger than the limit of " + std::to_string(pMaxBytes) + " bytes");
  }
  return fd;
}

std::optional<std::vector<std::byte>> ReadWholeFile(const std::filesystem::path& pPath, std::string* pError,
                                                    size_t pMaxBytes) {
  struct stat st {};
  std::string why;
  const int fd = OpenRegularFile(pPath, pMaxBytes, &st, &why);
  if (fd < 0) {
    if (pError) *pError = "Cannot read " + pPath.string() + ": " + why;
    return std::nullopt;
  }
  auto fail = [&](const std::string& pWhy) {
    ::close(fd);
    if (pError) *pError = "Cannot read " + pPath.string() + ": " + pWhy;
    return std::nullopt;
  };
  std::vector<std::byte> bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  // Read to the end rather than trusting the size (the file may grow), but never past the limit.
  std::byte chunk[16384];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > pMaxBytes) {
      return fail("it is larger than the limit of " + std::to_string(pMaxBytes) + " bytes");
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

}  // namespace pebble
