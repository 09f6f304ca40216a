#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace pebble::DataFolder {

namespace {
constexpr const char* APP_FOLDER = "pebbleton";

int g_LockFd = -1;
// What was locked, to tell later whether the folder's lock file is still that file. Set only by Lock and Unlock, on
// the frame thread before any save starts; CheckLock reads them from any thread.
std::filesystem::path g_LockPath;
dev_t g_LockDevice = 0;
ino_t g_LockInode = 0;
std::atomic<bool> g_LockLost{false};

// A function-local static is built on first use, so the override can be set even while other
// globals are still being constructed.
std::filesystem::path& TheOverride() {
  static std::filesystem::path p;
  return p;
}

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  // A service or a stripped-down environment may run without HOME; the password database still knows.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit, hence the fixed size. The strings in pw point
  // into buf, so the folder is copied into the returned path before buf goes away.
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir && *found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}
}  // namespace

void SetOverride(const std::filesystem::path& pPath) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(pPath, ec);
  TheOverride() = ec ? pPath : abs;
}

void ClearOverride() { TheOverride().clear(); }

// The override, else $pVariable/pebbleton, else ~/.local/pBelowHome/pebbleton.
static std::filesystem::path Resolve(const char* pVariable, const char* pBelowHome) {
  if (!TheOverride().empty()) return TheOverride();
  // A relative XDG_*_HOME is invalid by the XDG rules and must be ignored.
  const char* xdg = std::getenv(pVariable);
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / APP_FOLDER;
  std::filesystem::path home = HomeFolder();
  if (home.empty()) return {};
  return home / ".local" / pBelowHome / APP_FOLDER;
}

std::filesystem::path Root() { return Resolve("XDG_DATA_HOME", "share"); }

bool Ensure() {
  std::filesystem::path root = Root();
  if (root.empty()) {
    Log::Error(
        "No data folder: no override was given, XDG_DATA_HOME is not set and no home folder is known; "
        "progress and settings stay in memory");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  // is_directory writes ec too. The last test keeps an error it reports from being replaced by the
  // less exact not_a_directory.
  if (!ec && !std::filesystem::is_directory(root, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    Log::Error("Cannot use the data folder " + root.string() + ": " + ec.message() +
               "; progress and settings stay in memory");
    return false;
  }
  return true;
}

std::filesystem::path Path(const std::string& pFileName) { return Root() / pFileName; }

std::filesystem::path StateRoot() { return Resolve("XDG_STATE_HOME", "state"); }

LockResult Lock(std::string* pError) {
  if (g_LockFd >= 0) return LockResult::TAKEN;
  const std::filesystem::path file = Path(LOCK_FILE_NAME);
  // A lock on a file that was removed or replaced between our open and our flock guards nothing: another copy opens
  // the new file. Only a lock on the file still at the name counts; a few tries outlast a passing race.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only folder still locks through an existing file; flock needs no write access.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (pError) *pError = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
      return LockResult::UNAVAILABLE;
    }
    int r;
    do {
      r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
      const int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) return LockResult::HELD_ELSEWHERE;
      if (pError) *pError = "cannot lock " + file.string() + ": " + std::strerror(err);
      return LockResult::UNAVAILABLE;
    }
    struct stat locked {
    }, named{};
    if (::fstat(fd, &locked) != 0 || ::stat(file.c_str(), &named) != 0 || locked.st_dev != named.st_dev ||
        locked.st_ino != named.st_ino) {
      ::close(fd);
      continue;
    }
    g_LockFd = fd;
    g_LockPath = file;
    g_LockDevice = locked.st_dev;
    g_LockInode = locked.st_ino;
    g_LockLost = false;
    return LockResult::TAKEN;
  }
  if (pError) *pError = "the lock file " + file.string() + " was removed or replaced each time it was locked";
  return LockResult::UNAVAILABLE;
}

bool Locked() { return g_LockFd >= 0; }

LockState CheckLock() {
  if (g_LockFd < 0) return LockState::NONE;
  if (g_LockLost) return LockState::LOST;
  struct stat named {};
  // Removed (the file, or the whole folder) or replaced: another copy can lock the folder now, so this one must not
  // act as its owner again, even if the name comes back.
  if (::stat(g_LockPath.c_str(), &named) != 0 || named.st_dev != g_LockDevice || named.st_ino != g_LockInode) {
    g_LockLost = true;
    return LockState::LOST;
  }
  return LockState::HELD;
}

const std::filesystem::path& LockPath() { return g_LockPath; }

void Unlock() {
  if (g_LockFd >= 0) ::close(g_LockFd);
  g_LockFd = -1;
  g_LockPath.clear();
  g_LockLost = false;
}

}  // namespace pebble::DataFolder
