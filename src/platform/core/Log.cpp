/*
 * Sends each message to stderr, the log file, a listener and the trace, in that order. The print
 * level filters stderr only; the others get every message once they are set up. Info, Warning and
 * Error all end in Write, which works without a file or listener.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/core/Trace.h"

namespace pebble {

const char* LogLevelName(LogLevel pLevel) {
  switch (pLevel) {
    case LogLevel::INFO:
      return "info";
    case LogLevel::WARNING:
      return "warning";
    case LogLevel::ERROR:
      return "error";
  }
  return "info";
}

namespace Log {
namespace {
LogLevel g_PrintLevel = LogLevel::INFO;
std::FILE* g_File = nullptr;
// Built on first use, so code running during static initialisation can already log.
Listener& TheListener() {
  static Listener l;
  return l;
}
}  // namespace

void SetPrintLevel(LogLevel pLevel) { g_PrintLevel = pLevel; }
void SetListener(Listener pListener) { TheListener() = std::move(pListener); }

bool OpenFile(const std::filesystem::path& pPath, std::string* pError) {
  // Closing first flushes the old file before it may be renamed, and leaves g_File null if opening
  // fails.
  CloseFile();
  std::error_code ec;
  std::filesystem::path previous = pPath;
  previous += ".1";
  if (std::filesystem::exists(pPath, ec))
    std::filesystem::rename(pPath, previous, ec);  // best effort: keep the last run
  // Mode "w" empties whatever is still at the path, so a failed rename costs the last run's log.
  g_File = std::fopen(pPath.c_str(), "we");
  if (!g_File) {
    if (pError) *pError = "cannot write the log file " + pPath.string() + ": " + std::strerror(errno);
    return false;
  }
  // Line-buffered, so what a killed run logged is in the file.
  std::setvbuf(g_File, nullptr, _IOLBF, 0);
  return true;
}

void CloseFile() {
  if (g_File) std::fclose(g_File);
  // The null makes a second close harmless and tells Write to skip the file.
  g_File = nullptr;
}

void Write(LogLevel pLevel, std::string_view pText) {
  // A string_view need not end in a null character, so the length goes to %.*s, which takes an
  // int.
  const int length = static_cast<int>(pText.size());
  if (pLevel >= g_PrintLevel) std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(pLevel), length, pText.data());
  if (g_File) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "";
    if (gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::fprintf(g_File, "%s [%s] %.*s\n", stamp, LogLevelName(pLevel), length, pText.data());
  }
  if (TheListener()) TheListener()(pLevel, pText);
  if (Trace::Enabled()) Trace::Event("log").Str("level", LogLevelName(pLevel)).Str("text", pText).Emit();
}

void Info(std::string_view pText) { Write(LogLevel::INFO, pText); }
void Warning(std::string_view pText) { Write(LogLevel::WARNING, pText); }
void Error(std::string_view pText) { Write(LogLevel::ERROR, pText); }
}  // namespace Log

}  // namespace pebble
