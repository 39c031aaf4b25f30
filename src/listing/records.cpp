// Packing of the listing's fixed-size records. Every number is written byte
// by byte in little-endian order and every text field is exactly its width,
// so the bytes on disk never depend on the host or on a struct's layout.

#include "listing/records.hpp"

#include <cstddef>

namespace hued {

namespace {

// Width must be 1 to 4, as a shift of 32 bits or more is undefined; bytes above the width are
// dropped. With width 2, 258 is stored as 02 01.
void PutLittleEndian(uint8_t* into, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) into[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLittleEndian(const uint8_t* from, int width) {
  uint32_t value = 0;
  // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of an int.
  for (int i = 0; i < width; ++i) value |= static_cast<uint32_t>(from[i]) << (8 * i);
  return value;
}

void PutText(uint8_t* into, std::string_view text, int width) {
  // Fitting first gives exactly width characters, so the loop can't index past a short text.
  const std::string fitted = FitField(text, width);
  for (int i = 0; i < width; ++i) into[i] = static_cast<uint8_t>(fitted[static_cast<size_t>(i)]);
}

// The explicit length keeps zero bytes and trailing blanks, so an unpacked field equals the stored
// one byte for byte.
std::string GetText(const uint8_t* from, int width) {
  return std::string(reinterpret_cast<const char*>(from), static_cast<size_t>(width));
}

}  // namespace

std::array<uint8_t, kIndexRecordSize> PackIndexRecord(const IndexRecord& record) {
  std::array<uint8_t, kIndexRecordSize> bytes{};
  PutLittleEndian(&bytes[0], static_cast<uint32_t>(record.DataPos), 4);
  PutText(&bytes[4], record.Handle, kHandleWidth);
  return bytes;
}

IndexRecord UnpackIndexRecord(const std::array<uint8_t, kIndexRecordSize>& bytes) {
  IndexRecord record;
  record.DataPos = static_cast<int32_t>(GetLittleEndian(&bytes[0], 4));
  record.Handle = GetText(&bytes[4], kHandleWidth);
  return record;
}

std::array<uint8_t, kDataRecordSize> PackDataRecord(const DataRecord& record) {
  std::array<uint8_t, kDataRecordSize> bytes{};
  PutLittleEndian(&bytes[0], static_cast<uint16_t>(record.Active), 2);
  PutText(&bytes[2], record.ColorKode, kColorKodeWidth);
  PutText(&bytes[2 + kColorKodeWidth], record.LastChanged, kLastChangedWidth);
  return bytes;
}

DataRecord UnpackDataRecord(const std::array<uint8_t, kDataRecordSize>& bytes) {
  DataRecord record;
  // Narrowing to 16 bits restores the sign: FF FF is read as 65535 and becomes -1.
  record.Active = static_cast<int16_t>(GetLittleEndian(&bytes[0], 2));
  record.ColorKode = GetText(&bytes[2], kColorKodeWidth);
  record.LastChanged = GetText(&bytes[2 + kColorKodeWidth], kLastChangedWidth);
  return record;
}

// Cuts a long text and pads a short one with blanks: "RED" at width 5 gains two. A negative width
// would turn into a huge size.
std::string FitField(std::string_view text, int width) {
  std::string fitted(text.substr(0, static_cast<size_t>(width)));
  fitted.resize(static_cast<size_t>(width), ' ');
  return fitted;
}

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // Empty or all-blank text ends here, so the search from the end always finds a character.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace hued
