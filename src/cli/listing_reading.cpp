// Reading a listing file whole through the file service: one open, one read
// one byte longer than the file (so its short count shows the end), further
// reads only if the file grew, one close. The file is closed however the
// reading ends.

#include "cli/listing_reading.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/errors.hpp"
#include "listing/file_errors.hpp"

namespace hued {

namespace {

constexpr size_t kReadChunk = 1 << 20;
constexpr size_t kProbeBytes = 52;

}  // namespace

std::optional<std::string> ReadWholeFile(Listing& listing, const std::string& name) {
  const OpenResult opened = listing.files.open(name, OpenMode::ReadExisting);
  if (opened.error == ENOENT) return std::nullopt;
  if (opened.error != 0 || opened.handle < 0)
    throw ServiceFailure(OpenFailure(opened.error), name, opened.error);
  // The length, where the service tells it, makes one read of the right size.
  size_t chunk = kReadChunk;
  if (listing.files.size) {
    const IoResult length = listing.files.size(opened.handle);
    if (length.error == 0 && length.bytes >= 0) chunk = static_cast<size_t>(length.bytes) + 1;
  }
  std::string bytes;
  while (true) {
    const size_t had = bytes.size();
    bytes.resize(had + chunk);
    const IoResult got = listing.files.read(opened.handle, static_cast<int64_t>(had),
                                            reinterpret_cast<uint8_t*>(bytes.data() + had), chunk);
    if (got.error != 0) {
      listing.files.close(opened.handle);
      throw ServiceFailure(ReadFailure(got.error), name, got.error);
    }
    bytes.resize(had + static_cast<size_t>(std::max<int64_t>(got.bytes, 0)));
    if (got.bytes < static_cast<int64_t>(chunk)) break;
    chunk = kReadChunk;
  }
  listing.files.close(opened.handle);
  return bytes;
}

ListingFiles ReadListingFiles(Listing& listing) {
  ListingFiles files;
  files.index = ReadWholeFile(listing, kIndexFileName);
  files.data = ReadWholeFile(listing, kDataFileName);
  return files;
}

bool FileExists(Listing& listing, const std::string& name) {
  const OpenResult opened = listing.files.open(name, OpenMode::ReadExisting);
  if (opened.error == ENOENT) return false;
  if (opened.error != 0 || opened.handle < 0)
    throw ServiceFailure(OpenFailure(opened.error), name, opened.error);
  listing.files.close(opened.handle);
  return true;
}

bool HoldsListing(const std::optional<std::string>& file) {
  if (!file) return false;
  const std::string_view head = std::string_view(*file).substr(0, kProbeBytes);
  return std::any_of(head.begin(), head.end(), [](char c) { return c != '\0'; });
}

ListingImage RequireSoundListing(ListingFiles files) {
  if (!HoldsListing(files.index)) throw CommandRefused{"HUE.IDX not found"};
  if (!HoldsListing(files.data)) throw CommandRefused{"HUE.DAT not found"};
  ListingImage image{std::move(*files.index), std::move(*files.data)};
  const int16_t count = CountOf(image);
  if (count < 1) {
    throw CommandRefused{"HUE.IDX is damaged: record count " + std::to_string(count) + " (see 'hued check')"};
  }
  if (const int32_t n = FirstRecordWithoutData(image); n > 0) {
    throw CommandRefused{"record " + std::to_string(n) + " has no data: DataPos " +
                         std::to_string(IndexRecordAt(image, n).DataPos) + " (see 'hued check')"};
  }
  return image;
}

}  // namespace hued
