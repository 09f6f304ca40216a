/*
 * Sends each line to stderr, the open file, one listener and the trace. Write and Quiet both end
 * in WriteLine and differ only in the test for printing to stderr. One recursive mutex covers the
 * print level, the file handle and the listener, and WriteLine holds it until the line has reached
 * its last destination.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>

#include "platform/core/Printable.h"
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
  // Reached only for a value outside the enum, so the caller still gets a printable name.
  return "info";
}

namespace Log {
namespace {
// Recursive: the listener may log.
std::recursive_mutex g_Mutex;
LogLevel g_PrintLevel = LogLevel::INFO;
std::FILE* g_File = nullptr;
Listener& TheListener() {
  static Listener l;
  return l;
}

void WriteLine(LogLevel pLevel, std::string_view pText, bool pQuiet) {
  std::lock_guard lock(g_Mutex);
  // A quiet line ignores its own level: with the print level at WARNING, a quiet ERROR stays off
  // the terminal while an ordinary ERROR is printed.
  const bool print = pQuiet ? g_PrintLevel == LogLevel::INFO : pLevel >= g_PrintLevel;
  if (print || g_File) {
    const std::string shown = Printable(pText);
    const int length = static_cast<int>(shown.size());
    if (print) std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(pLevel), length, shown.data());
    if (g_File) {
      std::time_t now = std::time(nullptr);
      std::tm utc{};
      char stamp[32] = "";
      if (gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
      std::fprintf(g_File, "%s [%s] %.*s\n", stamp, LogLevelName(pLevel), length, shown.data());
    }
  }
  if (TheListener()) TheListener()(pLevel, pText);
  if (Trace::Enabled()) Trace::Event("log").Str("level", LogLevelName(pLevel)).Str("text", pText).Emit();
}
}  // namespace

void SetPrintLevel(LogLevel pLevel) {
  std::lock_guard lock(g_Mutex);
  g_PrintLevel = pLevel;
}
void SetListener(Listener pListener) {
  std::lock_guard lock(g_Mutex);
  TheListener() = std::move(pListener);
}

bool OpenFile(const std::filesystem::path& pPath, std::string* pError) {
  std::lock_guard lock(g_Mutex);
  // Closing first flushes the earlier file before the rename can move it, and means a failed open
  // leaves no log file in use. CloseFile takes the lock again, which the recursive mutex permits.
  CloseFile();
  std::error_code ec;
  std::filesystem::path previous = pPath;
  previous += ".1";
  if (std::filesystem::exists(pPath, ec))
    std::filesystem::rename(pPath, previous, ec);  // best effort: keep the last run
  // The e asks for close-on-exec, so a program started from this process does not inherit the
  // file; w empties whatever a failed rename left at pPath.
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
  std::lock_guard lock(g_Mutex);
  if (g_File) std::fclose(g_File);
  g_File = nullptr;
}

void Write(LogLevel pLevel, std::string_view pText) { WriteLine(pLevel, pText, false); }
void Quiet(LogLevel pLevel, std::string_view pText) { WriteLine(pLevel, pText, true); }

void Info(std::string_view pText) { Write(LogLevel::INFO, pText); }
void Warning(std::string_view pText) { Write(LogLevel::WARNING, pText); }
void Error(std::string_view pText) { Write(LogLevel::ERROR, pText); }
}  // namespace Log

}  // namespace pebble
