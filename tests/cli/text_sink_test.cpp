// The output buffer of the commands: numbers written as std::to_string
// writes them, with DecimalWidth their exact length; blanks of any count;
// and everything put kept when the buffer grows past what was reserved.

#include "cli/text_sink.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace hued {
namespace {

TEST(TextSink, WritesNumbersAsToStringDoesAndKnowsTheirWidth) {
  for (const long long value :
       {0LL, 7LL, 9LL, 10LL, 99LL, 100LL, -1LL, -10LL, 32767LL, -32768LL, 999999999999999999LL,
        1000000000000000000LL, std::numeric_limits<long long>::max(),
        std::numeric_limits<long long>::min()}) {
    SCOPED_TRACE(value);
    TextSink out;
    out.Reserve(20);
    out.PutNumber(value);
    EXPECT_EQ(out.Text(), std::to_string(value));
    EXPECT_EQ(DecimalWidth(value), std::to_string(value).size());
  }
}

TEST(TextSink, KeepsWhatWasPutWhenItGrowsPastItsReservation) {
  TextSink out(4);
  std::string expected;
  for (int line = 0; line < 5000; ++line) {
    const size_t blanks = static_cast<size_t>(line % 100);
    out.Reserve(blanks + 40);
    out.Put("line ");
    out.PutNumber(line);
    out.PutBlanks(blanks);
    out.Put('|');
    expected += "line " + std::to_string(line) + std::string(blanks, ' ') + "|";
  }
  EXPECT_EQ(out.View(), expected);
}

TEST(TextSink, TrimsOnlyTheBlanksPutSinceTheMark) {
  TextSink out(32);
  out.Put("a  ");
  const size_t mark = out.Size();
  out.PutBlanks(5);
  out.TrimBlanksAfter(mark);
  EXPECT_EQ(out.View(), "a  ");
}

}  // namespace
}  // namespace hued
