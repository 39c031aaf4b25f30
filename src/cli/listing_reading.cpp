// The refusals come in the order the viewer would meet the faults: a file
// that holds no listing, then the count, then the first record without data.

#include "cli/listing_reading.hpp"

#include <string>
#include <utility>

namespace hued {

namespace {

// Walks a listing record by record and throws CommandRefused at the first fault.
// ForEachSoundRecord does the checking, ForEachShownRecord wraps it to pass on each record's shown
// form, and RequireSoundListing runs that with an empty callback, for its refusals alone.
void RequireShowableFiles(const ListingScan& scan) {
  if (!scan.Index().holdsListing) throw CommandRefused{"HUE.IDX not found"};
  if (!scan.Data().holdsListing) throw CommandRefused{"HUE.DAT not found"};
  if (scan.Count() < 1) {
    throw CommandRefused{"HUE.IDX is damaged: record count " + std::to_string(scan.Count()) +
                         " (see 'hued check')"};
  }
}

}  // namespace

void ForEachSoundRecord(ListingScan& scan, const std::function<void(const RecordBytes&)>& each) {
  RequireShowableFiles(scan);
  // One buffer serves the whole walk, so a callback must copy what it wants to keep beyond its
  // call.
  RecordBytes record;
  for (int32_t n = 1; n <= scan.Count(); ++n) {
    scan.Read(n, record);
    if (record.DataPos <= 0) {
      throw CommandRefused{"record " + std::to_string(n) + " has no data: DataPos " +
                           std::to_string(record.DataPos) + " (see 'hued check')"};
    }
    each(record);
  }
}

void ForEachShownRecord(ListingScan& scan, const std::function<void(const ShownView&)>& each) {
  ShownRoom room;
  ForEachSoundRecord(scan, [&](const RecordBytes& record) { each(ShowStored(record, room)); });
}

ListingImage RequireSoundListing(ListingFiles files) {
  const auto view = [](const std::optional<std::string>& file) -> std::optional<std::string_view> {
    if (!file) return std::nullopt;
    return std::string_view(*file);
  };
  {
    // The scan works on views into the strings of `files`; the block ends its life before those
    // strings are moved out.
    ListingScan scan(view(files.index), view(files.data));
    ForEachShownRecord(scan, [](const ShownView&) {});
  }
  return ListingImage{std::move(*files.index), std::move(*files.data)};
}

}  // namespace hued
