// Test names from the descriptions of table rows.

#include "support/named_cases.hpp"

#include <cctype>
#include <cstdio>

namespace hued::test {

// Turns free text into words of ASCII letters and digits, which GoogleTest accepts as names of
// parameterised tests. One function drops everything else and takes it as a word break; the other
// replaces each symbol by a word or by its byte in hex. Neither keeps any state.
std::string TestNameOf(std::string_view description) {
  std::string name;
  bool wordStarts = true;
  for (const char ch : description) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (std::isalnum(byte) == 0 || byte >= 0x80) {
      wordStarts = true;
      continue;
    }
    name += wordStarts ? static_cast<char>(std::toupper(byte)) : ch;
    wordStarts = false;
  }
  return name;
}

std::string TestNameSpelling(std::string_view text) {
  if (text.empty()) return "Empty";
  std::string name;
  for (const char ch : text) {
    // Unsigned, because isalnum is undefined for most negative values and a char from 0x80 up may
    // be negative. It also keeps the hex form at two digits: '#' gives "X23".
    const unsigned char byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case ' ':
        name += "Blank";
        break;
      case '|':
        name += "Bar";
        break;
      case '.':
        name += "Point";
        break;
      case '-':
        name += "Minus";
        break;
      case '+':
        name += "Plus";
        break;
      case '%':
        name += "Percent";
        break;
      case '&':
        name += "Amp";
        break;
      case ',':
        name += "Comma";
        break;
      default:
        if (byte < 0x80 && std::isalnum(byte) != 0) {
          name += ch;
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "X%02X", byte);
          name += hex;
        }
    }
  }
  return name;
}

}  // namespace hued::test
