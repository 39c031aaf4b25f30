// Opening, reading and probing the listing files on a scratch directory:
// the reading rule (bytes beyond the end read as zero), writes that are in
// the file before the call returns, the probe that never creates or deletes,
// and "Bad record number" for positions of 0 or less.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/program_exit.hpp"
#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "listing/listing.hpp"
#include "support/named_cases.hpp"

namespace hued {
namespace {

using test::Bytes;
using test::PrintTo;
using test::ReadFileBytes;
using test::WriteFileBytes;

// The message of the ServiceFailure that `action` throws, or "" if none.
template <typename Action>
std::string FailureOf(Action action) {
  // Only ServiceFailure is turned into a message. An exception of another type passes through and
  // fails the test that called.
  try {
    action();
  } catch (const ServiceFailure& failure) {
    return failure.message();
  }
  return "";
}

// GoogleTest builds a new fixture for each test and each parameter, so no test sees the files or
// open handles of another.
class ListingReadTest : public ::testing::Test {
 protected:
  std::string PathOf(const char* name) const { return dir.PathOf(name); }

  // Must stay declared above listing, which is built from it. Members are destroyed in reverse
  // order, so the listing goes before its directory does.
  test::ScratchDir dir;
  Listing listing = test::ScratchListing(dir);
};

TEST_F(ListingReadTest, OpenCreatesBothFilesEmpty) {
  OpenListing(listing);
  EXPECT_TRUE(ReadFileBytes(PathOf("HUE.IDX")).empty());
  EXPECT_TRUE(ReadFileBytes(PathOf("HUE.DAT")).empty());
  EXPECT_EQ(ReadRecordCount(listing), 0);
  CloseListing(listing);
  EXPECT_FALSE(listing.index.has_value());
  EXPECT_FALSE(listing.data.has_value());
  CloseListing(listing);  // nothing open: nothing happens
}

// Data records are 37 bytes long (2 for Active, 25 for ColorKode, 10 for LastChanged) and DataPos
// is a byte position counted from 1, so the second record stands at 1 + 37 = 38.
TEST_F(ListingReadTest, ReadsTheRecordsOfAListing) {
  test::WriteListingFiles(dir, {{"ABC", "|01|02", 0}, {"DEF", "|15", -1, "01-02-2003"}});
  OpenListing(listing);
  EXPECT_EQ(ReadRecordCount(listing), 2);
  const ListingRecord second = ReadRecord(listing, 2);
  EXPECT_EQ(second.index.DataPos, 38);
  EXPECT_EQ(TrimBlanks(second.index.Handle), "DEF");
  EXPECT_EQ(second.data.Active, -1);
  EXPECT_EQ(TrimBlanks(second.data.ColorKode), "|15");
  EXPECT_EQ(second.data.LastChanged, "01-02-2003");
}

// The text fields come back at their full width, filled with NUL characters, neither empty nor
// padded with blanks. Code that only trims blanks would therefore not see such a handle as empty.
TEST_F(ListingReadTest, RecordBehindTheEndReadsAsZeroBytes) {
  test::WriteListingFiles(dir, {{"ABC", "|01"}});
  OpenListing(listing);
  const IndexRecord behind = ReadIndexRecord(listing, 2);
  EXPECT_EQ(behind.DataPos, 0);
  EXPECT_EQ(behind.Handle, std::string(35, '\0'));
  const DataRecord data = ReadDataRecord(listing, 38);
  EXPECT_EQ(data.Active, 0);
  EXPECT_EQ(data.ColorKode, std::string(25, '\0'));
  EXPECT_EQ(data.LastChanged, std::string(10, '\0'));
}

TEST_F(ListingReadTest, RecordCutByTheEndOfTheFileIsCompletedWithZeroBytes) {
  Bytes index = test::IndexImage(1, {{0x7F01, "ABCDEF"}});
  // Record 1 starts at offset 38. The six bytes kept behind it are the four of DataPos and the
  // first two letters of the handle.
  index.resize(38 + 6);  // DataPos and "AB" remain
  WriteFileBytes(PathOf("HUE.IDX"), index);
  OpenListing(listing);
  const IndexRecord cut = ReadIndexRecord(listing, 1);
  EXPECT_EQ(cut.DataPos, 0x7F01);
  EXPECT_EQ(cut.Handle, "AB" + std::string(33, '\0'));
}

// The count is stored low byte first, so the missing second byte counts as a zero high byte: 0x05
// gives 5.
TEST_F(ListingReadTest, OneByteIndexFileGivesItsCount) {
  WriteFileBytes(PathOf("HUE.IDX"), {0x05});
  OpenListing(listing);
  EXPECT_EQ(ReadRecordCount(listing), 5);
}

// The files are read back while the listing still holds them open, so bytes waiting in a buffer
// for the close would fail the test.
TEST_F(ListingReadTest, EachWriteIsInTheFileBeforeTheCallReturns) {
  OpenListing(listing);
  WriteRecordCount(listing, -2);
  // The count is a signed 16-bit number: -2 is 0xFFFE, written as FE FF.
  EXPECT_EQ(ReadFileBytes(PathOf("HUE.IDX")), (Bytes{0xFE, 0xFF}));
  WriteDataRecord(listing, 38, DataRecord{0, "|07", "12-22-2026"});
  const Bytes data = ReadFileBytes(PathOf("HUE.DAT"));
  // Position 38 is offset 37. Writing there in an empty file leaves a gap of 37 zero bytes before
  // the 37 of the record, 74 in all.
  ASSERT_EQ(data.size(), 74u);
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 37), Bytes(37, 0));
  EXPECT_EQ(Bytes(data.begin() + 37, data.end()), test::DataBytes({0, "|07"}));
  // The handle is still open, so no close can have put the bytes there.
  EXPECT_TRUE(listing.index.has_value());
}

