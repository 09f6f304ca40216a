/*
 * Works out where the player's files go, creates that folder on request and holds a one-process
 * lock inside it. Root() and StateRoot() share Resolve(), which reads the override and the
 * environment afresh on each call; the state kept between calls is the override and the lock's
 * descriptor. The folder has to exist before Lock() is called, since opening the lock file can
 * create the file but not its parents, so Ensure() comes first.
 */
#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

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
  // O_CLOEXEC keeps the descriptor out of programs this process starts; an inherited copy would
  // hold the lock after the game ends.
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
    // Saved first, because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return LockResult::HELD_ELSEWHERE;
    if (pError) *pError = "cannot lock " + file.string() + ": " + std::strerror(err);
    return LockResult::UNAVAILABLE;
  }
  g_LockFd = fd;
  return LockResult::TAKEN;
}

bool Locked() { return g_LockFd >= 0; }

void Unlock() {
  // Closing the descriptor is what releases the flock; the file itself stays in the folder.
  if (g_LockFd >= 0) ::close(g_LockFd);
  g_LockFd = -1;
}

}  // namespace pebble::DataFolder
