// The handle search. Handles are compared upper-cased, ASCII letters only,
// so code page 437 letters match only themselves. Padding blanks are cut
// before comparing: a text with blanks at its ends matches only blanks that
// belong to the handle.

#include "listing/handle_search.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/ascii.hpp"
#include "listing/listing_io.hpp"
#include "listing/records.hpp"

namespace hued {

namespace {

constexpr int kHandleOffset = 4;  // behind the DataPos of an index record

bool HandleHolds(const uint8_t* record, std::string_view upperText) {
  std::array<char, kHandleWidth> handle;
  for (int i = 0; i < kHandleWidth; ++i) {
    const char c = static_cast<char>(record[kHandleOffset + i]);
    handle[static_cast<size_t>(i)] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  std::string_view trimmed(handle.data(), handle.size());
  const size_t first = trimmed.find_first_not_of(' ');
  if (first == std::string_view::npos) return upperText.empty();
  trimmed = trimmed.substr(first, trimmed.find_last_not_of(' ') + 1 - first);
  return trimmed.find(upperText) != std::string_view::npos;
}

}  // namespace

int32_t FindHandle(Listing& listing, int32_t count, int32_t after, std::string_view text) {
  if (count < 1) return 0;
  if (after < 1 || after > count) after = count;
  std::vector<uint8_t> records(static_cast<size_t>(count) * kIndexRecordSize);
  ReadListingBytes(listing, ListingFile::Index, int64_t{kIndexRecordSize}, records.data(), records.size());
  const std::string upperText = AsciiUpper(text);
  for (int32_t step = 1; step <= count; ++step) {
    const int32_t n = (after + step - 1) % count + 1;
    if (HandleHolds(records.data() + static_cast<size_t>(n - 1) * kIndexRecordSize, upperText)) return n;
  }
  return 0;
}

}  // namespace hued