struct BadPosition : ListingReadTest, ::testing::WithParamInterface<int32_t> {};

TEST_P(BadPosition, ZeroOrLessIsABadRecordNumber) {
  const int32_t n = GetParam();
  test::WriteListingFiles(dir, {{"ABC", "|01"}});
  OpenListing(listing);
  const IndexRecord anyIndex{1, "X"};
  const DataRecord anyData{0, "|01", "12-22-2026"};
  EXPECT_EQ(FailureOf([&] { ReadIndexRecord(listing, n); }), "Bad record number");
  EXPECT_EQ(FailureOf([&] { WriteIndexRecord(listing, n, anyIndex); }), "Bad record number");
  EXPECT_EQ(FailureOf([&] { ReadDataRecord(listing, n); }), "Bad record number");
  EXPECT_EQ(FailureOf([&] { WriteDataRecord(listing, n, anyData); }), "Bad record number");
  // The refused index writes have left record 1 as it was.
  EXPECT_EQ(ReadFileBytes(PathOf("HUE.IDX")), test::IndexImage(1, {{1, "ABC"}}));
}

// The lowest int32_t is written as a subtraction because 2147483648 does not fit an int. The names
// are respelled because GoogleTest does not allow a minus sign in them.
INSTANTIATE_TEST_SUITE_P(Positions, BadPosition, ::testing::Values(0, -1, -32768, -2147483647 - 1),
                         [](const auto& info) { return test::TestNameSpelling(std::to_string(info.param)); });

// Record number 1 is valid here. The failure comes from the second step, where ReadRecord takes
// the DataPos it found in the index as the position in the data file.
TEST_F(ListingReadTest, RecordWhoseDataPosIsZeroIsABadRecordNumber) {
  WriteFileBytes(PathOf("HUE.IDX"), test::IndexImage(1, {{0, "ABC"}}));
  OpenListing(listing);
  EXPECT_EQ(FailureOf([&] { ReadRecord(listing, 1); }), "Bad record number");
}

// The byte offset of so high a record number does not fit 32 bits, and a data record at this
// position ends beyond them too, so the offsets need 64-bit arithmetic.
TEST_F(ListingReadTest, FarPositionsReadAsZero) {
  test::WriteListingFiles(dir, {{"ABC", "|01"}});
  OpenListing(listing);
  EXPECT_EQ(ReadIndexRecord(listing, 2147483647).DataPos, 0);
  EXPECT_EQ(ReadDataRecord(listing, 2147483647).Active, 0);
}

