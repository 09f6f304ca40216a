#include <gtest/gtest.h>

#include <string>

#include "platform/core/Printable.h"

namespace pebble {
namespace {

TEST(PrintableTest, ControlsAndStrayBytesBecomeEscapesAndTextStays) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain text, a/b.ogg", "plain text, a/b.ogg"},
      {"Kl\xc3\xa9"
       "e \xf0\x9f\x8d\x80 \xe6\x97\xa5",
       "Kl\xc3\xa9"
       "e \xf0\x9f\x8d\x80 \xe6\x97\xa5"},  // letters of any script
      {"\x1b]0;title\x07\x1b[2J", "\\x1b]0;title\\x07\\x1b[2J"},
      {"a\nb\rc\td\x7f", "a\\nb\\rc\\td\\x7f"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"C1 \xc2\x9b"
       "2J",
       "C1 \\u{009b}2J"},  // the one-character escape, as UTF-8
      {"raw \x9b"
       "2J \xff \xc3",
       "raw \\x9b2J \\xff \\xc3"},                              // not UTF-8
      {"\xed\xa0\x80 \xc0\xaf", "\\xed\\xa0\\x80 \\xc0\\xaf"},  // a surrogate, an overlong slash
      {"abc\xe2\x80\xae"
       "gpj.exe",
       "abc\\u{202e}gpj.exe"},  // right-to-left override
      {"one\xe2\x80\xa8two", "one\\u{2028}two"},
      {"C:\\x1b", "C:\\\\x1b"},  // a backslash in the text cannot pass for an escape
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace pebble
