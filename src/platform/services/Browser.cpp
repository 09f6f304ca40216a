#include "platform/services/Browser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/services/Application.h"

#ifdef __EMSCRIPTEN__
// The page opens it in a new tab, within the touch that asked (platform/backend/web/library_pebble.js).
extern "C" void pebble_web_open_url(const char* pAddress);
#endif

namespace pebble::Browser {

namespace {

bool& Warned() {
  static bool warned = false;
  return warned;
}

std::function<void(const std::string&)>& TestOpener() {
  static std::function<void(const std::string&)> opener;
  return opener;
}

// The opener's full path from PATH, or empty.
std::string FindOpener() {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string_view rest(path);
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) continue;  // an empty entry would mean the working folder: never run a program from there
    std::string candidate = std::string(dir) + "/xdg-open";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

void OpenURL(Engine& pEngine, const std::string& pAddress) {
  Log::Info("Opening " + pAddress);
  if (Trace::Enabled()) Trace::Event("url").Str("address", pAddress).Emit();
  if (TestOpener()) {
    TestOpener()(pAddress);
    return;
  }
#ifdef __EMSCRIPTEN__
  pebble_web_open_url(pAddress.c_str());
  return;
#endif
  const std::string opener = FindOpener();
  if (opener.empty()) {
    if (!Warned()) Log::Warning("No xdg-open on PATH: web addresses cannot be opened");
    Warned() = true;
    return;
  }
  if (Application::PlatformName(pEngine) == "headless") return;
  // The opener returns when the browser has the address, or much later: rather than a thread waiting on each, the
  // ones that have ended are reaped at the next open (a few ended openers wait as zombies until then, or the exit).
  static std::vector<pid_t> openers;
  std::erase_if(openers, [](pid_t pPid) {
    int status = 0;
    return ::waitpid(pPid, &status, WNOHANG) != 0;  // ended (reaped now), or not ours to wait for
  });
  const pid_t pid = StartOpener(opener, pAddress);
  if (pid > 0) openers.push_back(pid);
}

pid_t StartOpener(const std::string& pProgram, const std::string& pAddress) {
  // argv wants writable char pointers, so both strings are copied into locals that live until the
  // spawn returns.
  std::string program = pProgram;
  std::string address = pAddress;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  // Does not search PATH, so the program must come as a path. The error is the return value, not
  // errno, hence strerror(rc).
  const int rc = ::posix_spawn(&pid, pProgram.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Warning(pProgram + " could not be started: " + std::strerror(rc));
    return -1;
  }
  return pid;
}

std::string EscapeURL(std::string_view pText) {
  static constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // The worst case is three characters for every byte, so the string never grows in the loop.
  out.reserve(pText.size() * 3);
  for (const char ch : pText) {
    // A plain char may be negative, which would break the range test and the index into kHex. As
    // unsigned, byte 0xC3 gives c and 3, so "é" becomes %c3%a9.
    const auto b = static_cast<unsigned char>(ch);
    if (b == ' ') {
      out += '+';
    } else if (b < 32 || b > 126 || kReserved.find(ch) != std::string_view::npos) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

void SetOpenerForTests(std::function<void(const std::string&)> pOpener) { TestOpener() = std::move(pOpener); }
void ForgetWarningForTests() { Warned() = false; }

}  // namespace pebble::Browser
