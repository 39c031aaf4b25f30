// The ColorKode preview. The colours come from PreviewColors, which the
// listing's coloured lines share; the sentence goes out one character per
// print, each in the colour set for it.

#include "preview/color_preview.hpp"

#include <cstddef>
#include <vector>

namespace hued {

void ShowColorPreview(Console& con, std::string_view colorKode) {
  const std::vector<int> colors = PreviewColors(colorKode, kSampleSentence);
  for (size_t at = 0; at < kSampleSentence.size(); ++at) {
    if (colors[at] != kColorUnchanged) SetColor(con, colors[at]);
    PrintText(con, kSampleSentence.substr(at, 1));
  }
}

}  // namespace hued
