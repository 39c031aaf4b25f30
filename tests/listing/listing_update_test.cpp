// The updates against hand-made file images: each table row starts from a
// listing, runs a sequence of appends, deletes and updates, and expects both
// files byte for byte, leftover slots and stale data behind the count
// included. Then the new-listing example, the wipe, and the 16-bit limit.
// Every row of a table runs as a test of its own, in a fresh directory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/program_exit.hpp"
#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "listing/listing.hpp"
#include "support/named_cases.hpp"

namespace hued {
namespace {

using test::Bytes;
using test::DataFileImage;
using test::DataImage;
using test::IndexImage;
using test::PrintTo;
using test::ReadFileBytes;
using test::SlotImage;
using test::WriteFileBytes;

// A handle of zero bytes is what a delete leaves in the last slot when the index ends behind it:
// the bytes past the end read as zeros and are moved in. A blank handle would be 35 spaces
// instead.
const std::string kNulHandle(35, '\0');
const DataImage kA{0, "|01"};
const DataImage kB{0, "|02"};
const DataImage kC{0, "|03"};
// Active, colour and date all differ from the other images, so stale data that a delete moves
// forward can be recognised in the result.
const DataImage kZ{-1, "|09", "01-01-1999"};

// One operation of a sequence. Append ignores n, and only Delete looks at deleteGives, the record
// count that DeleteRecord must return.
struct Step {
  enum Kind { Append, Delete, Update } kind;
  int32_t n = 0;
  ListingEntry entry;  // Append uses Handle and ColorKode
  int16_t deleteGives = 0;
};

Step AppendStep(std::string handle, std::string colorKode) {
  Step step{Step::Append, 0, {}, 0};
  step.entry.Handle = std::move(handle);
  step.entry.ColorKode = std::move(colorKode);
  return step;
}

Step DeleteStep(int32_t n, int16_t gives) {
  return Step{Step::Delete, n, {}, gives};
}

Step UpdateStep(int32_t n, ListingEntry entry) {
  return Step{Step::Update, n, std::move(entry), 0};
}

struct UpdateCase {
  const char* name;
  Bytes indexBefore;
  Bytes dataBefore;
  std::vector<Step> steps;
  Bytes indexAfter;
  Bytes dataAfter;
};

// Data records are 37 bytes long and positions count from 1, so three records in order stand at 1,
// 38 and 75.
const Bytes kThreeIndex = IndexImage(3, {{1, "A"}, {38, "B"}, {75, "C"}});
const Bytes kThreeData = DataFileImage({kA, kB, kC});

// Deletes move handles and data forward, but each slot keeps its own DataPos. Deleting 2 of 3 puts
// handle C into slot 2, which still says 38, and copies the data from 75 to 38. Slot 3 takes zero
// bytes from behind the end and keeps 75, where the old data stays. A following append takes
// position 38 + 37 = 75 from the last counted slot and fills that leftover, so the files do not
// grow.
std::vector<UpdateCase> UpdateCases() {
  return {
      {"append to a one-record listing",
       IndexImage(1, {{1, "A"}}),
       DataFileImage({kA}),
       {AppendStep("b", "|02")},
       IndexImage(2, {{1, "A"}, {38, "B"}}),
       DataFileImage({kA, kB})},
      {"delete 2 of 3",
       kThreeIndex,
       kThreeData,
       {DeleteStep(2, 2)},
       IndexImage(2, {{1, "A"}, {38, "C"}, {75, kNulHandle}}),
       DataFileImage({kA, kC, kC})},
      {"append after deleting 2 of 3",
       kThreeIndex,
       kThreeData,
       {DeleteStep(2, 2), AppendStep("d", "|04")},
       IndexImage(3, {{1, "A"}, {38, "C"}, {75, "D"}}),
       DataFileImage({kA, kC, {0, "|04"}})},
      {"delete 1 of 3",
       kThreeIndex,
       kThreeData,
       {DeleteStep(1, 2)},
       IndexImage(2, {{1, "B"}, {38, "C"}, {75, kNulHandle}}),
       DataFileImage({kB, kC, kC})},
      {"delete the last record, index file ends after it",
       kThreeIndex,
       kThreeData,
       {DeleteStep(3, 2)},
       IndexImage(2, {{1, "A"}, {38, "B"}, {75, kNulHandle}}),
       kThreeData},
      {"delete the last record with a stale slot behind it",
       IndexImage(2, {{1, "A"}, {38, "B"}, {75, "Z"}}),
       DataFileImage({kA, kB, kZ}),
       {DeleteStep(2, 1)},
       IndexImage(1, {{1, "A"}, {38, "Z"}, {75, "Z"}}),
       DataFileImage({kA, kZ, kZ})},
      {"delete twice then append reuses the first leftover slot",
       kThreeIndex,
       kThreeData,
       {DeleteStep(1, 2), DeleteStep(1, 1), AppendStep("e", "|05")},
       IndexImage(2, {{1, "C"}, {38, "E"}, {75, kNulHandle}}),
       DataFileImage({kC, {0, "|05"}, kC})},
      {"update keeps every DataPos",
       kThreeIndex,
       kThreeData,
       {UpdateStep(2, {"New name", "No", -1, "|0910", "01-01-1999"})},
       IndexImage(3, {{1, "A"}, {38, "New name"}, {75, "C"}}),
       DataFileImage({kA, {-1, "|0910", "01-01-1999"}, kC})},
      {"update follows a DataPos out of order",
       IndexImage(2, {{75, "A"}, {1, "B"}}),
       DataFileImage({kB, kB, kA}),
       {UpdateStep(1, {"Q", "Yes", 0, "|07", "02-02-2002"})},
       IndexImage(2, {{75, "Q"}, {1, "B"}}),
       DataFileImage({kB, kB, {0, "|07", "02-02-2002"}})},
      {"append cuts and upper-cases",
       IndexImage(1, {{1, "A"}}),
       DataFileImage({kA}),
       {AppendStep(std::string(35, 'x') + "y", std::string(25, '7') + "8")},
       IndexImage(2, {{1, "A"}, {38, std::string(35, 'X')}}),
       DataFileImage({kA, {0, std::string(25, '7')}})},
  };
}

// The helpers go to the files by path and not through the listing, so a test sees what is really
// on disk. The directory is declared before the listing and therefore outlives it.
class ListingUpdateTest : public ::testing::Test {
 protected:
  Bytes IndexBytes() const { return ReadFileBytes(dir.PathOf("HUE.IDX")); }
  Bytes DataBytes() const { return ReadFileBytes(dir.PathOf("HUE.DAT")); }
  void Write(const Bytes& index, const Bytes& data) const {
    WriteFileBytes(dir.PathOf("HUE.IDX"), index);
    WriteFileBytes(dir.PathOf("HUE.DAT"), data);
  }

