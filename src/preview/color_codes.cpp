// The reading of a ColorKode's codes and the cycling of their colors over a
// text. The table, the code count and the slot are locals of one call, so one
// text can never color the next.

#include "preview/color_codes.hpp"

#include <cstddef>

#include "preview/number_reader.hpp"

namespace hued {

namespace {

constexpr char kCodeMark = '|';

// Of the up to three characters from the bar, the last two; the bar alone
// when it is the last character.
int16_t CodeAfterBar(std::string_view colorKode, size_t bar) {
  std::string_view code = colorKode.substr(bar, 3);
  if (code.size() > 1) code = code.substr(code.size() - 2);
  return static_cast<int16_t>(ReadLeadingNumber(code));
}

}  // namespace

std::vector<int16_t> ColorCodesOf(std::string_view colorKode) {
  std::vector<int16_t> codes;
  for (size_t at = 0; at < colorKode.size() && codes.size() < kColorTableSlots; ++at) {
    if (colorKode[at] == kCodeMark) codes.push_back(CodeAfterBar(colorKode, at));
  }
  return codes;
}

std::vector<int> PreviewColors(std::string_view colorKode, std::string_view text) {
  const std::vector<int16_t> codes = ColorCodesOf(colorKode);
  if (codes.empty()) return std::vector<int>(text.size(), kNoCodeColor);
  std::vector<int> colors;
  colors.reserve(text.size());
  int current = kColorUnchanged;
  size_t slot = 0;
  for (const char ch : text) {
    if (ch != ' ') {
      const int color = codes[slot];
      if (color >= kLowestColor && color <= kHighestColor) current = color;
      slot = (slot + 1) % codes.size();
    }
    colors.push_back(current);
  }
  return colors;
}

}  // namespace hued
