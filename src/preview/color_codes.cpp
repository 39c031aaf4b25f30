// The reading of a ColorKode's codes and the cycling of their colors over a
// text. The table, the code count and the slot belong to one coloring of one
// text, so one text can never color the next.

#include "preview/color_codes.hpp"

#include <cstddef>

#include "preview/number_reader.hpp"

namespace hued {

namespace {

constexpr char kCodeMark = '|';

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Of the up to three characters from the bar, the last two; the bar alone
// when it is the last character.
int16_t CodeAfterBar(std::string_view colorKode, size_t bar) {
  std::string_view code = colorKode.substr(bar, 3);
  if (code.size() > 1) code = code.substr(code.size() - 2);
  return static_cast<int16_t>(ReadLeadingNumber(code));
}

}  // namespace

ColorCodes ColorCodeTable(std::string_view colorKode) {
  ColorCodes table;
  size_t count = 0;
  for (size_t at = 0; at < colorKode.size() && count < kColorTableSlots; ++at) {
    if (colorKode[at] != kCodeMark) continue;
    // Two digits after the bar, as nearly every code is: the number they
    // are, and no bar among them to look at.
    if (at + 2 < colorKode.size() && IsDigit(colorKode[at + 1]) && IsDigit(colorKode[at + 2])) {
      table.codes[count++] = static_cast<int16_t>((colorKode[at + 1] - '0') * 10 + (colorKode[at + 2] - '0'));
      at += 2;
      continue;
    }
    table.codes[count++] = CodeAfterBar(colorKode, at);
  }
  table.count = count;
  return table;
}

std::vector<int16_t> ColorCodesOf(std::string_view colorKode) {
  const ColorCodes table = ColorCodeTable(colorKode);
  return std::vector<int16_t>(table.codes.begin(), table.codes.begin() + static_cast<long>(table.count));
}

int PreviewColoring::Next(char ch) {
  if (table_.count == 0) return kNoCodeColor;
  if (ch != ' ') {
    const int color = table_.codes[slot_];
    if (color >= kLowestColor && color <= kHighestColor) current_ = color;
    slot_ = (slot_ + 1) % table_.count;
  }
  return current_;
}

std::vector<int> PreviewColors(std::string_view colorKode, std::string_view text) {
  PreviewColoring coloring(colorKode);
  std::vector<int> colors;
  colors.reserve(text.size());
  for (const char ch : text) colors.push_back(coloring.Next(ch));
  return colors;
}

}  // namespace hued
