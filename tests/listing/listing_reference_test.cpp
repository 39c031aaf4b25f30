// The updates against a small reference that moves one record at a time over
// in-memory images of the two files, exactly as the steps of each operation
// read: random sequences on sound listings, then single operations on damaged
// ones (counts of 0 or less or beyond the file, DataPos values that are 0,
// negative, out of order or far away, files shorter than one record). Both
// files must match byte for byte, and where the reference meets a position of
// 0 or less, or a data write that would reach past the end of HUE.DAT (the
// append may put its one record right at the end), the real operation must
// fail with "Bad record number".

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/program_exit.hpp"
#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "listing/listing.hpp"

namespace hued {
namespace {

using test::Bytes;

struct BadPosition {};

struct Images {
  Bytes index;
  Bytes data;
};

Bytes ReadAt(const Bytes& file, int64_t pos, size_t size) {
  if (pos <= 0) throw BadPosition{};
  Bytes block(size, 0);
  for (size_t i = 0; i < size; ++i) {
    const uint64_t at = static_cast<uint64_t>(pos - 1) + i;
    if (at < file.size()) block[i] = file[at];
  }
  return block;
}

void WriteAt(Bytes& file, int64_t pos, const Bytes& block) {
  if (pos <= 0) throw BadPosition{};
  const size_t start = static_cast<size_t>(pos - 1);
  if (file.size() < start + block.size()) file.resize(start + block.size(), 0);
  std::copy(block.begin(), block.end(), file.begin() + static_cast<std::ptrdiff_t>(start));
}

// A write of the delete or the edit save: never past the end of the file.
void WriteInside(Bytes& file, int64_t pos, const Bytes& block) {
  if (pos <= 0 || static_cast<uint64_t>(pos - 1) + block.size() > file.size()) throw BadPosition{};
  WriteAt(file, pos, block);
}

int32_t Int32At(const Bytes& block, size_t at) {
  return static_cast<int32_t>(block[at] | block[at + 1] << 8 | block[at + 2] << 16 |
                              static_cast<uint32_t>(block[at + 3]) << 24);
}

int32_t RefCount(const Images& files) {
  const Bytes two = ReadAt(files.index, 1, 2);
  return static_cast<int16_t>(two[0] | two[1] << 8);
}

void RefWriteCount(Images& files, int32_t count) {
  WriteAt(files.index, 1, {static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>((count >> 8) & 0xFF)});
}

Bytes RefSlot(const Images& files, int32_t k) {
  return ReadAt(files.index, int64_t{39} * k, 39);
}

void RefAppend(Images& files, const std::string& handle, const std::string& colorKode) {
  const int32_t c = RefCount(files);
  if (c >= 32767) return;
  const int64_t p = int64_t{Int32At(RefSlot(files, c), 0)} + 37;
  if (p > INT32_MAX || p - 1 > static_cast<int64_t>(files.data.size())) throw BadPosition{};
  std::string upper = handle;
  for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  WriteAt(files.data, p, test::DataBytes({0, colorKode.substr(0, 25), test::kListingTestDate}));
  WriteAt(files.index, int64_t{39} * (c + 1),
          test::SlotBytes({static_cast<int32_t>(p), upper.substr(0, 35)}));
  RefWriteCount(files, c + 1);
}

int32_t RefDelete(Images& files, int32_t n) {
  const int32_t c = RefCount(files);
  for (int32_t k = n; k <= c; ++k) {
    const Bytes own = RefSlot(files, k);
    const Bytes behind = RefSlot(files, k + 1);
    Bytes moved = own;
    std::copy(behind.begin() + 4, behind.end(), moved.begin() + 4);
    WriteAt(files.index, int64_t{39} * k, moved);
    const int32_t e = Int32At(behind, 0);
    if (e <= 0) break;
    WriteInside(files.data, Int32At(own, 0), ReadAt(files.data, e, 37));
  }
  const int32_t after = c == -32768 ? c : c - 1;
  RefWriteCount(files, after);
  return after;
}

void RefUpdate(Images& files, int32_t n, const ListingEntry& entry) {
  Bytes slot = RefSlot(files, n);
  const Bytes handle = test::SlotBytes({0, entry.Handle.substr(0, 35)});
  std::copy(handle.begin() + 4, handle.end(), slot.begin() + 4);
  WriteAt(files.index, int64_t{39} * n, slot);
  WriteInside(
      files.data, Int32At(slot, 0),
      test::DataBytes({entry.ActiveValue, entry.ColorKode.substr(0, 25), entry.LastChanged.substr(0, 10)}));
}

class ListingReferenceTest : public ::testing::Test {
 protected:
  void Store(const Images& files) const {
    test::WriteFileBytes(dir.PathOf("HUE.IDX"), files.index);
    test::WriteFileBytes(dir.PathOf("HUE.DAT"), files.data);
  }
  Images Load() const {
    return Images{test::ReadFileBytes(dir.PathOf("HUE.IDX")), test::ReadFileBytes(dir.PathOf("HUE.DAT"))};
  }

