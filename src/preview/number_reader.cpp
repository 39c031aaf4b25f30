// The leading-number reading behind the colour codes. The value is taken in
// decimal, digit by digit, so that rounding a half is decided exactly: only a
// fraction of exactly one half goes to the even neighbour.

#include "preview/number_reader.hpp"

#include <cstddef>
#include <limits>

namespace hued {

namespace {

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// Beyond this the magnitude is only held, so it can never overflow.
constexpr int64_t kMagnitudeCap = int64_t{std::numeric_limits<int32_t>::max()} + 1;

}  // namespace

int32_t ReadLeadingNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;

  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }

  int64_t magnitude = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    if (magnitude < kMagnitudeCap) magnitude = magnitude * 10 + (text[at] - '0');
  }

  if (at < text.size() && text[at] == '.') {
    ++at;
    int firstFractionDigit = 0;
    bool moreAfterFirst = false;
    if (at < text.size() && IsDigit(text[at])) {
      firstFractionDigit = text[at] - '0';
      for (++at; at < text.size() && IsDigit(text[at]); ++at) {
        if (text[at] != '0') moreAfterFirst = true;
      }
    }
    const bool aboveHalf = firstFractionDigit > 5 || (firstFractionDigit == 5 && moreAfterFirst);
    const bool exactHalf = firstFractionDigit == 5 && !moreAfterFirst;
    if (aboveHalf || (exactHalf && magnitude % 2 == 1)) ++magnitude;
  }

  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace hued
