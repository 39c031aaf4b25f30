// The whole listing read at one go, as the commands that show or check every
// record read it: each file through the file service at once, and every
// record handed out as a value of fixed-size fields, so that reading 32767
// records allocates nothing per record. The reading rule holds as it does
// for the editor: bytes beyond the end of a file read as zero.
//
// Each file is held whole for the scan: mapped where the file service maps
// files (so the bytes are not even copied), read whole otherwise. Records
// can be read in any order, as often as needed, and DataPos is followed
// wherever it points.
//
// The caller takes the lock for as long as it reads, so every record comes
// from one state of the files; the scan itself never locks.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "listing/listing.hpp"
#include "listing/records.hpp"

namespace hued {

// A stored text field of `Width` bytes, followed by blanks up to a whole
// number of 16-byte blocks, so that a reader may take it a block at a time.
// The blanks are the reading's own; only `Width` bytes come from the file.
template <int Width>
struct FieldBytes {
  static constexpr size_t kWidth = Width;
  static constexpr size_t kBlocks = (kWidth + 15) / 16;

  FieldBytes() { blocks.fill(' '); }
  char* data() { return blocks.data(); }
  const char* data() const { return blocks.data(); }
  static constexpr size_t size() { return kWidth; }
  std::string_view Stored() const { return {blocks.data(), kWidth}; }

  alignas(16) std::array<char, kBlocks * 16> blocks;
};

// Index record n and the data record at its DataPos, as stored.
struct RecordBytes {
  int32_t number = 0;
  int32_t DataPos = 0;
  FieldBytes<kHandleWidth> Handle;
  // Zero when DataPos is 0 or less: there is no data record to read then.
  int16_t Active = 0;
  FieldBytes<kColorKodeWidth> ColorKode;
  FieldBytes<kLastChangedWidth> LastChanged;
};

// What the scan found of one file.
struct ScannedFile {
  bool present = false;  // false: the name does not exist
  int64_t size = 0;
  // The probe's rule: a non-zero byte among the first 52 bytes.
  bool holdsListing = false;
};

class ListingScan {
 public:
  // Opens both files of the listing for reading. A name that does not exist
  // is a file that is not present; any other failure, then or while reading,
  // throws ServiceFailure naming the file.
  explicit ListingScan(Listing& listing);
  // Files already in memory (nullopt: not present). The bytes must outlive the scan.
  ListingScan(std::optional<std::string_view> index, std::optional<std::string_view> data);
  ~ListingScan();
  ListingScan(const ListingScan&) = delete;
  ListingScan& operator=(const ListingScan&) = delete;

  const ScannedFile& Index() const;
  const ScannedFile& Data() const;
  // RecordCount at the head of HUE.IDX (0 when it is not present).
  int16_t Count() const { return count_; }

  // Record n (n >= 1), its data only where DataPos is 1 or more.
  void Read(int32_t n, RecordBytes& into);

  // Ends the reading. A file that another program cut short while it was
  // read throws ServiceFailure here, so what was read from it can be
  // thrown away; without Finish, the scan lets go of the files silently.
  void Finish();

  class Source;

 private:
  std::unique_ptr<Source> index_;
  std::unique_ptr<Source> data_;
  int16_t count_ = 0;
};

}  // namespace hued