  test::ScratchDir dir;
  Listing listing = test::ScratchListing(dir);
};

struct UpdateSequence : ListingUpdateTest, ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateSequence, GivesTheExpectedBytes) {
  const UpdateCase& c = GetParam();
  Write(c.indexBefore, c.dataBefore);
  // All steps share one listing without reopening it by hand, so each operation has to cope with
  // the state the one before left.
  for (const Step& step : c.steps) {
    switch (step.kind) {
      case Step::Append:
        EXPECT_EQ(AppendRecord(listing, step.entry.Handle, step.entry.ColorKode), AppendOutcome::Appended);
        break;
      case Step::Delete:
        EXPECT_EQ(DeleteRecord(listing, step.n), step.deleteGives);
        break;
      case Step::Update:
        // Nothing is checked here; an update shows only in the bytes compared at the end.
        UpdateRecord(listing, step.n, step.entry);
        break;
    }
  }
  CloseListing(listing);
  EXPECT_EQ(IndexBytes(), c.indexAfter);
  EXPECT_EQ(DataBytes(), c.dataAfter);
}

INSTANTIATE_TEST_SUITE_P(Sequences, UpdateSequence, ::testing::ValuesIn(UpdateCases()), test::ByName{});

// Each update closes what it opened, so no listing file stays open behind
// the lock it ran under.
TEST_F(ListingUpdateTest, OperationsLeaveTheFilesClosed) {
  Write(kThreeIndex, kThreeData);
  AppendRecord(listing, "d", "|04");
  EXPECT_FALSE(listing.index || listing.data);
  // The delete starts with the files already open, so it must close those as well and not just
  // files it opened itself.
  OpenListing(listing);
  DeleteRecord(listing, 1);
  EXPECT_FALSE(listing.index || listing.data);
  UpdateRecord(listing, 1, {"B", "Yes", 0, "|02", "12-22-2026"});
  EXPECT_FALSE(listing.index || listing.data);
  EXPECT_FALSE(test::JournalPendingIn(dir.path));
}

TEST_F(ListingUpdateTest, NewListingIsTheSeventySevenAndThirtySevenByteExample) {
  WriteFirstRecord(listing, "abc", "|15|04|07|09");
  EXPECT_FALSE(listing.index || listing.data);

  // The bytes are spelled out here instead of coming from IndexImage, so a wrong layout in that
  // helper could not hide a wrong file.
  Bytes index = {0x01, 0x00};
  // Slot 1 starts at position 39, so 36 zero bytes follow the two of the count. With 4 bytes of
  // DataPos and 35 of handle the file comes to 77.
  index.resize(38, 0);
  for (const uint8_t b : {0x01, 0x00, 0x00, 0x00}) index.push_back(b);
  for (const char ch : std::string("ABC") + std::string(32, ' ')) index.push_back(static_cast<uint8_t>(ch));
  Bytes data = {0x00, 0x00};
  // The colour's 12 characters and 13 blanks fill its 25 bytes; with 2 bytes of Active before and
  // 10 of date behind, that makes 37.
  for (const char ch : std::string("|15|04|07|09") + std::string(13, ' ') + "12-22-2026") {
    data.push_back(static_cast<uint8_t>(ch));
  }
  ASSERT_EQ(index.size(), 77u);
  ASSERT_EQ(data.size(), 37u);
  EXPECT_EQ(IndexBytes(), index);
  EXPECT_EQ(DataBytes(), data);
}

TEST_F(ListingUpdateTest, NewListingAfterTheWipeKeepsTheOldOneAsBackups) {
  Write(kThreeIndex, kThreeData);
  // The wipe has to come first, since WriteFirstRecord refuses names that already exist. It moves
  // the old files away, which frees both names and keeps their bytes.
  WipeListing(listing);
  WriteFirstRecord(listing, "abc", "|01");
  EXPECT_EQ(IndexBytes(), IndexImage(1, {{1, "ABC"}}));
  EXPECT_EQ(DataBytes(), DataFileImage({{0, "|01"}}));
  EXPECT_EQ(ReadFileBytes(dir.PathOf("HUE.IDX.BAK")), kThreeIndex);
  EXPECT_EQ(ReadFileBytes(dir.PathOf("HUE.DAT.BAK")), kThreeData);
}

// The first entry never writes into a name that is there already, a
// symbolic link least of all.
struct PlantedCase {
  const char* name;
  void (*plant)(const test::ScratchDir& dir);  // "elsewhere" is there to link to
};

struct FirstEntryOverExisting : ListingUpdateTest, ::testing::WithParamInterface<PlantedCase> {};

TEST_P(FirstEntryOverExisting, IsRefusedAndWritesNothing) {
  const std::string target = dir.PathOf("elsewhere");
  WriteFileBytes(target, {0x41});
  GetParam().plant(dir);
  // Taken before the attempt: where only the data file is planted, the refusal must not leave a
  // new index behind, and where the index is planted it must still be there.
  const bool indexPlanted = test::FileExists(dir.PathOf("HUE.IDX"));
  try {
    WriteFirstRecord(listing, "abc", "|01");
    ADD_FAILURE() << "the first entry wrote over an existing name";
  } catch (const ServiceFailure& failure) {
    EXPECT_EQ(failure.kind, FileError::AccessError);
  }
  // Writing through the link would change this byte, and writing through the dangling one would
  // create "nowhere", which the next check rules out.
  EXPECT_EQ(ReadFileBytes(target), (Bytes{0x41}));
  EXPECT_FALSE(test::FileExists(dir.PathOf("nowhere")));
  EXPECT_EQ(test::FileExists(dir.PathOf("HUE.IDX")), indexPlanted);
  EXPECT_FALSE(test::JournalPendingIn(dir.path));
}

// Each case plants a single name, so either file alone must be enough for the refusal. The lambdas
// capture nothing, which lets them convert to the plain function pointer.
const PlantedCase kPlantedCases[] = {
    {"an index file",
     [](const test::ScratchDir& dir) { WriteFileBytes(dir.PathOf("HUE.IDX"), kThreeIndex); }},
    {"a data file", [](const test::ScratchDir& dir) { WriteFileBytes(dir.PathOf("HUE.DAT"), kThreeData); }},
    {"a symbolic link as the data file",
     [](const test::ScratchDir& dir) {
       ASSERT_EQ(symlink(dir.PathOf("elsewhere").c_str(), dir.PathOf("HUE.DAT").c_str()), 0);
     }},
    {"a dangling symbolic link as the data file",
     [](const test::ScratchDir& dir) {
       ASSERT_EQ(symlink(dir.PathOf("nowhere").c_str(), dir.PathOf("HUE.DAT").c_str()), 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Names, FirstEntryOverExisting, ::testing::ValuesIn(kPlantedCases), test::ByName{});

// The two flags say which files exist before the listing is opened; those that do get the same
// content.
struct WipeCase {
  const char* name;
  bool index;
  bool data;
  Bytes content;
};

struct WipeOf : ListingUpdateTest, ::testing::WithParamInterface<WipeCase> {};

TEST_P(WipeOf, MovesBothFilesToTheirBackupsWhateverTheyHold) {
  const WipeCase& c = GetParam();
  if (c.index) WriteFileBytes(dir.PathOf("HUE.IDX"), c.content);
  if (c.data) WriteFileBytes(dir.PathOf("HUE.DAT"), c.content);
  OpenListing(listing);  // the viewer leaves them open (and creates a missing one empty)
  WipeListing(listing);
  EXPECT_FALSE(test::FileExists(dir.PathOf("HUE.IDX")));
  EXPECT_FALSE(test::FileExists(dir.PathOf("HUE.DAT")));
  EXPECT_FALSE(listing.index || listing.data);
  // A backup is compared only for a file the test wrote itself. For one that OpenListing created
  // empty, the test asks only that its name is gone.
  if (c.index) {
    EXPECT_EQ(ReadFileBytes(dir.PathOf("HUE.IDX.BAK")), c.content);
  }
  if (c.data) {
    EXPECT_EQ(ReadFileBytes(dir.PathOf("HUE.DAT.BAK")), c.content);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, WipeOf,
                         ::testing::Values(WipeCase{"a listing", true, true, kThreeIndex},
                                           WipeCase{"60 zero bytes with data behind them", true, true,
                                                    [] {
                                                      // The first 52 bytes are zero, so the probe would
                                                      // take such a file for absent. The wipe must still
                                                      // move it with its data, or the byte at index 55
                                                      // would be lost.
                                                      Bytes b(60, 0);
                                                      b[55] = 0x41;
                                                      return b;
                                                    }()},
                                           WipeCase{"empty files", true, true, {}},
                                           WipeCase{"only the index file", true, false, kThreeIndex},
                                           WipeCase{"neither file", false, false, {}}),
                         test::ByName{});

// Positions run in steps of 37 from 1, so record 32767 stands at 1 + 37 * 32766 = 1212343.
std::vector<SlotImage> FullSlots(int32_t records) {
  std::vector<SlotImage> slots;
  for (int32_t i = 0; i < records; ++i) slots.push_back({1 + 37 * i, "H" + std::to_string(i + 1)});
  return slots;
}

TEST_F(ListingUpdateTest, FullListingRefusesAnAppendAndKeepsItsFiles) {
  const Bytes index = IndexImage(kMaxRecordCount, FullSlots(kMaxRecordCount));
  // One data record is enough, because a full listing is refused before its data matters. One more
  // than 32767 would not fit the signed 16-bit count.
  const Bytes data = DataFileImage({kA});
  Write(index, data);
  EXPECT_EQ(AppendRecord(listing, "one more", "|01"), AppendOutcome::ListingFull);
  EXPECT_FALSE(listing.index || listing.data);
  EXPECT_EQ(IndexBytes(), index);
  EXPECT_EQ(DataBytes(), data);
}

TEST_F(ListingUpdateTest, AppendFillsTheLastSlotOfASixteenBitCount) {
  // The data of every record is there: the new record goes right behind it.
  Write(IndexImage(kMaxRecordCount - 1, FullSlots(kMaxRecordCount - 1)),
        DataFileImage(std::vector<DataImage>(kMaxRecordCount - 1, kA)));
  EXPECT_EQ(AppendRecord(listing, "last", "|01"), AppendOutcome::Appended);
  // The append closed the files, so they are opened again for the reads below.
  OpenListing(listing);
  EXPECT_EQ(ReadRecordCount(listing), kMaxRecordCount);
  const ListingRecord last = ReadRecord(listing, kMaxRecordCount);
  // The 32766 records before it fill 1212342 bytes, so position 1212343 is right at the end of the
  // data, the furthest an append may write.
  EXPECT_EQ(last.index.DataPos, 1 + 37 * (kMaxRecordCount - 1));
  EXPECT_EQ(TrimBlanks(last.index.Handle), "LAST");
  EXPECT_EQ(last.data.LastChanged, "12-22-2026");
}

TEST_F(ListingUpdateTest, DeletingTheLastOfAFullListingReadsTheSlotBehindIt) {
  Write(IndexImage(kMaxRecordCount, FullSlots(kMaxRecordCount)), DataFileImage({kA}));
  // Slot 32768 lies behind the end of the index and reads as zeros. Its handle is moved into slot
  // 32767, and its DataPos of 0 stops the delete before any data is copied, which is why a data
  // file of one record suffices and stays unchanged.
  EXPECT_EQ(DeleteRecord(listing, kMaxRecordCount), kMaxRecordCount - 1);
  OpenListing(listing);
  const IndexRecord former = ReadIndexRecord(listing, kMaxRecordCount);
  EXPECT_EQ(former.DataPos, 1 + 37 * (kMaxRecordCount - 1));
  EXPECT_EQ(former.Handle, kNulHandle);
  EXPECT_EQ(DataBytes(), DataFileImage({kA}));
}

}  // namespace
}  // namespace hued
