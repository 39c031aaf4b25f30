// Reading records out of the in-memory listing. Every record goes through
// the same unpacking as the editor's reads, from a zero-filled copy of the
// bytes that exist, so a short file shows here exactly as it does there.

#include "cli/listing_image.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "cli/text_codec.hpp"

namespace hued {

namespace {

template <size_t N>
std::array<uint8_t, N> BlockAt(const std::string& file, int64_t offset) {
  std::array<uint8_t, N> block{};
  if (offset < 0 || offset >= static_cast<int64_t>(file.size())) return block;
  const size_t available = std::min(N, file.size() - static_cast<size_t>(offset));
  std::memcpy(block.data(), file.data() + offset, available);
  return block;
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int NumberOf(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

int DaysInMonth(int month, int year) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<size_t>(month - 1)];
}

}  // namespace

int16_t CountOf(const ListingImage& image) {
  const auto bytes = BlockAt<2>(image.index, 0);
  return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

IndexRecord IndexRecordAt(const ListingImage& image, int32_t n) {
  return UnpackIndexRecord(BlockAt<kIndexRecordSize>(image.index, IndexOffsetOf(n)));
}

DataRecord DataRecordAt(const ListingImage& image, int32_t pos) {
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

std::string ActiveTextOf(int16_t active) {
  if (active == 0) return "Yes";
  if (active == -1) return "No";
  return std::to_string(active);
}

bool IsListingDate(std::string_view text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  const std::string_view mm = text.substr(0, 2), dd = text.substr(3, 2), yyyy = text.substr(6, 4);
  if (!AllDigits(mm) || !AllDigits(dd) || !AllDigits(yyyy)) return false;
  const int month = NumberOf(mm), day = NumberOf(dd), year = NumberOf(yyyy);
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

int32_t FirstRecordWithoutData(const ListingImage& image) {
  const int16_t count = CountOf(image);
  for (int32_t n = 1; n <= count; ++n) {
    if (IndexRecordAt(image, n).DataPos <= 0) return n;
  }
  return 0;
}

}  // namespace hued
