// Reading records out of the in-memory listing. Every record goes through
// the same unpacking as the editor's reads, from a zero-filled copy of the
// bytes that exist, so a short file shows here exactly as it does there.

#include "cli/listing_image.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "cli/field_blocks.hpp"
#include "cli/text_codec.hpp"

namespace hued {

namespace {

// Records are cut out of the two in-memory files as zero-filled blocks and unpacked; ShowRecord
// follows an index record's DataPos to its data record and copies the trimmed texts. ViewOf and
// ShowStored give the same record as views instead, from a ShownRecord or from stored bytes. The
// remaining functions write and measure the Active value and check dates.
template <size_t N>
std::array<uint8_t, N> BlockAt(const std::string& file, int64_t offset) {
  std::array<uint8_t, N> block{};
  // Offsets before the file are possible: record 0 starts at 39 * 0 - 1 = -1 and so reads as all
  // zeros.
  if (offset < 0 || offset >= static_cast<int64_t>(file.size())) return block;
  // With a file of 50 bytes and record 1 at offset 38, 12 bytes are copied and the rest of the
  // block stays zero.
  const size_t available = std::min(N, file.size() - static_cast<size_t>(offset));
  std::memcpy(block.data(), file.data() + offset, available);
  return block;
}

// The number of the `count` digits from `from`, or -1 when one of them is
// not a digit.
int DigitsAt(std::string_view text, size_t from, size_t count) {
  int value = 0;
  for (size_t at = from; at < from + count; ++at) {
    // Unsigned, so a character below '0' wraps to a huge value and the one test against 9 refuses
    // both sides.
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(text[at])) - '0';
    if (digit > 9) return -1;
    value = value * 10 + static_cast<int>(digit);
  }
  return value;
}

// `month` must be 1 to 12, as it indexes the table unchecked.
int DaysInMonth(int month, int year) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<size_t>(month - 1)];
}

}  // namespace

// The count is stored low byte first: FF 7F gives 32767, FF FF gives -1, and an empty index gives
// 0.
int16_t CountOf(const ListingImage& image) {
  const auto bytes = BlockAt<2>(image.index, 0);
  return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

IndexRecord IndexRecordAt(const ListingImage& image, int32_t n) {
  return UnpackIndexRecord(BlockAt<kIndexRecordSize>(image.index, IndexOffsetOf(n)));
}

DataRecord DataRecordAt(const ListingImage& image, int32_t pos) {
  // Widened before the subtraction, so no 32-bit `pos` can overflow.
  return UnpackDataRecord(BlockAt<kDataRecordSize>(image.data, static_cast<int64_t>(pos) - 1));
}

ShownRecord ShowRecord(const ListingImage& image, int32_t n) {
  const IndexRecord index = IndexRecordAt(image, n);
  const DataRecord data = DataRecordAt(image, index.DataPos);
  return ShownRecord{.number = n,
                     .Handle = ShownBytes(index.Handle),
                     .ActiveValue = data.Active,
                     .ColorKode = ShownBytes(data.ColorKode),
                     .LastChanged = ShownBytes(data.LastChanged)};
}

// The texts point into `record`, so the view must not outlive it or a change to its strings.
ShownView ViewOf(const ShownRecord& record) {
  return ShownView{.number = record.number,
                   .Handle = record.Handle,
                   .ActiveValue = record.ActiveValue,
                   .ColorKode = record.ColorKode,
                   .LastChanged = record.LastChanged,
                   .plain = (GlyphNeedsOf(record.Handle) | GlyphNeedsOf(record.ColorKode) |
                             GlyphNeedsOf(record.LastChanged)) == 0};
}

ShownView ShowStored(const RecordBytes& record, ShownRoom& room) {
  // Each field has its own array in `room`, so several texts holding NULs can be shown at once
  // without overwriting each other.
  const ShownField handle = ShowField(record.Handle, room.Handle);
  const ShownField colorKode = ShowField(record.ColorKode, room.ColorKode);
  const ShownField lastChanged = ShowField(record.LastChanged, room.LastChanged);
  return ShownView{.number = record.number,
                   .Handle = handle.text,
                   .ActiveValue = record.Active,
                   .ColorKode = colorKode.text,
                   .LastChanged = lastChanged.text,
                   .plain = handle.plain && colorKode.plain && lastChanged.plain};
}

std::string ActiveTextOf(int16_t active) {
  TextSink out(8);
  PutActiveText(out, active);
  return out.Text();
}

void PutActiveText(TextSink& out, int16_t active) {
  if (active == 0) {
    out.Put("Yes");
  } else if (active == -1) {
    out.Put("No");
  } else {
    out.PutNumber(active);
  }
}

// Must agree with what PutActiveText writes, or the list's columns shift.
size_t ActiveTextWidth(int16_t active) {
  if (active == 0) return 3;
  if (active == -1) return 2;
  return DecimalWidth(active);
}

bool IsListingDate(std::string_view text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  const int month = DigitsAt(text, 0, 2), day = DigitsAt(text, 3, 2), year = DigitsAt(text, 6, 4);
  // A non-digit gives -1, which fails these tests. The month is checked before DaysInMonth uses
  // it. 02-29-2000 passes; 02-29-1900 does not, as 1900 divides by 100 but not by 400.
  return month >= 1 && month <= 12 && day >= 1 && year >= 0 && day <= DaysInMonth(month, year);
}

}  // namespace hued
