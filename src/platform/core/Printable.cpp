/*
 * Walks text one UTF-8 sequence at a time and writes it out with unsafe parts escaped. Utf8Length
 * decides whether the bytes at a position form a valid sequence; Printable then escapes a stray
 * byte, handles ASCII by a switch, or decodes a longer sequence with CodePoint to see whether it
 * must be escaped.
 */
#include "platform/core/Printable.h"

#include <cstdint>
#include <cstdio>

namespace pebble {

// pAt must lie inside pText, since the first byte is read unchecked. The lead byte gives the
// length and narrows the second byte's range, which is enough to reject every ill-formed value: E0
// 80 would encode something below U+0800, and ED A0 would start a surrogate.
size_t Utf8Length(std::string_view pText, size_t pAt) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(pText[i]); };
  const unsigned char c = byte(pAt);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // The length test comes first, so a sequence cut off by the end of the text returns 0 before its
  // missing bytes are read.
  if (pAt + n > pText.size() || byte(pAt + 1) < lo || byte(pAt + 1) > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if ((byte(pAt + i) & 0xC0) != 0x80) return 0;
  return n;
}

namespace {

uint32_t CodePoint(std::string_view pSequence) {
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(pSequence[i])); };
  switch (pSequence.size()) {
    case 2:
      return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3:
      return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default:
      return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  }
}

// A terminal acts on the C1 controls as on escape sequences; the others reorder or split what the reader sees.
bool ActsOnTheLine(uint32_t pCode) {
  return (pCode >= 0x80 && pCode <= 0x9F) || pCode == 0x061C || pCode == 0x200E || pCode == 0x200F ||
         (pCode >= 0x2028 && pCode <= 0x202E) || (pCode >= 0x2066 && pCode <= 0x2069);
}

}  // namespace

std::string Printable(std::string_view pText) {
  std::string out;
  out.reserve(pText.size());
  char escape[16];
  for (size_t i = 0; i < pText.size();) {
    const unsigned char c = static_cast<unsigned char>(pText[i]);
    const size_t n = Utf8Length(pText, i);
    if (n == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
      // Only the bad byte is passed over, so reading resumes right after it: E2 41 becomes \xe2
      // followed by A.
      ++i;
      continue;
    }
    if (n == 1) {
      switch (c) {
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\\':
          out += "\\\\";
          break;
        default:
          if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    const std::string_view sequence = pText.substr(i, n);
    if (const uint32_t code = CodePoint(sequence); ActsOnTheLine(code)) {
      std::snprintf(escape, sizeof escape, "\\u{%04x}", static_cast<unsigned>(code));
      out += escape;
    } else {
      out += sequence;
    }
    i += n;
  }
  return out;
}

}  // namespace pebble
