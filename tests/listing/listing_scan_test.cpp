// The whole-listing reading of the commands: every record exactly as the
// editor's own record by record reading gives it (the reading rule at the
// ends of short files, DataPos wherever it points), through the mapping and
// through plain reads alike; a missing file, the probe's rule, failures
// named by file, and a file cut short while it is mapped, which reads as
// zero bytes and fails at the end instead of ending the program.

#include "listing/listing_scan.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/errors.hpp"
#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "listing/file_mapping.hpp"
#include "listing/listing.hpp"

namespace hued {
namespace {

using test::Bytes;
using test::DataImage;
using test::SlotImage;
using test::WriteFileBytes;

// kA and kB differ in Active, colour and date alike, so a record taken from the wrong position
// shows up in whichever field is compared.
const DataImage kA{0, "|01", "12-22-2026"};
const DataImage kB{-1, "|15|04", "01-02-2025"};

struct LayoutCase {
  const char* name;
  Bytes index;
  Bytes data;
};

// A size below the length drops the tail, which gives the layouts files that end inside a record.
// A larger size would add zero bytes instead.
Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// The file service without its mapping: every file is read instead.
FileService ReadingOnly(FileService files) {
  // The parameter is a copy, so the caller's service keeps its own mapping functions.
  files.map = nullptr;
  files.unmap = nullptr;
  return files;
}

// The iterator pair keeps zero bytes inside the text. Built from a C string, an index with count 2
// would already end after its first byte.
std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Each layout is written to a fresh directory and scanned in three ways: mapped, read, and from
// strings in memory. The editor's functions, working on the same two files through a listing of
// their own, supply the expected values, so no layout needs a table of results.
class ScanLayouts : public ::testing::TestWithParam<LayoutCase> {
 protected:
  void SetUp() override {
    WriteFileBytes(dir.PathOf("HUE.IDX"), GetParam().index);
    WriteFileBytes(dir.PathOf("HUE.DAT"), GetParam().data);
  }

  // Record n of the scan beside the editor's reading of it.
  void ExpectAsTheEditorReads(ListingScan& scan, int32_t n) {
    SCOPED_TRACE("record " + std::to_string(n));
    RecordBytes scanned;
    scan.Read(n, scanned);
    OpenListing(editor);
    const IndexRecord index = ReadIndexRecord(editor, n);
    EXPECT_EQ(scanned.number, n);
    EXPECT_EQ(scanned.DataPos, index.DataPos);
    // Stored() is compared with its padding, so a handle filled up with blanks does not pass for
    // one filled up with zero bytes.
    EXPECT_EQ(scanned.Handle.Stored(), index.Handle);
    // The editor's data read is asked only for a position of 1 or more. For 0 or -37 there is no
    // editor's answer to compare with, so the scan itself is held to Active 0 and a colour of zero
    // bytes.
    if (index.DataPos >= 1) {
      const DataRecord data = ReadDataRecord(editor, index.DataPos);
      EXPECT_EQ(scanned.Active, data.Active);
      EXPECT_EQ(scanned.ColorKode.Stored(), data.ColorKode);
      EXPECT_EQ(scanned.LastChanged.Stored(), data.LastChanged);
    } else {
      EXPECT_EQ(scanned.Active, 0);
      EXPECT_EQ(scanned.ColorKode.Stored(), std::string(kColorKodeWidth, '\0'));
    }
    CloseListing(editor);
  }

  void ExpectEveryRecordAsTheEditorReads(ListingScan& scan) {
    EXPECT_TRUE(scan.Index().present);
    EXPECT_EQ(scan.Index().size, static_cast<int64_t>(GetParam().index.size()));
    EXPECT_EQ(scan.Data().size, static_cast<int64_t>(GetParam().data.size()));
    // This goes one record past the whole slots, to cover the reading behind the end. Two records
    // make 38 + 2 * 39 = 116 bytes, 116 / 39 gives 2, and record 3 is tried as well; an index of
    // just the count still tries record 1.
    const int32_t last = static_cast<int32_t>(GetParam().index.size()) / kIndexRecordSize + 1;
    // Backwards, so that nothing depends on reading in order.
    for (int32_t n = last; n >= 1; --n) ExpectAsTheEditorReads(scan, n);
    // Files that nobody changed during the scan must pass this closing check without an exception.
    scan.Finish();
  }

