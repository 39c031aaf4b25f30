// The two listing files held whole in memory, read by the same rule as the
// editor reads them: bytes beyond the end of a file read as zero. The
// command-line tools read each file in one go and work on this image, so a
// listing of 32767 records costs two reads, not 65534.

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/text_sink.hpp"
#include "listing/listing_scan.hpp"
#include "listing/records.hpp"

namespace hued {

struct ListingImage {
  std::string index;  // the bytes of "HUE.IDX"
  std::string data;   // the bytes of "HUE.DAT"
};

// Where index record n starts in "HUE.IDX" (0-based byte offset).
inline int64_t IndexOffsetOf(int32_t n) {
  return 39LL * n - 1;
}

int16_t CountOf(const ListingImage& image);
IndexRecord IndexRecordAt(const ListingImage& image, int32_t n);
// The data record at 1-based position pos (pos >= 1).
DataRecord DataRecordAt(const ListingImage& image, int32_t pos);

// A record as the viewer shows it: texts trimmed, still code page 437 bytes.
struct ShownRecord {
  int32_t number = 0;
  std::string Handle;
  int16_t ActiveValue = 0;
  std::string ColorKode;
  std::string LastChanged;
};

// Record n (DataPos >= 1 is the caller's check).
ShownRecord ShowRecord(const ListingImage& image, int32_t n);

// The same with its texts viewing bytes held elsewhere.
struct ShownView {
  int32_t number = 0;
  std::string_view Handle;
  int16_t ActiveValue = 0;
  std::string_view ColorKode;
  std::string_view LastChanged;
  // Every text is printable ASCII that is written as it is (ShownField).
  bool plain = false;
};

ShownView ViewOf(const ShownRecord& record);

// Where a stored text is shown when it must be changed to be shown (a NUL
// becomes a blank): the view of the record can point here.
struct ShownRoom {
  std::array<char, kHandleWidth> Handle;
  std::array<char, kColorKodeWidth> ColorKode;
  std::array<char, kLastChangedWidth> LastChanged;
};

// The stored record as the viewer shows it; the view holds while both
// `record` and `room` do.
ShownView ShowStored(const RecordBytes& record, ShownRoom& room);

// "Yes" for 0, "No" for -1, any other value as its number.
std::string ActiveTextOf(int16_t active);
// The same written out (at most six bytes), and its length.
void PutActiveText(TextSink& out, int16_t active);
size_t ActiveTextWidth(int16_t active);

// True when `text` is a date mm-dd-yyyy of the calendar (leap years
// included), exactly ten characters.
bool IsListingDate(std::string_view text);

}  // namespace hued
