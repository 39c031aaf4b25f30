// Updates never write past the data they own: a delete whose data copies, or
// an edit save whose data record, would reach beyond the end of HUE.DAT, and
// an append whose record would start behind its end, write nothing at all
// (seen through the file-service seam) and fail with "Bad record number"
// naming HUE.DAT. A write that ends exactly at the end, and an append right
// at the end, go ahead.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "listing/listing.hpp"
#include "support/named_cases.hpp"

namespace hued {
namespace {

using test::Bytes;
using test::DataImage;
using test::SlotImage;

const DataImage kA{0, "|01"};
const DataImage kB{0, "|02"};
const DataImage kC{0, "|03"};
// Three data records: 111 bytes.
const Bytes kThreeData = test::DataFileImage({kA, kB, kC});

struct BoundsCase {
  const char* name;
  int16_t count;
  std::vector<SlotImage> slots;
  Bytes data;
  std::function<void(Listing&)> update;
  bool refused;
  size_t dataLengthAfter;
};

using test::PrintTo;

void Delete1(Listing& l) {
  DeleteRecord(l, 1);
}
void Edit2(Listing& l) {
  UpdateRecord(l, 2, {"NEW", "No", -1, "|09", "01-01-1999"});
}
void Append(Listing& l) {
  AppendRecord(l, "new", "|07");
}

Bytes Cut(Bytes bytes, size_t length) {
  bytes.resize(length);
  return bytes;
}

std::vector<BoundsCase> Cases() {
  return {
      // Copied record by record: the second copy goes to record 2's DataPos.
      {"delete copying to a far DataPos",
       3,
       {{1, "A"}, {1000000, "B"}, {75, "C"}},
       kThreeData,
       Delete1,
       true,
       111},
      {"delete copying to the largest DataPos",
       3,
       {{1, "A"}, {2147483647, "B"}, {75, "C"}},
       kThreeData,
       Delete1,
       true,
       111},
      // In steps, so moved as one block, but the block lies far behind the data.
      {"delete moving a block far behind the data",
       3,
       {{5001, "A"}, {5038, "B"}, {5075, "C"}},
       kThreeData,
       Delete1,
       true,
       111},
      // A leftover slot behind the count takes the block to the end of a
      // data file whose last record lacks its last byte.
      {"delete moving a block one byte past the end",
       3,
       {{1, "A"}, {38, "B"}, {75, "C"}, {112, "D"}},
       Cut(kThreeData, 110),
       Delete1,
       true,
       110},
      {"delete moving a block up to the end",
       3,
       {{1, "A"}, {38, "B"}, {75, "C"}, {112, "D"}},
       kThreeData,
       Delete1,
       false,
       111},
      {"edit save of a record whose DataPos is far",
       3,
       {{1, "A"}, {1000000, "B"}, {75, "C"}},
       kThreeData,
       Edit2,
       true,
       111},
      {"edit save of a record reaching one byte past the end",
       3,
       {{1, "A"}, {76, "B"}, {38, "C"}},
       kThreeData,
       Edit2,
       true,
       111},
      {"edit save of a record ending at the end",
       3,
       {{1, "A"}, {75, "B"}, {38, "C"}},
       kThreeData,
       Edit2,
       false,
       111},
      {"append behind a far last DataPos",
       3,
       {{1, "A"}, {38, "B"}, {1000000, "C"}},
       kThreeData,
       Append,
       true,
       111},
      {"append one byte behind the end", 3, {{1, "A"}, {38, "B"}, {76, "C"}}, kThreeData, Append, true, 111},
      {"append right at the end", 3, {{1, "A"}, {38, "B"}, {75, "C"}}, kThreeData, Append, false, 148},
      // Over stale data left by a delete: the new record ends past the end.
      {"append over the last bytes", 2, {{1, "A"}, {38, "B"}}, Cut(kThreeData, 90), Append, false, 111},
  };
}

struct DataBounds : ::testing::TestWithParam<BoundsCase> {
  test::ScratchDir dir;
};

TEST_P(DataBounds, AWritePastTheEndOfTheDataWritesNothing) {
  const BoundsCase& c = GetParam();
  const Bytes index = test::IndexImage(c.count, c.slots);
  test::WriteFileBytes(dir.PathOf("HUE.IDX"), index);
  test::WriteFileBytes(dir.PathOf("HUE.DAT"), c.data);
  test::FaultyFiles logged = test::InjectFaults(PosixFileService(dir.path));
  Listing listing = test::ListingOver(logged.service);
  if (!c.refused) {
    c.update(listing);
    EXPECT_EQ(test::ReadFileBytes(dir.PathOf("HUE.DAT")).size(), c.dataLengthAfter);
    EXPECT_NE(test::ReadFileBytes(dir.PathOf("HUE.IDX")), index);
    return;
  }
  try {
    c.update(listing);
    ADD_FAILURE() << "the update went ahead";
  } catch (const ServiceFailure& failure) {
    EXPECT_EQ(failure.message(), "Bad record number");
    EXPECT_EQ(failure.file, "HUE.DAT");
  }
  for (const test::LoggedWrite& write : logged.state->writes) {
    EXPECT_TRUE(write.name != "HUE.IDX" && write.name != "HUE.DAT") << "wrote " << write.name;
  }
  EXPECT_EQ(test::ReadFileBytes(dir.PathOf("HUE.IDX")), index);
  EXPECT_EQ(test::ReadFileBytes(dir.PathOf("HUE.DAT")), c.data);
  EXPECT_EQ(c.data.size(), c.dataLengthAfter);
}

INSTANTIATE_TEST_SUITE_P(DamagedDataPos, DataBounds, ::testing::ValuesIn(Cases()), test::ByName{});

}  // namespace
}  // namespace hued
