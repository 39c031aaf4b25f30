// Test names from the descriptions of table rows.

#include "support/named_cases.hpp"

#include <cctype>

namespace hued::test {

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

}  // namespace hued::test
