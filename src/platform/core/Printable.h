// Outside text (a file's bytes, file names, option values, asset names) made safe to quote in a terminal or log line.
//
// Escaped: control bytes (C0, DEL and the C1 controls U+0080 to U+009F) as \n, \r, \t or \xHH; bytes that are not
// UTF-8 as \xHH; the marks that reorder or break a line (bidirectional overrides and isolates, line and paragraph
// separators) as \u{HHHH}; and the backslash itself, doubled, so a file cannot forge one of our escapes. Everything
// else, every other letter of any script included, is kept as it is. Log lines pass through it on their way to the
// terminal and the log file; anything else that prints outside text (the command line's errors) calls it itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pebble {

std::string Printable(std::string_view pText);

// The length of the well-formed UTF-8 sequence that starts at pText[pAt], or 0 (a stray byte): overlong forms,
// surrogates and code points past U+10FFFF are ill-formed too.
size_t Utf8Length(std::string_view pText, size_t pAt);

}  // namespace pebble
