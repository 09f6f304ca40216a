/*
 * Builds each event as one JSON object in a string and delivers it to a listener, a file or both,
 * through a single process-wide sink. A Builder stamps its line with the frame and time last given
 * to SetClock, its adders append members, and Emit closes the object and sends it. The first file
 * error is kept in the sink until the next Open: it stops further file writes, while the listener
 * still gets every emitted line.
 */
#include "platform/core/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>


namespace pebble::Trace {

namespace {
struct Sink {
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

void Fail(Sink& pSink, int pErrno) {
  if (pSink.error.empty()) pSink.error = "Cannot write the trace file " + pSink.path + ": " + std::strerror(pErrno);
}
}  // namespace

bool Open(const std::string& pPath) {
  Close();
  Sink& s = TheSink();
  s.error.clear();
  s.path = pPath;
  // "w" empties an existing file; "e" keeps child processes from inheriting the descriptor.
  s.file = std::fopen(pPath.c_str(), "we");
  if (!s.file) {
    Fail(s, errno);  // the run says it once, when it ends
    return false;
  }
  return true;
}

bool Close() {
  Sink& s = TheSink();
  // With no file open, the result still reports the kept error, so a failed Open or a repeated
  // Close gives the same answer.
  if (!s.file) return s.error.empty();
  // After an earlier failure the flush is skipped, but fclose below still runs to release the
  // handle.
  if (s.error.empty() && std::fflush(s.file) != 0) Fail(s, errno);
  if (std::fclose(s.file) != 0) Fail(s, errno);
  s.file = nullptr;
  return s.error.empty();
}

const std::string& WriteError() { return TheSink().error; }

bool Enabled() { return TheSink().file || TheSink().listener; }

void SetListener(Listener pListener) { TheSink().listener = std::move(pListener); }

void SetClock(uint64_t pFrame, double pSceneTime) {
  TheSink().frame = pFrame;
  TheSink().time = pSceneTime;
}

namespace {
// The length of the well-formed UTF-8 sequence at pText[pAt], or 0: overlong forms, surrogates and code points past
// U+10FFFF are ill-formed too.
size_t Utf8Length(std::string_view pText, size_t pAt) {
  // Plain char may be signed, so the range tests below need the unsigned value.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(pText[i]); };
  const unsigned char c = byte(pAt);
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // These four bounds exclude overlong forms (E0, F0), surrogates (ED) and values past U+10FFFF
    // (F4). For example, ED A0 80 would be U+D800 and is refused because A0 is above 9F.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // The length test comes first, so a sequence cut off by the end of the text is refused without
  // reading past it.
  if (pAt + n > pText.size() || byte(pAt + 1) < lo || byte(pAt + 1) > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if ((byte(pAt + i) & 0xC0) != 0x80) return 0;
  return n;
}
}  // namespace

void AppendQuoted(std::string& pOut, std::string_view pText) {
  pOut += '"';
  for (size_t i = 0; i < pText.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(pText[i]);
    if (c >= 0x80) {
      // A path may hold bytes that are not UTF-8; each stray byte becomes U+FFFD so the line stays valid JSON.
      if (const size_t n = Utf8Length(pText, i)) {
        pOut.append(pText.substr(i, n));
        i += n - 1;
      } else {
        // Only this byte is consumed, and the next one is tested as a fresh start: E2 82 41 gives
        // two replacements and then "A".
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
  // JSON has no NaN or infinity.
  if (!std::isfinite(pValue)) return "null";
  char buf[32];
  // Nine significant digits are enough to restore any float exactly, though not every double.
  std::snprintf(buf, sizeof buf, "%.9g", pValue);
  return buf;
}

// The object stays open, without its closing brace, until Emit.
Builder::Builder(std::string_view pEvent) {
  _Line.reserve(128);
  _Line += "{\"frame\":";
  _Line += std::to_string(TheSink().frame);
  _Line += ",\"time\":";
  _Line += FormatNumber(TheSink().time);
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

Builder& Builder::Int(std::string_view pKey, int64_t pValue) { return Json(pKey, std::to_string(pValue)); }

Builder& Builder::Bool(std::string_view pKey, bool pValue) { return Json(pKey, pValue ? "true" : "false"); }

Builder& Builder::Json(std::string_view pKey, std::string_view pRawJson) {
  _Line += ',';
  AppendQuoted(_Line, pKey);
  _Line += ':';
  _Line += pRawJson;
  return *this;
}

void Builder::Emit() {
  _Line += '}';
  Sink& s = TheSink();
  // The listener gets the line without the newline that the file needs. Emit changes the line, so
  // call it once per Builder.
  if (s.listener) s.listener(_Line);
  if (s.file && s.error.empty()) {
    _Line += '\n';
    if (std::fwrite(_Line.data(), 1, _Line.size(), s.file) != _Line.size()) Fail(s, errno);
  }
}

}  // namespace pebble::Trace
