// Wipe and first entry, reached from the main menu: the old listing deleted
// without a question, the announcement, the two prompts, the new listing's
// bytes, and the viewer showing it afterwards; before all of it, the trial
// of the directory with a file of the wipe's own, and its failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "kit/call_log.hpp"
#include "screen_fixture.hpp"
#include "support/named_cases.hpp"

namespace hued::test {
namespace {

using test::PrintTo;
using WipeAndCreateTest = ScreenFixture;

// The listing created with handle abc and ColorKode |15|04|07|09 today,
// written out byte by byte.
Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

ListingImage CreatedListing() {
  ListingImage image;
  image.index = Bytes{0x01, 0x00};
  image.index.resize(38, 0x00);
  for (uint8_t byte : {0x01, 0x00, 0x00, 0x00}) image.index.push_back(byte);
  const Bytes handle = Text("ABC" + std::string(32, ' '));
  image.index.insert(image.index.end(), handle.begin(), handle.end());
  image.data = Bytes{0x00, 0x00};
  const Bytes texts = Text("|15|04|07|09" + std::string(13, ' ') + "12-22-2026");
  image.data.insert(image.data.end(), texts.begin(), texts.end());
  return image;
}

TEST_F(WipeAndCreateTest, AnnouncesTheWipeWithTheOldListingAlreadyGone) {
  WriteListing(ImageOf(NumberedEntries(4)));
  TypeKeys(term, "w");
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  ExpectScreen(Shown(), {{1, PanelRow1()}, {2, PanelRow2()}, {10, RowOf({{35, "HUEs WIPED!"}})}});
  ExpectRunColor(Shown(), 10, 35, 45, 28);
  // Neither listing file exists while the first record is typed; the old
  // listing waits in the backups.
  EXPECT_FALSE(Exists(kIndexFileName));
  EXPECT_FALSE(Exists(kDataFileName));
  EXPECT_EQ(FileBytes("HUE.IDX.BAK"), ImageOf(NumberedEntries(4)).index);
  EXPECT_EQ(FileBytes("HUE.DAT.BAK"), ImageOf(NumberedEntries(4)).data);
}

TEST_F(WipeAndCreateTest, AsksForTheFirstRecordOnACleanScreen) {
  TypeKeys(term, "Wx");
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  ExpectScreen(Shown(), {{1, RowOf({{1, "You must now create the first HUE entry:"}})},
                         {2, RowOf({{1, "Handle> "}})}});
  ExpectRunColor(Shown(), 1, 1, 40, 11);
  ExpectRunColor(Shown(), 2, 1, 8, 3);
  EXPECT_EQ(term.cursor.at, (Position{2, 9}));

  term.input.clear();
  TypeKeys(term, "wxabc\r|15");
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  EXPECT_EQ(RowText(Shown(), 2), RowOf({{1, "Handle> abc"}}));
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{1, "Color code (ex: |15|04|07|09) |15"}}));
  ExpectRunColor(Shown(), 3, 1, 33, 3);
}

struct WipeCase {
  const char* name;
  bool oldListing;
};

struct WipeAndCreate : ScreenFixture, ::testing::WithParamInterface<WipeCase> {};

TEST_P(WipeAndCreate, CreatesTheFirstRecordAndTheViewerShowsIt) {
  if (GetParam().oldListing) WriteListing(ImageOf(NumberedEntries(5)));
  TypeKeys(term, "wxabc\r|15|04|07|09\r");
  // Back in the main menu.
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  EXPECT_EQ(RowText(Shown(), 2, 36, 44), "Main Menu");
  ExpectFiles(CreatedListing());

  term.input.clear();
  TypeKeys(term, "v");
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 1 of 1 "}}));
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{20, "Handle: ABC"}}));
  EXPECT_EQ(RowText(Shown(), 6), RowOf({{20, "Active: Yes"}}));
  EXPECT_EQ(RowText(Shown(), 7), RowOf({{20, "ColorKode: |15|04|07|09"}}));
  EXPECT_EQ(RowText(Shown(), 8), RowOf({{20, "Last Changed: 12-22-2026"}}));
  ExpectFiles(CreatedListing());
}

INSTANTIATE_TEST_SUITE_P(Listings, WipeAndCreate,
                         ::testing::Values(WipeCase{"OverAnOldListing", true},
                                           WipeCase{"FromNothing", false}),
                         ByName{});

// Before anything is moved the wipe tries out its directory with a file of
// its own, through the same file service: made new, written and flushed,
// renamed, removed.
struct TrialRun : ScreenFixture {
  void SetUp() override {
    WriteListing(ImageOf(NumberedEntries(3)));
    listing.files = LogCalls(faulty.service, log);
    con.device.show = [this, show = con.device.show](const CellGrid& grid, CursorView cursor) {
      show(grid, cursor);
      if (ScreenText(grid).find("HUEs WIPED!") != std::string::npos) wipedShown = true;
    };
  }

  // The calls before the wipe's first rename of a listing file.
  std::vector<LoggedCall> TrialCalls() const {
    std::vector<LoggedCall> calls;
    for (const LoggedCall& call : log->calls) {
      if (call.call == FileCall::Rename && call.name.starts_with("HUE.IDX ")) break;
      calls.push_back(call);
    }
    return calls;
  }

  FaultyFiles faulty = InjectFaults(PosixFileService(dir.path));
  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  bool wipedShown = false;
};

