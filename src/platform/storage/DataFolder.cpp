#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace pebble::DataFolder {

namespace {
constexpr const char* APP_FOLDER = "pebbleton";

std::filesystem::path& TheOverride() {
  static std::filesystem::path p;
  return p;
}

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  // A service or a stripped-down environment may run without HOME; the password database still knows.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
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

std::filesystem::path Root() {
  if (!TheOverride().empty()) return TheOverride();
  // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / APP_FOLDER;
  std::filesystem::path home = HomeFolder();
  if (home.empty()) return {};
  return home / ".local" / "share" / APP_FOLDER;
}

bool Ensure() {
  std::filesystem::path root = Root();
  if (root.empty()) {
    Log::Error(
        "No data folder: neither XDG_DATA_HOME nor a home folder is known; "
        "progress and settings stay in memory");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  if (!ec && !std::filesystem::is_directory(root, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    Log::Error("Cannot use the data folder " + root.string() + ": " + ec.message() +
               "; progress and settings stay in memory");
    return false;
  }
  return true;
}

std::filesystem::path Path(const std::string& pFileName) { return Root() / pFileName; }

}  // namespace pebble::DataFolder
