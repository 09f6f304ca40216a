// Log lines at three levels; every line also reaches the trace sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pebble {

enum class LogLevel { INFO, WARNING, ERROR };

const char* LogLevelName(LogLevel pLevel);

namespace Log {
void Info(std::string_view pText);
void Warning(std::string_view pText);
void Error(std::string_view pText);
void Write(LogLevel pLevel, std::string_view pText);

// Lines below this level are not printed to stderr (they still reach the trace and the listener).
void SetPrintLevel(LogLevel pLevel);
// Tests listen here to see what was logged. One listener at a time; pass nullptr to remove.
using Listener = std::function<void(LogLevel, std::string_view)>;
void SetListener(Listener pListener);
}  // namespace Log

}  // namespace pebble
