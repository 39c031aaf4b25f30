// The ColorKode preview. The colour table, the code count and the slot are
// locals of one preview, so one preview can never colour the next. The
// sentence goes out one character per print, each in the colour set for it.

#include "preview/color_preview.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include "preview/number_reader.hpp"

namespace hued {

namespace {

constexpr char kCodeMark = '|';
constexpr int kLowestColor = 0;
constexpr int kHighestColor = 31;

// Of the up to three characters from the bar, the last two; the bar alone
// when it is the last character.
int16_t CodeAfterBar(std::string_view colorKode, size_t bar) {
  std::string_view code = colorKode.substr(bar, 3);
  if (code.size() > 1) code = code.substr(code.size() - 2);
  return static_cast<int16_t>(ReadLeadingNumber(code));
}

}  // namespace

void ShowColorPreview(Console& con, std::string_view colorKode) {
  std::array<int16_t, kColorTableSlots> colorTable{};
  int codeCount = 0;
  for (size_t at = 0; at < colorKode.size() && codeCount < kColorTableSlots; ++at) {
    if (colorKode[at] == kCodeMark) colorTable[codeCount++] = CodeAfterBar(colorKode, at);
  }

  if (codeCount == 0) SetColor(con, kNoCodeColor);
  int slot = 0;
  for (const char& ch : kSampleSentence) {
    if (ch != ' ' && codeCount > 0) {
      const int color = colorTable[static_cast<size_t>(slot)];
      if (color >= kLowestColor && color <= kHighestColor) SetColor(con, color);
      slot = (slot + 1) % codeCount;
    }
    PrintText(con, std::string_view(&ch, 1));
  }
}

}  // namespace hued
