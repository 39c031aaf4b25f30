// The ColorKode preview: the sample sentence printed at the cursor with each
// non-blank character in the next colour of the ColorKode, starting again
// with the first colour after the last.

#pragma once

#include <string_view>

#include "console/console.hpp"
#include "preview/color_codes.hpp"

namespace hued {

inline constexpr std::string_view kSampleSentence = "This is what this users ColorKode would look like";

// Prints the sample sentence from the cursor without ending the line, and
// leaves the foreground at the last colour used; the background is never
// changed. Each "|" is one code: its colour number is read from the last two
// of the up to three characters starting at the bar (so "|5|" gives 5 and a
// bar in the last two positions gives 0). The first ten codes are cycled
// over the non-blank characters; blanks print in the colour already set. A
// ColorKode without "|" (an empty one too) prints the sentence in colour 7.
// A colour number outside 0-31 sets nothing: its character keeps the colour
// of the one before.
void ShowColorPreview(Console& con, std::string_view colorKode);

}  // namespace hued
