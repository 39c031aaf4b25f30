// The program entry: the status it returns and the listing files it closes
// on every way out (Quit, a failing file service turned into the fatal
// report, a break in field entry, a program exit from the terminal device).
// File failures come from the fault-injecting file service; "no file left
// open" is checked as every open matched by a close.

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "kit/pc_keys.hpp"
#include "kit/scripted_terminal.hpp"
#include "listing/listing.hpp"
#include "screens/editor.hpp"

namespace hued {
namespace {

using test::FileCall;
using test::RowText;

constexpr std::string_view kClosingLine = "Thanks for using KoVARN0Th!!!";
constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

struct EntryFixture : ::testing::Test {
  test::ScratchDir dir;
  test::ScriptedTerminal term;
  Console con = test::MakeConsole(term);
  test::FaultyFiles files = test::InjectFaults(PosixFileService(dir.path));
  Listing listing = test::ListingOver(files.service);

  void WriteTwoRecords() { test::WriteListingFiles(dir, {{"ALPHA", "|15|04"}, {"BETA", "|12"}}); }

  // Every open that succeeded was matched by a close.
  void ExpectNoFileLeftOpen() {
    EXPECT_FALSE(listing.index.has_value());
    EXPECT_FALSE(listing.data.has_value());
    EXPECT_EQ(test::CallsMade(files, FileCall::Open) - files.state->failedOpens,
              test::CallsMade(files, FileCall::Close));
  }