TEST_F(ListingReadTest, AccessorsOnClosedFilesFail) {
  EXPECT_EQ(FailureOf([&] { ReadRecordCount(listing); }), "Path/File access error");
  // Position 1 is valid, so the message comes from the closed file and not from the position
  // check.
  EXPECT_EQ(FailureOf([&] { WriteDataRecord(listing, 1, DataRecord{}); }), "Path/File access error");
}

// The reads at the end show that neither the second open nor the probes cost the listing its
// handles or its contents.
TEST_F(ListingReadTest, ReopeningAnOpenListingAndProbingItWork) {
  test::WriteListingFiles(dir, {{"ABC", "|01"}});
  OpenListing(listing);
  OpenListing(listing);
  EXPECT_TRUE(ProbeFile(listing, "HUE.IDX"));
  EXPECT_TRUE(ProbeFile(listing, "HUE.DAT"));
  EXPECT_EQ(ReadRecordCount(listing), 1);
  EXPECT_EQ(TrimBlanks(ReadRecord(listing, 1).index.Handle), "ABC");
}

TEST_F(ListingReadTest, MissingDirectoryIsPathNotFound) {
  Listing nowhere = test::ListingOver(PosixFileService(dir.path + "/missing"));
  EXPECT_EQ(FailureOf([&] { OpenListing(nowhere); }), "Path not found");
  EXPECT_FALSE(nowhere.index.has_value());
}

// The refusal depends on this listing's own open handle: the same call succeeds after
// CloseListing, and once more after that finds no file.
TEST_F(ListingReadTest, FileTheListingHoldsOpenIsNotDeleted) {
  test::WriteListingFiles(dir, {{"ABC", "|01"}});
  OpenListing(listing);
  EXPECT_EQ(FailureOf([&] { DeleteListingFile(listing, "HUE.DAT"); }), "File already open");
  EXPECT_TRUE(test::FileExists(PathOf("HUE.DAT")));
  CloseListing(listing);
  DeleteListingFile(listing, "HUE.DAT");
  EXPECT_FALSE(test::FileExists(PathOf("HUE.DAT")));
  EXPECT_EQ(FailureOf([&] { DeleteListingFile(listing, "HUE.DAT"); }), "File not found");
}

// With exists false no file is written and content is not used. The field present is the answer
// expected from ProbeFile.
struct ProbeCase {
  const char* name;
  bool exists;
  Bytes content;
  bool present;
};

// Index 52 is the 53rd byte, the first one the probe leaves out, so the file counts as not present
// although it holds data.
Bytes ZerosThenData() {
  Bytes bytes(60, 0);
  bytes[52] = 0x41;
  return bytes;
}

// Index 51 is the 52nd byte, the last one the probe takes into account. Together with
// ZerosThenData it pins the limit from both sides.
Bytes LateByte() {
  Bytes bytes(52, 0);
  bytes[51] = 0x01;
  return bytes;
}

struct Probe : ListingReadTest, ::testing::WithParamInterface<ProbeCase> {};

TEST_P(Probe, NeverCreatesOrDeletesAFile) {
  const ProbeCase& c = GetParam();
  const std::string path = PathOf("HUE.IDX");
  if (c.exists) WriteFileBytes(path, c.content);
  EXPECT_EQ(ProbeFile(listing, "HUE.IDX"), c.present);
  EXPECT_EQ(test::FileExists(path), c.exists);
  if (c.exists) {
    EXPECT_EQ(ReadFileBytes(path), c.content);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Probe,
    ::testing::Values(ProbeCase{"missing name", false, {}, false}, ProbeCase{"empty file", true, {}, false},
                      ProbeCase{"1-byte file 0x01", true, {0x01}, true},
                      ProbeCase{"60 zero bytes", true, Bytes(60, 0), false},
                      ProbeCase{"data behind 52 zero bytes", true, ZerosThenData(), false},
                      ProbeCase{"non-zero byte 52", true, LateByte(), true},
                      ProbeCase{"normal listing", true, test::IndexImage(1, {{1, "ABC"}}), true}),
    test::ByName{});

}  // namespace
}  // namespace hued
