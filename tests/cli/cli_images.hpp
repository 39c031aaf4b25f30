// Listings for the command-line tests, laid out by hand through the test
// kit's image builder and held as the in-memory files the commands read.

#pragma once

#include <string>
#include <vector>

#include "cli/listing_image.hpp"
#include "kit/listing_images.hpp"

namespace hued::test {

inline std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

inline ListingImage ImageOf(int16_t count, const std::vector<SlotImage>& slots,
                            const std::vector<DataImage>& data) {
  return ListingImage{Text(IndexImage(count, slots)), Text(DataFileImage(data))};
}

// Records laid out as the program lays them out: record i at DataPos 1 + 37 * (i - 1).
inline ListingImage ImageOf(const std::vector<EntryImage>& entries) {
  std::vector<SlotImage> slots;
  std::vector<DataImage> data;
  for (size_t i = 0; i < entries.size(); ++i) {
    slots.push_back({static_cast<int32_t>(1 + 37 * i), entries[i].handle});
    data.push_back({entries[i].active, entries[i].colorKode, entries[i].lastChanged});
  }
  return ImageOf(static_cast<int16_t>(entries.size()), slots, data);
}

inline std::vector<ShownRecord> ShownRecordsOf(const ListingImage& image) {
  std::vector<ShownRecord> records;
  for (int32_t n = 1; n <= CountOf(image); ++n) records.push_back(ShowRecord(image, n));
  return records;
}

}  // namespace hued::test