  // The row whose text starts with `start`, or 0.
  int RowStartingWith(std::string_view start) const {
    for (int row = 1; row <= kScreenRows; ++row) {
      if (RowText(term.shown, row).starts_with(start)) return row;
    }
    return 0;
  }
};

TEST_F(EntryFixture, QuitReturnsZeroWithTheClosingLineShown) {
  test::TypeKeys(term, "q");
  EXPECT_EQ(RunHued(con, listing), 0);
  EXPECT_EQ(RowText(term.shown, 1, 1, 29), kClosingLine);
  EXPECT_EQ(term.cursor.at, (Position{2, 1}));
  EXPECT_TRUE(term.input.empty());
  EXPECT_EQ(test::CallsMade(files), 0);
}

TEST_F(EntryFixture, QuitAfterViewingClosesTheListingTheViewerLeftOpen) {
  WriteTwoRecords();
  const test::Bytes indexBefore = test::ReadFileBytes(dir.PathOf("HUE.IDX"));
  const test::Bytes dataBefore = test::ReadFileBytes(dir.PathOf("HUE.DAT"));
  test::TypeKeys(term, "v]qq");
  EXPECT_EQ(RunHued(con, listing), 0);
  EXPECT_EQ(RowText(term.shown, 1, 1, 29), kClosingLine);
  ExpectNoFileLeftOpen();
  EXPECT_EQ(test::ReadFileBytes(dir.PathOf("HUE.IDX")), indexBefore);
  EXPECT_EQ(test::ReadFileBytes(dir.PathOf("HUE.DAT")), dataBefore);
}

struct FailureCase {
  std::string_view name;
  bool withListing;
  std::string_view keys;  // the last one answers "Hit any key"
  test::Fault fault;
  std::string_view message;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

struct EntryFailure : EntryFixture, ::testing::WithParamInterface<FailureCase> {};

TEST_P(EntryFailure, ServiceFailureGivesTheFatalReportAndStatusOne) {
  const FailureCase& c = GetParam();
  if (c.withListing) WriteTwoRecords();
  test::ArmFault(files, c.fault);
  test::TypeKeys(term, c.keys);

  EXPECT_EQ(RunHued(con, listing), 1);
  EXPECT_EQ(test::FaultsFired(files), 1);
  EXPECT_TRUE(term.input.empty()) << "the report waits for one key";
  const int reportRow = RowStartingWith(std::string(c.message) + " in module HUED     at address ");
  ASSERT_NE(reportRow, 0) << test::ScreenText(term.shown);
  EXPECT_EQ(RowText(term.shown, reportRow + 1), std::string(kScreenCols, ' '));
  EXPECT_EQ(RowText(term.shown, reportRow + 2, 1, 31), kHitAnyKey);
  ExpectNoFileLeftOpen();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, EntryFailure,
    ::testing::Values(
        // The viewer's probe of HUE.IDX cannot open it.
        FailureCase{"ProbeOpen", false, "vx", {FileCall::Open, 1, EIO}, "Path/File access error"},
        // Both files probed and opened; reading the count fails with both open.
        FailureCase{"CountRead", true, "vx", {FileCall::Read, 3, EIO}, "Path/File access error"},
        // The wipe cannot move the index file to its backup.
        FailureCase{"WipeRename", true, "wx", {FileCall::Rename, 1, EROFS}, "Permission denied"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The failure the report was made for is handed to the exit with its file
// and the system's error number, so that it can say what went wrong.
TEST_F(EntryFixture, ReportedFailureKeepsItsFileAndSystemError) {
  WriteTwoRecords();
  test::ArmFault(files, {FileCall::Read, 3, EIO});  // the count, with both files open
  test::TypeKeys(term, "vx");
  std::optional<ServiceFailure> reported;
  EXPECT_EQ(RunHued(con, listing, reported), 1);
  ASSERT_TRUE(reported.has_value());
  EXPECT_EQ(reported->kind, FileError::AccessError);
  EXPECT_EQ(reported->file, "HUE.IDX");
  EXPECT_EQ(reported->systemError, EIO);
}

TEST_F(EntryFixture, QuitReportsNoFailure) {
  WriteTwoRecords();
  test::TypeKeys(term, "vqq");
  std::optional<ServiceFailure> reported;
  EXPECT_EQ(RunHued(con, listing, reported), 0);
  EXPECT_FALSE(reported.has_value());
}

// After Quit the listing that the viewer left open cannot be closed.
TEST_F(EntryFixture, CloseFailingAfterQuitReportsBelowTheClosingLine) {
  WriteTwoRecords();
  test::ArmFault(files, {FileCall::Close, 3, ENOSPC});
  test::TypeKeys(term, "vqqx");
  EXPECT_EQ(RunHued(con, listing), 1);
  EXPECT_EQ(RowText(term.shown, 1, 1, 29), kClosingLine);
  EXPECT_EQ(RowText(term.shown, 2, 1, 9), "Disk full");
  EXPECT_EQ(test::FaultsFired(files), 1);
  ExpectNoFileLeftOpen();
}

TEST_F(EntryFixture, ProgramExitClosesTheListingAndReturnsItsStatus) {
  // The viewer waits with both files open when the terminal goes away.
  WriteTwoRecords();
  test::TypeKeys(term, "v");
  EXPECT_EQ(RunHued(con, listing), test::kScriptEnded);
  EXPECT_GT(test::CallsMade(files, FileCall::Open), 0);
  ExpectNoFileLeftOpen();
}

TEST_F(EntryFixture, BreakDuringFieldEntryEndsWithStatusOneAndClosesTheListing) {
  test::TypeKeys(term, "w ");  // the wipe, then its "HUEs WIPED!" acknowledged
  test::TypeKeys(term, "AB");
  test::TypeKey(term, std::string(1, key::kCtrlC));
  test::TypeKeys(term, "x");  // answers "Hit any key"
  EXPECT_EQ(RunHued(con, listing), 1);
  EXPECT_NE(RowStartingWith("Handle> AB*Break*"), 0) << test::ScreenText(term.shown);
  EXPECT_NE(RowStartingWith(kHitAnyKey), 0);
  EXPECT_TRUE(term.input.empty());
  ExpectNoFileLeftOpen();
}

}  // namespace
}  // namespace hued
