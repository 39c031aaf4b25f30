// Scan codes of the Alt+letter keys: the PC numbers them by keyboard row.

#include "console/key_codes.hpp"

namespace hued::key {

unsigned char AltLetterScan(char letter) {
  static constexpr unsigned char kByLetter[26] = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a-m
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n-z
  };
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  if (letter < 'a' || letter > 'z') return 0;
  return kByLetter[letter - 'a'];
}

}  // namespace hued::key
