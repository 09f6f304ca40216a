// Log lines at three levels; every line also reaches the trace sink and, once opened, the log file.
#pragma once

#include <filesystem>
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

// Every line from now on also goes to pPath, stamped with the UTC time. The file already there (the previous run's)
// is kept as pPath.1. False, with the reason in *pError, when pPath cannot be written.
bool OpenFile(const std::filesystem::path& pPath, std::string* pError);
void CloseFile();
}  // namespace Log

}  // namespace pebble
