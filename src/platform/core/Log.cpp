#include "platform/core/Log.h"

#include <cstdio>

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
Listener& TheListener() {
  static Listener l;
  return l;
}
}  // namespace

void SetPrintLevel(LogLevel pLevel) { g_PrintLevel = pLevel; }
void SetListener(Listener pListener) { TheListener() = std::move(pListener); }

void Write(LogLevel pLevel, std::string_view pText) {
  if (pLevel >= g_PrintLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(pLevel), static_cast<int>(pText.size()), pText.data());
  }
  if (TheListener()) TheListener()(pLevel, pText);
  if (Trace::Enabled()) Trace::Event("log").Str("level", LogLevelName(pLevel)).Str("text", pText).Emit();
}

void Info(std::string_view pText) { Write(LogLevel::INFO, pText); }
void Warning(std::string_view pText) { Write(LogLevel::WARNING, pText); }
void Error(std::string_view pText) { Write(LogLevel::ERROR, pText); }
}  // namespace Log

}  // namespace pebble
