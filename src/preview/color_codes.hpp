// The colors a ColorKode gives a text, as the preview draws its sample
// sentence: the color numbers of the codes (each "|" starts one), and for
// each character of a text the color it is printed in. The preview and the
// listing's colored lines both follow these, so they can never disagree.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace hued {

// Codes past this many in one ColorKode are not used.
inline constexpr int kColorTableSlots = 10;
// The color of the whole text when the ColorKode has no code at all.
inline constexpr int kNoCodeColor = 7;
// In PreviewColors: no color has been set yet.
inline constexpr int kColorUnchanged = -1;
inline constexpr int kLowestColor = 0;
inline constexpr int kHighestColor = 31;

// The color numbers of the first ten codes. Each number is read from the
// last two of the up to three characters starting at the bar, so "|5|"
// gives 5 and a bar in the last two positions gives 0.
struct ColorCodes {
  std::array<int16_t, kColorTableSlots> codes{};
  size_t count = 0;
};
ColorCodes ColorCodeTable(std::string_view colorKode);
std::vector<int16_t> ColorCodesOf(std::string_view colorKode);

// The colors of a text's characters one after another, as PreviewColors
// gives them, without building the list.
class PreviewColoring {
 public:
  explicit PreviewColoring(std::string_view colorKode) : table_(ColorCodeTable(colorKode)) {}
  int Next(char ch);

 private:
  ColorCodes table_;
  int current_ = kColorUnchanged;
  size_t slot_ = 0;
};

// The color each character of `text` is printed in: the codes are cycled
// over the non-blank characters; a blank keeps the color already set; a
// color number outside 0-31 sets nothing, so its character keeps the color
// before it (kColorUnchanged when none was set). Without any code the whole
// text is kNoCodeColor.
std::vector<int> PreviewColors(std::string_view colorKode, std::string_view text);

}  // namespace hued
