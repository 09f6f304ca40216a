// The trace sink: game events as JSON Lines, one event a line, each with the frame and the scene clock.
//
// Reporting is cheap when no trace is open: check Trace::Enabled() before building an event.
//   if (Trace::Enabled()) Trace::Event("sound").Str("name", n).Num("pitch", p).Emit();
//
// Safe from any thread: one lock serialises the lines, so two threads never tear one. But events are reported from
// the frame thread: each is stamped with the frame being run, so one emitted by a worker (or the mixer's device
// thread) would land at whatever frame its timing gives, and a seeded run would not repeat. Workers hand what they
// found back to the frame thread (a queue job's completion) and it reports there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pebble {

namespace Trace {

bool Open(const std::string& pPath);  // false (and an error line) when the file cannot be written
// Flushes and closes the file; false when any write to it failed (a full disk): then WriteError() says why.
// Writing stops at the first failure, so a trace is never silently cut short.
bool Close();
const std::string& WriteError();
bool Enabled();

// Tests capture events here instead of (or beside) a file; each call receives one JSON line.
using Listener = std::function<void(std::string_view)>;
void SetListener(Listener pListener);

// The engine stamps every event with these.
void SetClock(uint64_t pFrame, double pSceneTime);

class Builder {
 public:
  explicit Builder(std::string_view pEvent);
  Builder& Str(std::string_view pKey, std::string_view pValue);
  Builder& Num(std::string_view pKey, double pValue);
  Builder& Int(std::string_view pKey, int64_t pValue);
  Builder& Bool(std::string_view pKey, bool pValue);
  Builder& Json(std::string_view pKey, std::string_view pRawJson);  // caller guarantees valid JSON
  void Emit();

 private:
  std::string _Line;
};

inline Builder Event(std::string_view pEvent) { return Builder(pEvent); }

// JSON string escaping (bytes that are not UTF-8 become U+FFFD), shared with callers that build raw arrays.
void AppendQuoted(std::string& pOut, std::string_view pText);
std::string FormatNumber(double pValue);

}  // namespace Trace

}  // namespace pebble