  std::string RandomText(size_t longest) {
    std::uniform_int_distribution<size_t> length(0, longest);
    std::uniform_int_distribution<int> letter(0, 3);
    std::string text(length(random), ' ');
    for (char& ch : text) ch = "ab |"[letter(random)];
    return text;
  }

  ListingEntry RandomEntry() {
    const bool active = std::bernoulli_distribution(0.5)(random);
    return ListingEntry{RandomText(40), active ? "Yes" : "No", static_cast<int16_t>(active ? 0 : -1),
                        RandomText(30), RandomText(12)};
  }

  int32_t Pick(int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  }

  test::ScratchDir dir;
  Listing listing = test::ScratchListing(dir);
  std::mt19937 random{20261222};
};

TEST_F(ListingReferenceTest, RandomSequencesMatchTheRecordByRecordSteps) {
  for (int sequence = 0; sequence < 150; ++sequence) {
    SCOPED_TRACE(sequence);
    Images expected;
    Store(expected);
    WipeListing(listing);
    WriteFirstRecord(listing, "first", "|01");
    expected = Load();
    for (int step = 0; step < 25; ++step) {
      SCOPED_TRACE(step);
      const int32_t count = RefCount(expected);
      const int kind = Pick(0, 2);
      if (kind == 0 || count < 2) {
        const ListingEntry entry = RandomEntry();
        RefAppend(expected, entry.Handle, entry.ColorKode);
        AppendRecord(listing, entry.Handle, entry.ColorKode);
      } else if (kind == 1) {
        const int32_t n = Pick(1, count);
        EXPECT_EQ(DeleteRecord(listing, n), RefDelete(expected, n));
        CloseListing(listing);
      } else {
        const int32_t n = Pick(1, count);
        const ListingEntry entry = RandomEntry();
        RefUpdate(expected, n, entry);
        UpdateRecord(listing, n, entry);
      }
      const Images actual = Load();
      ASSERT_EQ(actual.index, expected.index);
      ASSERT_EQ(actual.data, expected.data);
    }
  }
}

struct FullListingDelete : ListingReferenceTest, ::testing::WithParamInterface<int32_t> {};

TEST_P(FullListingDelete, MatchesTheRecordByRecordSteps) {
  const int32_t n = GetParam();
  std::vector<test::SlotImage> slots;
  std::vector<test::DataImage> records;
  for (int32_t i = 0; i < kMaxRecordCount; ++i) {
    slots.push_back({1 + 37 * i, "H" + std::to_string(i)});
    records.push_back({0, "|" + std::to_string(i % 100)});
  }
  Images expected{test::IndexImage(kMaxRecordCount, slots), test::DataFileImage(records)};
  Store(expected);
  EXPECT_EQ(DeleteRecord(listing, n), RefDelete(expected, n));
  CloseListing(listing);
  const Images actual = Load();
  EXPECT_TRUE(actual.index == expected.index);
  EXPECT_TRUE(actual.data == expected.data);
}

INSTANTIATE_TEST_SUITE_P(Records, FullListingDelete, ::testing::Values(1, 2, 16384, 32767),
                         [](const auto& info) { return "Record" + std::to_string(info.param); });

// A damaged listing: a random count, slots whose DataPos values are mostly in
// steps but sometimes 0, negative, repeated or out of order, and files that
// may end anywhere, even inside the count.
Images DamagedListing(std::mt19937& random) {
  auto pick = [&random](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };
  std::vector<test::SlotImage> slots;
  const int32_t slotCount = pick(0, 8);
  for (int32_t i = 0; i < slotCount; ++i) {
    int32_t dataPos = 1 + 37 * i;
    switch (pick(0, 7)) {
      case 0:
        dataPos = 0;
        break;
      case 1:
        dataPos = -pick(1, 40);
        break;
      case 2:
        dataPos = pick(1, 400);
        break;
      case 3:
        dataPos = 1 + 37 * pick(0, 8);
        break;
      default:
        break;
    }
    slots.push_back({dataPos, "S" + std::to_string(i)});
  }
  Images files{test::IndexImage(static_cast<int16_t>(pick(-3, 10)), slots), {}};
  files.index.resize(static_cast<size_t>(pick(0, static_cast<int32_t>(files.index.size()))));
  files.data.resize(static_cast<size_t>(pick(0, 400)));
  for (uint8_t& b : files.data) b = static_cast<uint8_t>(pick(0, 255));
  return files;
}

bool PresentByProbe(const test::Bytes& file) {
  const size_t head = std::min<size_t>(file.size(), 52);
  return std::any_of(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(head),
                     [](uint8_t b) { return b != 0; });
}

int32_t CountOf(const test::Bytes& index) {
  const uint8_t low = index.size() > 0 ? index[0] : 0;
  const uint8_t high = index.size() > 1 ? index[1] : 0;
  return static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
}

// Whether the update must refuse the listing as it is: a file absent by the
// probe, an append to a count below 1, a delete outside 1..count or of the
// last record, an update past the count.
bool Refused(const Images& files, int kind, int32_t n) {
  if (!PresentByProbe(files.index) || !PresentByProbe(files.data)) return true;
  const int32_t count = CountOf(files.index);
  if (kind == 0) return count < 1;
  if (kind == 1) return n <= 0 || n > count || count < 2;
  return n > count;
}

// Against the record-by-record steps; a step that would reach position 0 or
// less fails with "Bad record number" and leaves the files as they were, and
// a listing the update refuses is left as it was too.
TEST_F(ListingReferenceTest, DamagedListingsMatchOrFailWithBadRecordNumber) {
  int failures = 0;
  int refusals = 0;
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    Images expected = DamagedListing(random);
    const Images original = expected;
    Store(expected);
    const int kind = Pick(0, 2);
    const int32_t n = Pick(-1, 10);
    const ListingEntry entry = RandomEntry();
    const bool refused = Refused(original, kind, n);
    bool referenceFailed = false;
    std::optional<int32_t> referenceCount;
    try {
      if (kind == 0) RefAppend(expected, entry.Handle, entry.ColorKode);
      if (kind == 1) referenceCount = RefDelete(expected, n);
      if (kind == 2) RefUpdate(expected, n, entry);
    } catch (const BadPosition&) {
      referenceFailed = true;
    }
    std::string message;
    std::optional<int32_t> actualCount;
    bool actualRefused = false;
    try {
      if (kind == 0)
        actualRefused =
            AppendRecord(listing, entry.Handle, entry.ColorKode) == AppendOutcome::ChangedElsewhere;
      if (kind == 1) actualCount = DeleteRecord(listing, n);
      if (kind == 2) UpdateRecord(listing, n, entry);
    } catch (const ServiceFailure& failure) {
      message = failure.message();
    } catch (const ListingChanged&) {
      actualRefused = true;
    }
    CloseListing(listing);
    const Images actual = Load();
    EXPECT_EQ(actualRefused, refused);
    if (refused || referenceFailed) {
      if (refused) {
        ++refusals;
      } else {
        ++failures;
        EXPECT_EQ(message, "Bad record number");
      }
      ASSERT_EQ(actual.index, original.index);
      ASSERT_EQ(actual.data, original.data);
      continue;
    }
    ASSERT_EQ(message, "");
    EXPECT_EQ(actualCount, referenceCount);
    ASSERT_EQ(actual.index, expected.index);
    ASSERT_EQ(actual.data, expected.data);
  }
  // The damaged cases did reach the failing positions and the refusals.
  EXPECT_GT(failures, 0);
  EXPECT_GT(refusals, 0);
}

}  // namespace
}  // namespace hued
