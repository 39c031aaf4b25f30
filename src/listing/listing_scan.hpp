// The whole listing read at one go, as the commands that show or check every
// record read it: each file through the file service at once, and every
// record handed out as a view of its fixed-size fields, so that reading
// 32767 records copies and allocates nothing per record. The reading rule holds as it does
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

// A stored text field of `Width` bytes, viewed where the scan holds it. It
// may be read in whole 16-byte blocks: the bytes after the field up to the
// end of its last block can be read, but belong to something else.
template <int Width>
struct FieldView {
  static constexpr size_t kWidth = Width;
  static constexpr size_t kBlocks = (kWidth + 15) / 16;
  static constexpr size_t kReadable = kBlocks * 16;

  const char* data() const { return bytes; }
  static constexpr size_t size() { return kWidth; }
  std::string_view Stored() const { return {bytes, kWidth}; }

  const char* bytes = nullptr;
};

// Index record n and the data record at its DataPos, as stored, viewing the
// scan's bytes until the record is read into again. A record that the
// files end too soon for is copied into the record's own room, by the
// reading rule.
struct RecordBytes {
  int32_t number = 0;
  int32_t DataPos = 0;
  FieldView<kHandleWidth> Handle;
  // Zero when DataPos is 0 or less: there is no data record to read then.
  int16_t Active = 0;
  FieldView<kColorKodeWidth> ColorKode;
  FieldView<kLastChangedWidth> LastChanged;

  // Room for the records that end too near the end of a file, with the
  // readable blocks after their last field.
  static constexpr size_t kRoom = 64;
  alignas(16) char indexRoom[kRoom] = {};
  alignas(16) char dataRoom[kRoom] = {};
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
