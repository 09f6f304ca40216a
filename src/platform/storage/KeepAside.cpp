#include "platform/storage/KeepAside.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace pebble {

namespace fs = std::filesystem;

namespace {
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  char text[32] = "unknown-time";
  if (gmtime_r(&now, &utc)) std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

bool Exists(const fs::path& pPath) {
  std::error_code ec;
  return fs::symlink_status(pPath, ec).type() != fs::file_type::not_found && !ec;
}

bool MoveAside(const fs::path& pPath, const fs::path& pCandidate, std::string* pWhy) {
  // link() never replaces a name, so kept copies never overwrite each other.
  if (::link(pPath.c_str(), pCandidate.c_str()) == 0) {
    ::unlink(pPath.c_str());
    return true;
  }
  const int error = errno;
  std::error_code ec;
  // Some file systems have no hard links; a rename after a look is the next best.
  if (error == EPERM && !Exists(pCandidate)) {
    fs::rename(pPath, pCandidate, ec);
    if (!ec) return true;
  }
  *pWhy = ec ? ec.message() : std::strerror(error);
  errno = error;
  return false;
}
}  // namespace

bool KeepAside(const fs::path& pPath, std::string* pKeptAs, std::initializer_list<const char*> pCompanions) {
  const std::string base = pPath.string() + ".unreadable-" + UtcStamp();
  for (int n = 1; n <= kMaxKeptCopies; ++n) {
    const fs::path candidate = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    // A companion left under this name by an earlier copy would be taken for the new one's.
    bool taken = false;
    for (const char* ending : pCompanions) taken = taken || Exists(candidate.string() + ending);
    if (taken) continue;
    std::string why;
    if (MoveAside(pPath, candidate, &why)) {
      for (const char* ending : pCompanions) {
        const fs::path companion = pPath.string() + ending;
        if (!Exists(companion)) continue;
        std::string ignored;
        if (!MoveAside(companion, candidate.string() + ending, &ignored)) ::unlink(companion.c_str());
      }
      *pKeptAs = candidate.string();
      return true;
    }
    if (errno == EEXIST) continue;
    *pKeptAs = "cannot keep it as " + candidate.string() + ": " + why;
    return false;
  }
  *pKeptAs = "the names for kept copies beside it are used up";
  return false;
}

}  // namespace pebble
