// Log lines at three levels; every line also reaches the trace sink and, once opened, the log file.
//
// The terminal and the file get each line through Printable (core/Printable.h), so outside text quoted in a line
// cannot drive the terminal. Safe from any thread: one lock serialises the lines, so two threads never tear one
// line or the listener's state. The game's workers still leave their lines to the frame thread (they hand the
// reason back to it), so a seeded run logs, and traces, the same lines at the same frames whatever their timing.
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
// A line kept at its level in the file, the trace and the listener, that a player must not read as a failure (the
// soundtrack's "PAUSE" at every pause): on the terminal only when every line is printed (--verbose).
void Quiet(LogLevel pLevel, std::string_view pText);
// Tests listen here to see what was logged (the raw text, unescaped). One listener at a time; pass nullptr to remove.
// It is called under the log's lock: it may log itself, but must not wait for another thread that logs.
using Listener = std::function<void(LogLevel, std::string_view)>;
void SetListener(Listener pListener);

// Every line from now on also goes to pPath, stamped with the UTC time. The file already there (the previous run's)
// is kept as pPath.1. False, with the reason in *pError, when pPath cannot be written.
bool OpenFile(const std::filesystem::path& pPath, std::string* pError);
void CloseFile();
}  // namespace Log

}  // namespace pebble
