// Listing files written out by hand for tests, without the program's own
// packing: a little-endian count, the 36-byte gap as zero bytes, 39-byte index
// slots and 37-byte data records. Texts shorter than their field are padded
// with blanks here; pass a text of the full width to store anything else
// (35 NULs for an empty slot's handle, say).
//
//   WriteListingFiles(dir, {{"ABC", "|01"}, {"DEF", "|02"}});   // 2 records
//   EXPECT_EQ(ReadFileBytes(dir.PathOf("HUE.IDX")),
//             IndexImage(2, {{1, "ABC"}, {38, "DEF"}}));

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/listing_support.hpp"

namespace hued::test {

struct SlotImage {
  int32_t dataPos = 0;
  std::string handle;
};

struct DataImage {
  int16_t active = 0;
  std::string colorKode;
  std::string lastChanged = kListingTestDate;
};

// One record as the editor shows it, for WriteListingFiles.
struct EntryImage {
  std::string handle;
  std::string colorKode;
  int16_t active = 0;
  std::string lastChanged = kListingTestDate;
};

Bytes SlotBytes(const SlotImage& slot);
Bytes DataBytes(const DataImage& data);
// The count, the gap and the slots from slot 1 on.
Bytes IndexImage(int16_t count, const std::vector<SlotImage>& slots);
// Data records one after the other from offset 0.
Bytes DataFileImage(const std::vector<DataImage>& records);

// Writes "HUE.IDX" and "HUE.DAT" of `dir` as the program lays out a listing
// of these records: record i at DataPos 1 + 37 * (i - 1), nothing behind.
void WriteListingFiles(const ScratchDir& dir, const std::vector<EntryImage>& entries);

}  // namespace hued::test
