#include <gtest/gtest.h>

#include <string>

#include "platform/core/Trace.h"

namespace pebble {
namespace {

// A logged path may hold any bytes; the trace line must stay valid JSON (and so valid UTF-8).
TEST(TraceQuoting, KeepsUtf8AndReplacesEveryStrayByte) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain \"q\" \\ \n\t\x01", R"("plain \"q\" \\ \n\t\u0001")"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\x80\""},
      {"/home/\xFF\xFEx", R"("/home/\ufffd\ufffdx")"},
      {"lone \x80 continuation", R"("lone \ufffd continuation")"},
      {"overlong \xC0\xAF", R"("overlong \ufffd\ufffd")"},
      {"surrogate \xED\xA0\x80", R"("surrogate \ufffd\ufffd\ufffd")"},
      {"past U+10FFFF \xF4\x90\x80\x80", R"("past U+10FFFF \ufffd\ufffd\ufffd\ufffd")"},
      {"cut short \xE2\x82", R"("cut short \ufffd\ufffd")"},
  };
  for (const Case& c : cases) {
    std::string out;
    Trace::AppendQuoted(out, c.in);
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
}  // namespace pebble
