// Opening, closing, probing and deleting the listing files, and reading and
// writing their records at 1-based positions. A position of 0 or less never
// reaches the file service; a read that ends early is completed with zero
// bytes; a write must store every byte or the operation fails. Whatever goes
// wrong is thrown as ServiceFailure, after the listing's own record of what it
// holds open is brought up to date, so a failure never leaves a stale handle.

#include <algorithm>
#include <array>
#include <cerrno>

#include "base/errors.hpp"
#include "listing/file_errors.hpp"
#include "listing/listing.hpp"
#include "listing/listing_io.hpp"

namespace hued {

namespace {

constexpr int kProbeBytes = 52;

std::string NameOf(ListingFile which) {
  return which == ListingFile::Index ? kIndexFileName : kDataFileName;
}

// The slot is returned by reference, so it must be filled before each use: reading, writing or
// asking the length of a listing file that is not open ends here with the access error.
Listing::OpenFile& OpenFileOf(Listing& listing, ListingFile which) {
  std::optional<Listing::OpenFile>& slot = which == ListingFile::Index ? listing.index : listing.data;
  if (!slot) throw ServiceFailure{FileError::AccessError, NameOf(which)};
  return *slot;
}

// Record 1 starts at position 39, right behind the 2-byte count and the 36-byte gap, and record 2
// at 78. The product is formed in 64 bits, so no n can overflow it, and an n of 0 or less gives a
// position that the block functions refuse.
int64_t IndexRecordPosition(int32_t n) {
  return int64_t{kIndexRecordSize} * n;
}

}  // namespace

void ReadListingBytes(Listing& listing, ListingFile which, int64_t pos, uint8_t* into, size_t size) {
  if (pos <= 0) throw ServiceFailure{FileError::BadRecordNumber, NameOf(which)};
  const Listing::OpenFile& file = OpenFileOf(listing, which);
  // Positions count from 1 and the service's offsets from 0, hence the subtraction here and in the
  // write.
  const IoResult result = listing.files.read(file.handle, pos - 1, into, size);
  if (result.error != 0) throw ServiceFailure{ReadFailure(result.error), file.name, result.error};
  // The clamp keeps the fill inside the buffer whatever count the service reports. If 20 of 37
  // bytes arrive, the last 17 become zero; at or past the end of the file the whole block does.
  const size_t got = static_cast<size_t>(std::clamp<int64_t>(result.bytes, 0, static_cast<int64_t>(size)));
  std::fill(into + got, into + size, uint8_t{0});
}

void WriteListingBytes(Listing& listing, ListingFile which, int64_t pos, const uint8_t* from, size_t size) {
  if (pos <= 0) throw ServiceFailure{FileError::BadRecordNumber, NameOf(which)};
  const Listing::OpenFile& file = OpenFileOf(listing, which);
  // A write the system refused at the open fails as that refusal would: a
  // read-only file system is "Permission denied", any other refusal the
  // access error.
  if (file.readOnly) {
    // A writeRefusal of 0 means that the open gave no reason, so there is no system error to
    // translate.
    const FileError kind = file.writeRefusal != 0 ? WriteFailure(file.writeRefusal) : FileError::AccessError;
    throw ServiceFailure{kind, file.name, file.writeRefusal};
  }
  const IoResult result = listing.files.write(file.handle, pos - 1, from, size);
  if (result.error != 0) throw ServiceFailure{WriteFailure(result.error), file.name, result.error};
  // A short write without an error code counts as a full disk. The bytes already stored stay in
  // the file; nothing is rolled back here.
  if (result.bytes < static_cast<int64_t>(size)) throw ServiceFailure{FileError::DiskFull, file.name};
}

int64_t ListingFileLength(Listing& listing, ListingFile which) {
  const Listing::OpenFile& file = OpenFileOf(listing, which);
  const IoResult size = listing.files.size(file.handle);
  if (size.error != 0) throw ServiceFailure{ReadFailure(size.error), file.name, size.error};
  return size.bytes;
}

void RequireInsideData(int64_t dataLength, int64_t pos, size_t size) {
  // With 74 bytes of data, a 37-byte block at position 38 ends exactly at the end (37 + 37 = 74)
  // and passes, while one at 39 would need 75 and is refused.
  if (pos <= 0 || pos - 1 + static_cast<int64_t>(size) > dataLength)
    throw ServiceFailure{FileError::BadRecordNumber, kDataFileName};
}

void RequireAppendableData(int64_t dataLength, int64_t pos) {
  // With 74 bytes of data, position 75 is the furthest allowed. Position 76 would leave a gap of
  // one byte that no record wrote.
  if (pos <= 0 || pos - 1 > dataLength) throw ServiceFailure{FileError::BadRecordNumber, kDataFileName};
}

void OpenListingFile(Listing& listing, std::optional<Listing::OpenFile>& slot, const std::string& name,
                     OpenMode mode) {
  // The old file is closed before the new one is opened. If that close throws, nothing is opened
  // and the slot stays empty.
  CloseListingFile(listing, slot);
  const OpenResult opened = listing.files.open(name, mode);
  if (opened.error != 0 || opened.handle < 0) {
    throw ServiceFailure{OpenFailure(opened.error), name, opened.error};
  }
  // The slot is filled only after a successful open, so a filled slot always came with a usable
  // handle.
  slot = Listing::OpenFile{opened.handle, opened.readOnly, name, opened.writeRefusal};
}

void CloseListingFile(Listing& listing, std::optional<Listing::OpenFile>& slot) {
  if (!slot) return;
  // Handle and name are copied out because the reset destroys them, and both are still needed for
  // the close and its failure report.
  const FileHandle handle = slot->handle;
  const std::string name = slot->name;
  slot.reset();
  const int error = listing.files.close(handle);
  if (error != 0) throw ServiceFailure{CloseFailure(error), name, error};
}

void OpenListing(Listing& listing) {
  OpenListingFile(listing, listing.index, kIndexFileName, OpenMode::ReadWriteCreate);
  // If this open fails, the index file stays open in its slot until CloseListing or the next
  // OpenListing closes it.
  OpenListingFile(listing, listing.data, kDataFileName, OpenMode::ReadWriteCreate);
}

void CloseListing(Listing& listing) {
  // The data file is closed even when closing the index file fails.
  try {
    CloseListingFile(listing, listing.index);
  } catch (const ServiceFailure&) {
    // If this close fails too, its failure is the one thrown, in place of that of the index file.
    CloseListingFile(listing, listing.data);
    throw;
  }
  CloseListingFile(listing, listing.data);
}

int16_t ReadRecordCount(Listing& listing) {
  std::array<uint8_t, 2> bytes{};
  ReadListingBytes(listing, ListingFile::Index, 1, bytes.data(), bytes.size());
  // The low byte comes first: 2C 01 gives 44 + 256 = 300. Stored values above 32767 come out
  // negative, and an empty file gives 0 because missing bytes read as zero.
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

void WriteRecordCount(Listing& listing, int16_t count) {
  const auto value = static_cast<uint16_t>(count);
  const std::array<uint8_t, 2> bytes{static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
  WriteListingBytes(listing, ListingFile::Index, 1, bytes.data(), bytes.size());
}

IndexRecord ReadIndexRecord(Listing& listing, int32_t n) {
  std::array<uint8_t, kIndexRecordSize> bytes{};
  ReadListingBytes(listing, ListingFile::Index, IndexRecordPosition(n), bytes.data(), bytes.size());
  return UnpackIndexRecord(bytes);
}

void WriteIndexRecord(Listing& listing, int32_t n, const IndexRecord& record) {
  const auto bytes = PackIndexRecord(record);
  WriteListingBytes(listing, ListingFile::Index, IndexRecordPosition(n), bytes.data(), bytes.size());
}

DataRecord ReadDataRecord(Listing& listing, int32_t pos) {
  std::array<uint8_t, kDataRecordSize> bytes{};
  ReadListingBytes(listing, ListingFile::Data, pos, bytes.data(), bytes.size());
  return UnpackDataRecord(bytes);
}

void WriteDataRecord(Listing& listing, int32_t pos, const DataRecord& record) {
  const auto bytes = PackDataRecord(record);
  WriteListingBytes(listing, ListingFile::Data, pos, bytes.data(), bytes.size());
}

// Builds the same bytes as WriteRecordCount but touches no file. The offset in a FileWrite counts
// from 0, unlike the positions above.
FileWrite RecordCountWrite(int16_t count) {
  const auto value = static_cast<uint16_t>(count);
  return FileWrite{kIndexFileName, 0, {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)}};
}

FileWrite IndexRecordWrite(int32_t n, const IndexRecord& record) {
  // A planned write does not pass through WriteListingBytes, so its position check has to be made
  // here.
  if (n <= 0) throw ServiceFailure{FileError::BadRecordNumber, kDataFileName};
  const auto bytes = PackIndexRecord(record);
  return FileWrite{kIndexFileName, IndexRecordPosition(n) - 1, {bytes.begin(), bytes.end()}};
}

FileWrite DataRecordWrite(int32_t pos, const DataRecord& record) {
  if (pos <= 0) throw ServiceFailure{FileError::BadRecordNumber, kDataFileName};
  const auto bytes = PackDataRecord(record);
  return FileWrite{kDataFileName, int64_t{pos} - 1, {bytes.begin(), bytes.end()}};
}

ListingRecord ReadRecord(Listing& listing, int32_t n) {
  ListingRecord record;
  record.index = ReadIndexRecord(listing, n);
  // The index record must be read first, as its DataPos locates the data. An index slot past the
  // end of the file reads as zeros, so its DataPos of 0 makes this read throw.
  record.data = ReadDataRecord(listing, record.index.DataPos);
  return record;
}

// Opened read-only and on its own handle, so it neither creates a missing
// name nor disturbs the listing's open files; a missing name is absent.
bool ProbeFile(Listing& listing, const std::string& name) {
  const OpenResult opened = listing.files.open(name, OpenMode::ReadExisting);
  if (opened.error == ENOENT) return false;
  if (opened.error != 0 || opened.handle < 0) {
    throw ServiceFailure{OpenFailure(opened.error), name, opened.error};
  }
  std::array<uint8_t, kProbeBytes> head{};
  const IoResult result = listing.files.read(opened.handle, 0, head.data(), head.size());
  if (result.error != 0) {
    // This handle is in no slot, so nothing else would close it. The result of the close is
    // ignored so that the read failure is the one reported.
    listing.files.close(opened.handle);
    throw ServiceFailure{ReadFailure(result.error), name, result.error};
  }
  // Only bytes really read are examined, so an empty file counts as not present, just like one
  // that starts with zeros.
  const size_t got = static_cast<size_t>(std::clamp<int64_t>(result.bytes, 0, kProbeBytes));
  const bool present = std::any_of(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(got),
                                   [](uint8_t byte) { return byte != 0; });
  // A failed close outranks the answer: the caller gets the exception even when the bytes were
  // read.
  const int closeError = listing.files.close(opened.handle);
  if (closeError != 0) throw ServiceFailure{CloseFailure(closeError), name, closeError};
  return present;
}

void DeleteListingFile(Listing& listing, const std::string& name) {
  const auto holds = [&name](const std::optional<Listing::OpenFile>& slot) {
    return slot && slot->name == name;
  };
  // Checked before the service is called, so a refused file is left untouched. The name must
  // equal, as a string, the one the slot was opened under.
  if (holds(listing.index) || holds(listing.data)) throw ServiceFailure{FileError::FileAlreadyOpen, name};
  const int error = listing.files.remove(name);
  if (error != 0) throw ServiceFailure{RemoveFailure(error), name, error};
}

}  // namespace hued