TEST_F(TrialRun, WritesAndFlushesAFirstListingsBytesAndLeavesNothingBehind) {
  TypeKeys(term, "w");
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  EXPECT_TRUE(wipedShown);
  const std::vector<LoggedCall> trial = TrialCalls();
  ASSERT_FALSE(trial.empty());
  ASSERT_EQ(trial.front().call, FileCall::Open);
  EXPECT_EQ(trial.front().mode, OpenMode::CreateNew);
  const std::string probe = trial.front().name;
  EXPECT_TRUE(probe.starts_with("HUE.")) << probe;
  // The bytes of record 1 in both files at the least, all on the disk
  // before the file is closed.
  ASSERT_FALSE(faulty.state->writes.empty());
  EXPECT_EQ(faulty.state->writes.front().name, probe);
  EXPECT_GE(faulty.state->writes.front().bytes.size(), 77u + 37u);
  const auto flushed = std::find_if(trial.begin(), trial.end(), [&](const LoggedCall& call) {
    return call.call == FileCall::Sync && call.name == probe;
  });
  const auto closed = std::find_if(trial.begin(), trial.end(), [&](const LoggedCall& call) {
    return call.call == FileCall::Close && call.name == probe;
  });
  EXPECT_LT(flushed, closed);
  const auto renamed = std::find_if(trial.begin(), trial.end(), [&](const LoggedCall& call) {
    return call.call == FileCall::Rename && call.name.starts_with(probe + " ");
  });
  ASSERT_NE(renamed, trial.end());
  // Only the backups are left, the old listing, and the wipe's journal, idle.
  EXPECT_EQ(FilesIn(dir.path), (std::vector<std::string>{"HUE.DAT.BAK", "HUE.IDX.BAK", "HUE.JNL"}));
  EXPECT_FALSE(JournalPendingIn(dir.path));
  EXPECT_EQ(FileBytes("HUE.IDX.BAK"), ImageOf(NumberedEntries(3)).index);
}

// A name that exists (left by a copy that died while trying) is passed over
// and never renamed onto or removed.
TEST_F(TrialRun, PassesOverANameThatIsTaken) {
  ArmFault(faulty, Fault{FileCall::Open, 1, EEXIST});
  TypeKeys(term, "w");
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  EXPECT_TRUE(wipedShown);
  EXPECT_EQ(FaultsFired(faulty), 1);
  const std::string taken = log->calls.front().name;
  for (const LoggedCall& call : TrialCalls()) {
    if (call.call != FileCall::Remove && call.call != FileCall::Rename) continue;
    EXPECT_NE(call.name, taken);
    EXPECT_FALSE(call.name.ends_with(" " + taken)) << call.name;
  }
}

struct TrialFault {
  const char* name;
  Fault fault;
  const char* message;
};

struct RefusedTrial : TrialRun, ::testing::WithParamInterface<TrialFault> {};

// The fatal report comes at once over the main menu, before "HUEs WIPED!":
// the old listing stays where it was and no name of the trial is left.
TEST_P(RefusedTrial, EndsInTheFatalReportWithTheOldListingInPlace) {
  ArmFault(faulty, GetParam().fault);
  TypeKeys(term, "w ");
  EXPECT_EQ(RunHued(con, listing), 1);
  EXPECT_EQ(FaultsFired(faulty), 1);
  EXPECT_FALSE(wipedShown);
  EXPECT_EQ(RowText(Shown(), 23), RowOf({{32, "(Q) - Quit to DOS"}}));
  const std::string report = std::string(GetParam().message) + " in module HUED     at address ";
  bool reported = false;
  for (int row = 1; row <= kScreenRows; ++row)
    reported = reported || RowText(Shown(), row).starts_with(report);
  EXPECT_TRUE(reported) << ScreenText(Shown());
  ExpectFiles(ImageOf(NumberedEntries(3)));
  EXPECT_EQ(FilesIn(dir.path), (std::vector<std::string>{"HUE.DAT", "HUE.IDX"}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedTrial,
    ::testing::Values(
        TrialFault{"CreateOnAReadOnlyFileSystem", {FileCall::Open, 1, EROFS}, "Permission denied"},
        TrialFault{"CreateInARemovedDirectory", {FileCall::Open, 1, ENOENT}, "Path not found"},
        TrialFault{"CreateRefused", {FileCall::Open, 1, EACCES}, "Path/File access error"},
        TrialFault{"WriteOnAFullDisk", {FileCall::Write, 1, ENOSPC}, "Disk full"},
        TrialFault{"ShortWrite", {.call = FileCall::Write, .nth = 1, .shortWrite = true}, "Disk full"},
        TrialFault{"FlushOnAFullDisk", {FileCall::Sync, 1, ENOSPC}, "Disk full"},
        TrialFault{"SecondCreateInAFullDirectory", {FileCall::Open, 2, ENOSPC}, "Too many files"},
        TrialFault{"RenameRefused", {FileCall::Rename, 1, EACCES}, "Path/File access error"},
        TrialFault{"DirectoryFlushFailing", {FileCall::Sync, 2, EIO}, "Path/File access error"},
        TrialFault{"RemoveOnAReadOnlyFileSystem", {FileCall::Remove, 1, EROFS}, "Permission denied"}),
    ByName{});

}  // namespace
}  // namespace hued::test
