// The fixed-size records of the two listing files, packed and unpacked field
// by field in little-endian order whatever the host. Texts are stored cut or
// blank-padded to their widths and read back trimmed of blanks (0x20) only.

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hued {

inline constexpr int kIndexRecordSize = 39;
inline constexpr int kDataRecordSize = 37;
inline constexpr int kHandleWidth = 35;
inline constexpr int kColorKodeWidth = 25;
inline constexpr int kLastChangedWidth = 10;

struct IndexRecord {
  int32_t DataPos = 0;
  std::string Handle;  // as stored: exactly kHandleWidth bytes

  bool operator==(const IndexRecord&) const = default;
};

struct DataRecord {
  int16_t Active = 0;
  std::string ColorKode;    // kColorKodeWidth bytes
  std::string LastChanged;  // kLastChangedWidth bytes

  bool operator==(const DataRecord&) const = default;
};

std::array<uint8_t, kIndexRecordSize> PackIndexRecord(const IndexRecord& record);
IndexRecord UnpackIndexRecord(const std::array<uint8_t, kIndexRecordSize>& bytes);
std::array<uint8_t, kDataRecordSize> PackDataRecord(const DataRecord& record);
DataRecord UnpackDataRecord(const std::array<uint8_t, kDataRecordSize>& bytes);

// `text` cut or blank-padded to `width`.
std::string FitField(std::string_view text, int width);
// `text` without leading and trailing blanks (0x20 only; NUL stays).
std::string TrimBlanks(std::string_view text);

}  // namespace hued
