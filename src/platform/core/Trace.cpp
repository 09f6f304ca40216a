/*
 * Builds each event as one JSON object in a Builder and hands the finished line to the listener
 * and the file. The constructor opens the object with the current frame and time, the chained
 * calls append fields, and Emit closes and delivers it. One shared Sink holds the outputs, the
 * clock and the first write error, guarded by its mutex except for the enabled flag.
 */
#include "platform/core/Trace.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/core/Printable.h"
#include "platform/storage/AtomicFile.h"

namespace pebble::Trace {

namespace {
struct Sink {
  // Recursive: a listener may report an event of its own.
  std::recursive_mutex mutex;
  std::atomic<bool> enabled{false};  // a file or a listener, read without the lock by every Enabled()
  std::FILE* file = nullptr;
  std::string path;
  std::string error;  // the first failed write; nothing more is written after it
  Listener listener;
  uint64_t frame = 0;
  double time = 0.0;
};
Sink& TheSink() {
  static Sink s;
  return s;
}

// Keeps the first reason only; later failures are usually its consequences. Call with the lock
// held.
void Fail(Sink& pSink, int pErrno) {
  if (pSink.error.empty()) pSink.error = "Cannot write the trace file " + pSink.path + ": " + std::strerror(pErrno);
}

// Must follow each change to file or listener, under the lock, or Enabled() would answer for the
// old state.
void UpdateEnabled(Sink& pSink) { pSink.enabled = pSink.file || pSink.listener; }
}  // namespace

bool Open(const std::string& pPath) {
  Close();
  Sink& s = TheSink();
  std::lock_guard lock(s.mutex);
  s.error.clear();
  s.path = pPath;
  // Only a regular file, opened without blocking: a FIFO left at the name would hold the run at its start for ever.
  std::string why;
  const int fd = OpenOutputFile(pPath, &why);
  if (fd >= 0 && !(s.file = ::fdopen(fd, "w"))) {
    why = std::strerror(errno);
    ::close(fd);
  }
  if (!s.file) {
    s.error = "Cannot write the trace file " + pPath + ": " + why;  // the run says it once, when it ends
    return false;
  }
  UpdateEnabled(s);
  return true;
}

bool Close() {
  Sink& s = TheSink();
  std::lock_guard lock(s.mutex);
  // With no file open, this still returns false after a failed Open, whose error is kept until the
  // next Open.
  if (!s.file) return s.error.empty();
  if (s.error.empty() && std::fflush(s.file) != 0) Fail(s, errno);
  // The file is closed even after a failed write, to release it; Fail then leaves the earlier
  // reason in place.
  if (std::fclose(s.file) != 0) Fail(s, errno);
  s.file = nullptr;
  UpdateEnabled(s);
  return s.error.empty();
}

const std::string& WriteError() {
  Sink& s = TheSink();
  std::lock_guard lock(s.mutex);
  return s.error;
}

// Relaxed order is enough because the flag only saves work: Emit looks at the file and the
// listener again under the lock.
bool Enabled() { return TheSink().enabled.load(std::memory_order_relaxed); }

void SetListener(Listener pListener) {
  Sink& s = TheSink();
  std::lock_guard lock(s.mutex);
  s.listener = std::move(pListener);
  UpdateEnabled(s);
}

void SetClock(uint64_t pFrame, double pSceneTime) {
  Sink& s = TheSink();
  std::lock_guard lock(s.mutex);
  s.frame = pFrame;
  s.time = pSceneTime;
}

void AppendQuoted(std::string& pOut, std::string_view pText) {
  pOut += '"';
  for (size_t i = 0; i < pText.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(pText[i]);
    if (c >= 0x80) {
      // A path may hold bytes that are not UTF-8; each stray byte becomes U+FFFD so the line stays valid JSON.
      if (const size_t n = Utf8Length(pText, i)) {
        pOut.append(pText.substr(i, n));
        // The loop adds the last step itself: for the two bytes C3 A9, n is 2, so i moves by one
        // here and by one in the loop.
        i += n - 1;
      } else {
        pOut += "\\ufffd";
      }
      continue;
    }
    switch (c) {
      case '"':
        pOut += "\\\"";
        break;
      case '\\':
        pOut += "\\\\";
        break;
      case '\n':
        pOut += "\\n";
        break;
      case '\r':
        pOut += "\\r";
        break;
      case '\t':
        pOut += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          pOut += buf;
        } else {
          pOut += static_cast<char>(c);
        }
    }
  }
  pOut += '"';
}

std::string FormatNumber(double pValue) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(pValue)) return "null";
  char buf[32];
  // Nine significant digits bring any float back exactly, but round a longer double: 1234567.891
  // becomes 1234567.89.
  std::snprintf(buf, sizeof buf, "%.9g", pValue);
  return buf;
}

// The frame and time are read here, not in Emit, so a builder held across SetClock keeps the
// earlier stamp. The lock covers only the copy, not the building of the text.
Builder::Builder(std::string_view pEvent) {
  uint64_t frame;
  double time;
  {
    Sink& s = TheSink();
    std::lock_guard lock(s.mutex);
    frame = s.frame;
    time = s.time;
  }
  _Line.reserve(128);
  _Line += "{\"frame\":";
  _Line += std::to_string(frame);
  _Line += ",\"time\":";
  _Line += FormatNumber(time);
  _Line += ",\"event\":";
  AppendQuoted(_Line, pEvent);
}

Builder& Builder::Str(std::string_view pKey, std::string_view pValue) {
  _Line += ',';
  AppendQuoted(_Line, pKey);
  _Line += ':';
  AppendQuoted(_Line, pValue);
  return *this;
}

Builder& Builder::Num(std::string_view pKey, double pValue) { return Json(pKey, FormatNumber(pValue)); }

// Bypasses FormatNumber to keep every digit: 1234567891 stays whole, where nine significant digits
// would lose the last one.
Builder& Builder::Int(std::string_view pKey, int64_t pValue) { return Json(pKey, std::to_string(pValue)); }

Builder& Builder::Bool(std::string_view pKey, bool pValue) { return Json(pKey, pValue ? "true" : "false"); }

Builder& Builder::Json(std::string_view pKey, std::string_view pRawJson) {
  _Line += ',';
  AppendQuoted(_Line, pKey);
  _Line += ':';
  _Line += pRawJson;
  return *this;
}

// Call once per builder: each call appends another closing brace to the same line.
void Builder::Emit() {
  _Line += '}';
  Sink& s = TheSink();
  std::lock_guard lock(s.mutex);
  // Runs under the lock and before the newline is added, and still gets lines after a file write
  // has failed.
  if (s.listener) s.listener(_Line);
  if (s.file && s.error.empty()) {
    _Line += '\n';
    // The stream is buffered, so a full disk may show only in a later write or when Close flushes.
    if (std::fwrite(_Line.data(), 1, _Line.size(), s.file) != _Line.size()) Fail(s, errno);
  }
}

}  // namespace pebble::Trace
