// The handle search. The index block is upper-cased in one pass (ASCII
// letters only, so code page 437 letters match only themselves) and the
// text is looked for in the block as a whole, which glibc's memmem does far
// faster than record by record. A hit counts only when it lies inside the
// handle of its record with the padding blanks cut off: a text with blanks
// at its ends matches only blanks that belong to the handle, and never
// bytes of a DataPos or of two neighbouring records.

#include "listing/handle_search.hpp"

#include <string.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/ascii.hpp"
#include "listing/listing_io.hpp"
#include "listing/records.hpp"

namespace hued {

namespace {

constexpr size_t kRecordSize = kIndexRecordSize;
constexpr size_t kHandleOffset = 4;  // behind the DataPos of an index record
constexpr size_t kHandleEnd = kHandleOffset + kHandleWidth;

unsigned char UpperByte(unsigned char c) {
  return static_cast<unsigned char>(static_cast<unsigned>(c - 'a') < 26u ? c - ('a' - 'A') : c);
}

// Eight bytes at a time: in each byte below 0x80, bit 7 of (low 7 bits +
// 0x80 - 'a') says ">= 'a'" and of (low 7 bits + 0x80 - 'z' - 1) says
// "> 'z'"; a lower-case letter loses its 0x20 bit.
void UpperCaseInPlace(std::vector<unsigned char>& bytes) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    const uint64_t low7 = word & ~kHighBits;
    const uint64_t fromA = low7 + kOnes * (0x80 - 'a');
    const uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);
    const uint64_t lower = fromA & ~pastZ & ~word & kHighBits;
    word ^= lower >> 2;
    std::memcpy(bytes.data() + at, &word, 8);
  }
  for (; at < bytes.size(); ++at) bytes[at] = UpperByte(bytes[at]);
}

struct HandleSpan {
  size_t begin;  // offsets in the record
  size_t end;
};

HandleSpan TrimmedHandle(const unsigned char* record) {
  size_t begin = kHandleOffset;
  size_t end = kHandleEnd;
  while (begin < end && record[begin] == ' ') ++begin;
  while (end > begin && record[end - 1] == ' ') --end;
  return {begin, end};
}

// The 1-based number of the first record with the text inside its trimmed
// handle, looking at bytes [from, to) of the block; 0 when there is none.
int32_t FirstMatchIn(const std::vector<unsigned char>& block, size_t from, size_t to,
                     const std::string& text) {
  const unsigned char* base = block.data();
  size_t at = from;
  while (at + text.size() <= to) {
    const void* hit = memmem(base + at, to - at, text.data(), text.size());
    if (hit == nullptr) return 0;
    const size_t pos = static_cast<size_t>(static_cast<const unsigned char*>(hit) - base);
    const size_t record = pos / kRecordSize;
    const size_t offset = pos % kRecordSize;
    const HandleSpan handle = TrimmedHandle(base + record * kRecordSize);
    if (offset >= handle.begin && offset + text.size() <= handle.end) return static_cast<int32_t>(record + 1);
    // Before the handle the next chance is its first byte; past its start,
    // a later hit in this record would end further out: the next record.
    at = offset < handle.begin ? record * kRecordSize + handle.begin
                               : (record + 1) * kRecordSize + kHandleOffset;
  }
  return 0;
}

}  // namespace

int32_t FindHandle(Listing& listing, int32_t count, int32_t after, std::string_view text) {
  if (count < 1) return 0;
  if (after < 1 || after > count) after = count;
  if (text.empty()) return after % count + 1;
  if (text.size() > static_cast<size_t>(kHandleWidth)) return 0;
  std::vector<unsigned char> block(static_cast<size_t>(count) * kRecordSize);
  ReadListingBytes(listing, ListingFile::Index, int64_t{kIndexRecordSize}, block.data(), block.size());
  UpperCaseInPlace(block);
  const std::string upperText = AsciiUpper(text);
  // Records after + 1 to count, then 1 to after.
  const size_t wrap = static_cast<size_t>(after) * kRecordSize;
  if (const int32_t found = FirstMatchIn(block, wrap, block.size(), upperText)) return found;
  return FirstMatchIn(block, 0, wrap, upperText);
}

}  // namespace hued
