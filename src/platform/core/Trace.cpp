#include "platform/core/Trace.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "platform/core/Log.h"

namespace pebble::Trace {

namespace {
struct Sink {
  std::unique_ptr<std::ofstream> file;
  Listener listener;
  uint64_t frame = 0;
  double time = 0.0;
};
Sink& TheSink() {
  static Sink s;
  return s;
}
}  // namespace

bool Open(const std::string& pPath) {
  auto f = std::make_unique<std::ofstream>(pPath, std::ios::out | std::ios::trunc);
  if (!*f) {
    Log::Error("Cannot write the trace file " + pPath);
    return false;
  }
  TheSink().file = std::move(f);
  return true;
}

void Close() {
  if (TheSink().file) TheSink().file->flush();
  TheSink().file.reset();
}

bool Enabled() { return TheSink().file || TheSink().listener; }

void SetListener(Listener pListener) { TheSink().listener = std::move(pListener); }

void SetClock(uint64_t pFrame, double pSceneTime) {
  TheSink().frame = pFrame;
  TheSink().time = pSceneTime;
}

void AppendQuoted(std::string& pOut, std::string_view pText) {
  pOut += '"';
  for (unsigned char c : pText) {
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
  if (!std::isfinite(pValue)) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", pValue);
  return buf;
}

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
  if (s.file) *s.file << _Line << '\n';
  if (s.listener) s.listener(_Line);
}

}  // namespace pebble::Trace