  test::ScratchDir dir;
  Listing editor = test::ScratchListing(dir);
};

TEST_P(ScanLayouts, ReadsEveryRecordAsTheEditorDoesThroughTheMapping) {
  Listing listing = test::ScratchListing(dir);
  ListingScan scan(listing);
  ExpectEveryRecordAsTheEditorReads(scan);
}

TEST_P(ScanLayouts, ReadsEveryRecordAsTheEditorDoesWithoutTheMapping) {
  Listing listing = test::ListingOver(ReadingOnly(PosixFileService(dir.path)));
  ListingScan scan(listing);
  ExpectEveryRecordAsTheEditorReads(scan);
}

TEST_P(ScanLayouts, ReadsEveryRecordAsTheEditorDoesFromMemory) {
  // Both strings are declared before the scan, so they are destroyed after it and the scan can
  // refer to them throughout.
  const std::string index = Text(GetParam().index), data = Text(GetParam().data);
  ListingScan scan(index, data);
  ExpectEveryRecordAsTheEditorReads(scan);
}

// The cuts fall inside record 2. An index of 100 bytes leaves 23 bytes of its slot, the DataPos
// and 19 of the 35 handle bytes. A data file of 50 bytes leaves 13 of its 37, Active and 11 bytes
// of colour. What lies behind the cut has to read as the editor reads it.
INSTANTIATE_TEST_SUITE_P(
    Listings, ScanLayouts,
    ::testing::Values(
        LayoutCase{"in_order", test::IndexImage(2, {{1, "ABC"}, {38, "DEF"}}), test::DataFileImage({kA, kB})},
        LayoutCase{"data_out_of_order", test::IndexImage(3, {{75, "ABC"}, {1, "DEF"}, {38, "GHI"}}),
                   test::DataFileImage({kA, kB, kA})},
        LayoutCase{"index_cut_inside_a_record", Cut(test::IndexImage(2, {{1, "ABC"}, {38, "DEF"}}), 100),
                   test::DataFileImage({kA, kB})},
        LayoutCase{"data_cut_inside_a_record", test::IndexImage(2, {{1, "ABC"}, {38, "DEF"}}),
                   Cut(test::DataFileImage({kA, kB}), 50)},
        LayoutCase{"data_beyond_the_end", test::IndexImage(2, {{1, "ABC"}, {5000, "DEF"}}),
                   test::DataFileImage({kA})},
        LayoutCase{"no_data_position", test::IndexImage(3, {{1, "ABC"}, {0, "DEF"}, {-37, "GHI"}}),
                   test::DataFileImage({kA})},
        LayoutCase{"count_only", Bytes{2, 0}, test::DataFileImage({kA})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListingScan, TakesAMissingFileForOneThatIsNotPresent) {
  test::ScratchDir dir;
  WriteFileBytes(dir.PathOf("HUE.DAT"), test::DataFileImage({kA}));
  Listing listing = test::ScratchListing(dir);
  ListingScan scan(listing);
  EXPECT_FALSE(scan.Index().present);
  EXPECT_FALSE(scan.Index().holdsListing);
  EXPECT_EQ(scan.Count(), 0);
  EXPECT_TRUE(scan.Data().present);
  EXPECT_TRUE(scan.Data().holdsListing);
  // The scan must not create the index it did not find, unlike OpenListing, which leaves an empty
  // file in its place.
  EXPECT_EQ(test::FilesIn(dir.path), std::vector<std::string>{"HUE.DAT"});
}

TEST(ListingScan, HoldsAListingByTheProbesRule) {
  // Present exactly when a non-zero byte stands among the first 52 bytes.
  const std::string one("\x01", 1), zeros(60, '\0');
  std::string late(60, '\0');
  // Index 52 is the 53rd byte, just outside the probe, while index 51 below is the last byte
  // inside it; the pair pins the boundary from both sides.
  late[52] = 'x';
  std::string last(52, '\0');
  last[51] = 'x';
  ListingScan scan(one, zeros);
  EXPECT_TRUE(scan.Index().holdsListing);
  EXPECT_FALSE(scan.Data().holdsListing);
  ListingScan later(late, last);
  EXPECT_FALSE(later.Index().holdsListing);
  EXPECT_TRUE(later.Data().holdsListing);
}

TEST(ListingScan, NamesTheFileThatCannotBeOpened) {
  test::ScratchDir dir;
  WriteFileBytes(dir.PathOf("HUE.IDX"), test::IndexImage(1, {{1, "ABC"}}));
  // A directory under the data file's name cannot be read as a file. The index is sound, so the
  // failure has to carry the name of the second file.
  ASSERT_EQ(mkdir(dir.PathOf("HUE.DAT").c_str(), 0755), 0);
  Listing listing = test::ScratchListing(dir);
  try {
    ListingScan scan(listing);
    ADD_FAILURE() << "a directory was read as HUE.DAT";
  } catch (const ServiceFailure& failure) {
    EXPECT_EQ(failure.file, "HUE.DAT");
    EXPECT_EQ(failure.systemError, EISDIR);
    EXPECT_EQ(failure.message(), "Path/File access error");
  }
}

// The parameter says whether the service keeps its mapping. The second Read call is expected to
// belong to HUE.DAT either way.
class ScanReadFailure : public ::testing::TestWithParam<bool> {};

TEST_P(ScanReadFailure, NamesTheFileThatCannotBeRead) {
  test::ScratchDir dir;
  WriteFileBytes(dir.PathOf("HUE.IDX"), test::IndexImage(1, {{1, "ABC"}}));
  WriteFileBytes(dir.PathOf("HUE.DAT"), test::DataFileImage({kA}));
  const bool mapping = GetParam();
  const FileService inner = PosixFileService(dir.path);
  test::FaultyFiles faulty = test::InjectFaults(mapping ? inner : ReadingOnly(inner));
  // The second file's reading fails.
  test::ArmFault(faulty, test::Fault{.call = test::FileCall::Read, .nth = 2, .error = EIO});
  Listing listing = test::ListingOver(faulty.service);
  try {
    ListingScan scan(listing);
    ADD_FAILURE() << "the failing read went unnoticed";
  } catch (const ServiceFailure& failure) {
    EXPECT_EQ(failure.file, "HUE.DAT");
    EXPECT_EQ(failure.systemError, EIO);
  }
  // Exactly one fault fired, so the EIO above came from the armed call and the read was not tried
  // again into a second fault.
  EXPECT_EQ(test::FaultsFired(faulty), 1);
  // Both files were closed again.
  EXPECT_EQ(test::CallsMade(faulty, test::FileCall::Close), 2);
}

INSTANTIATE_TEST_SUITE_P(Reading, ScanReadFailure, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "mapped" : "read"; });

// A data file of several pages, cut down to a few bytes by another program
// while it is mapped.
TEST(ListingScan, ReadsAFileCutShortWhileMappedAsZerosAndFailsAtTheEnd) {
  test::ScratchDir dir;
  std::vector<SlotImage> slots;
  std::vector<DataImage> data;
  for (int i = 0; i < 400; ++i) {
    // Record 400 gets DataPos 1 + 37 * 399 = 14764. With pages of 4096 bytes that is the fourth
    // page, and only the first survives the cut to 100 bytes.
    slots.push_back({1 + 37 * i, "USER " + std::to_string(i + 1)});
    data.push_back(kB);
  }
  WriteFileBytes(dir.PathOf("HUE.IDX"), test::IndexImage(400, slots));
  WriteFileBytes(dir.PathOf("HUE.DAT"), test::DataFileImage(data));
  Listing listing = test::ScratchListing(dir);
  ListingScan scan(listing);
  // The cut has to come after the scan was built, because the mapping must still have the old
  // length when the pages behind it vanish.
  ASSERT_EQ(truncate(dir.PathOf("HUE.DAT").c_str(), 100), 0);
  RecordBytes record;
  scan.Read(400, record);  // at offset 14763, pages beyond what is left
  // Every record was written with Active -1 and a colour, so zeros here cannot be the old content.
  // The handle comes from the index, which was not cut, and stays readable.
  EXPECT_EQ(record.Active, 0);
  EXPECT_EQ(record.ColorKode.Stored(), std::string(kColorKodeWidth, '\0'));
  EXPECT_EQ(record.Handle.Stored().substr(0, 8), "USER 400");
  // Read gives zeros without throwing, so this call is where a caller learns that the records it
  // got were not all real.
  try {
    scan.Finish();
    ADD_FAILURE() << "the cut went unnoticed";
  } catch (const ServiceFailure& failure) {
    EXPECT_EQ(failure.file, "HUE.DAT");
    EXPECT_EQ(failure.systemError, EIO);
  }
}

// What handled SIGBUS before the mapping still handles a bus error that
// is not about a mapped page (this one ends the program with status 42).
void EndWith42(int) {
  _exit(42);
}

// The statement runs in a child process, so neither the handler nor the exit touches the other
// tests. The handler is installed before the mapping, which then has to pass the signal on. Status
// 3 means the mapping failed, 4 that raise came back, and 42 that the earlier handler ran.
TEST(FileMapping, LeavesABusErrorElsewhereToTheHandlerBeforeIt) {
  EXPECT_EXIT(
      {
        struct sigaction before {};
        before.sa_handler = EndWith42;
        sigemptyset(&before.sa_mask);
        sigaction(SIGBUS, &before, nullptr);
        test::ScratchDir dir;
        WriteFileBytes(dir.PathOf("F"), Bytes(10, 1));
        const int fd = open(dir.PathOf("F").c_str(), O_RDONLY);
        const MapResult mapped = MapFileForReading(fd, 10);
        if (mapped.error != 0) _exit(3);
        raise(SIGBUS);
        _exit(4);
      },
      ::testing::ExitedWithCode(42), "");
}

// Two mappings overlap here, and the earlier handler is compared only after both have ended.
TEST(FileMapping, PutsTheHandlerBeforeItBackWhenTheLastMappingEnds) {
  test::ScratchDir dir;
  WriteFileBytes(dir.PathOf("F"), Bytes(10, 1));
  const int fd = open(dir.PathOf("F").c_str(), O_RDONLY);
  struct sigaction before {};
  sigaction(SIGBUS, nullptr, &before);
  const MapResult first = MapFileForReading(fd, 10);
  const MapResult second = MapFileForReading(fd, 10);
  ASSERT_EQ(first.error, 0);
  ASSERT_EQ(second.error, 0);
  struct sigaction during {};
  sigaction(SIGBUS, nullptr, &during);
  EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
  EXPECT_EQ(UnmapFile(first.bytes, 10), 0);
  EXPECT_EQ(UnmapFile(second.bytes, 10), 0);
  struct sigaction after {};
  sigaction(SIGBUS, nullptr, &after);
  EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
  // This flag decides whether the system calls the handler with one argument or three, so it has
  // to come back together with the pointer.
  EXPECT_EQ(after.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);
  close(fd);
}

}  // namespace
}  // namespace hued
