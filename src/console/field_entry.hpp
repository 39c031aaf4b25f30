// Field entry: a line of up to 255 characters edited at the cursor, accepted
// with Enter and turned into a value by the input rules (leading blanks
// dropped, a double-quoted text kept whole, trailing blanks cut; a comma
// outside quotes means "Redo from start"). Ctrl+C ends the program, except in
// a closable field.

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"

namespace hued {

inline constexpr int kFieldLimit = 255;

std::string ReadField(Console& con, std::string_view prompt = {});
// The same for a prompt the operator may back out of: Esc or Ctrl+C closes
// it with no value, the cursor on column 1 of the row below the typed text,
// and the program goes on. Every other key acts as in ReadField.
std::optional<std::string> ReadClosableField(Console& con, std::string_view prompt);

}  // namespace hued
