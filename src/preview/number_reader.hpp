// The reading of a number at the start of a text, as the colour codes of a
// ColorKode are read: leading blanks skipped, then an optional sign, decimal
// digits and an optional decimal point with fraction digits, as far as they
// go. The first other character ends the number, so exponent letters, "&H"
// and "&O" prefixes and type marks are never read: "1E" reads as 1.

#pragma once

#include <cstdint>
#include <string_view>

namespace hued {

// The number rounded to the nearest whole number, halves to the even one
// ("2.5" gives 2, "1.5" gives 2, ".5" gives 0). No digits gives 0. A number
// beyond the 32-bit range is held at its nearest end.
int32_t ReadLeadingNumber(std::string_view text);

}  // namespace hued
