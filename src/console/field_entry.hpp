// Field entry: a line of up to 255 characters edited at the cursor, accepted
// with Enter and turned into a value by the input rules (leading blanks
// dropped, a double-quoted text kept whole, trailing blanks cut; a comma
// outside quotes means "Redo from start"). Ctrl+C ends the program.

#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"

namespace hued {

inline constexpr int kFieldLimit = 255;

std::string ReadField(Console& con, std::string_view prompt = {});

}  // namespace hued
