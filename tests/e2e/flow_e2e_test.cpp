// The whole program in a pseudo-terminal on a fixed date, the way an operator
// uses it: wipe an old listing and create its first entry, view it, add a
// second record, page with wrap-around, edit every field of the second and
// save, delete the first, back to the menu and quit. The screens are checked
// on the way and both files byte for byte at every step that writes, against
// listings laid out field by field by the test.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "key_checks.hpp"
#include "pty/pty_session.hpp"

namespace hued::e2e {
namespace {

constexpr const char* kFixedStart = "@2026-12-22 13:45:00";
constexpr const char* kToday = "12-22-2026";
const std::string kNulHandle(35, '\0');

// PC colour n as xterm-256color shows it: palette numbers (PC 1 is blue,
// palette 4), bright as 8 more, 16 and up blinking.
struct Look {
  int fg;
  bool blink;
};
Look LookOf(int pcColor) {
  constexpr int kPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int colour = pcColor & 15;
  return {kPalette[colour & 7] + ((colour & 8) ? 8 : 0), pcColor >= 16};
}

struct WholeFlow : ::testing::Test {
  void SetUp() override {
    if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
    dir = MakeScratchDirectory();
  }
  void TearDown() override {
    session.reset();
    if (!dir.empty()) RemoveDirectory(dir);
  }

  void Start() {
    SessionOptions options;
    options.binary = HUED_BINARY;
    options.fakeTime = kFixedStart;
    options.workDir = dir;
    session = StartSession(options);
  }

  // Sends the keys, then waits until `ready` holds and the screen is quiet.
  ::testing::AssertionResult KeysThen(std::string_view keys, const std::function<bool()>& ready,
                                      std::string_view what) {
    return e2e::KeysThen(*session, keys, ready, what);
  }
  ::testing::AssertionResult KeysThenText(std::string_view keys, std::string_view text) {
    return e2e::KeysThenText(*session, keys, text);
  }
  // A field entry open at row, col with nothing typed yet.
  ::testing::AssertionResult KeysThenFieldAt(std::string_view keys, int row, int col) {
    return e2e::KeysThenFieldAt(*session, keys, row, col);
  }
  ::testing::AssertionResult KeysThenViewer(std::string_view keys, int record, int count,
                                            const std::string& handle) {
    const std::string line =
        "Viewing Record " + std::to_string(record) + " of " + std::to_string(count) + " ";
    return KeysThen(
        keys,
        [&, line] {
          return RowText(*session, 3, 30, 29 + static_cast<int>(line.size())) == line &&
                 RowText(*session, 5, 20, 27 + static_cast<int>(handle.size())) == "Handle: " + handle &&
                 ScreenContains(*session, "Quit to the main menu");
        },
        "viewer on " + line + handle);
  }

  void ExpectCell(int row, int col, const std::string& glyph, int pcColor) {
    SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
    const ScreenCell cell = CellAt(*session, row, col);
    EXPECT_EQ(cell.text, glyph);
    EXPECT_EQ(cell.fg, LookOf(pcColor).fg);
    EXPECT_EQ(cell.blink, LookOf(pcColor).blink);
    EXPECT_EQ(cell.bg, 0);
  }
  void ExpectRecordFields(const std::string& handle, const std::string& active, const std::string& colorKode,
                          const std::string& date) {
    EXPECT_EQ(RowText(*session, 5, 20, 27 + static_cast<int>(handle.size()) + 1), "Handle: " + handle + " ");
    EXPECT_EQ(RowText(*session, 6, 20, 27 + static_cast<int>(active.size()) + 1), "Active: " + active + " ");
    EXPECT_EQ(RowText(*session, 7, 20, 30 + static_cast<int>(colorKode.size()) + 1),
              "ColorKode: " + colorKode + " ");
    EXPECT_EQ(RowText(*session, 8, 20, 33 + static_cast<int>(date.size())), "Last Changed: " + date);
  }
  void ExpectFiles(const std::string& index, const std::string& data) {
    EXPECT_EQ(FileBytes(dir, "HUE.IDX"), index);
    EXPECT_EQ(FileBytes(dir, "HUE.DAT"), data);
    // The journal stays beside the listing, idle, for the next update.
    EXPECT_EQ(FilesIn(dir),
              (std::vector<std::string>{"HUE.DAT", "HUE.DAT.BAK", "HUE.IDX", "HUE.IDX.BAK", "HUE.JNL"}));
    EXPECT_FALSE(JournalPendingIn(dir));
  }

  std::string dir;
  std::unique_ptr<PtySession> session;
};

TEST_F(WholeFlow, WipeCreateViewAddPageEditDeleteAndQuitLeaveTheExpectedFiles) {
  // An old listing of three records that the wipe must move to the backups.
  WriteFileBytes(dir, "HUE.IDX",
                 IndexFileBytes(3, {{1, "OLD ONE"}, {38, "OLD TWO"}, {75, "OLD THREE"}, {112, "LEFT OVER"}}));
  WriteFileBytes(
      dir, "HUE.DAT",
      DataFileBytes({{0, "|01", "01-01-2020"}, {-1, "|02", "02-02-2020"}, {0, "|03", "03-03-2020"}}));
  Start();
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));

  // Wipe and the first entry.
  ASSERT_TRUE(KeysThenText("w", "HUEs WIPED!"));
  // Nothing is created before the first record is typed.
  EXPECT_FALSE(FileExists(dir, "HUE.IDX"));
  EXPECT_FALSE(FileExists(dir, "HUE.DAT"));
  EXPECT_TRUE(FileExists(dir, "HUE.IDX.BAK"));
  ASSERT_TRUE(KeysThenText(" ", "Handle> "));
  EXPECT_EQ(RowText(*session, 1, 1, 40), "You must now create the first HUE entry:");
  ASSERT_TRUE(KeysThenText("alice\r", "Color code (ex: |15|04|07|09) "));
  ASSERT_TRUE(KeysThenText("|15|04|07|09\r", "(Q) - Quit to DOS"));
  const IndexSlotBytes alice{1, "ALICE"};
  const DataRecordBytes aliceData{0, "|15|04|07|09", kToday};
  ExpectFiles(IndexFileBytes(1, {alice}), DataFileBytes({aliceData}));

  // The viewer on the new listing, with the preview cycling four colours.
  ASSERT_TRUE(KeysThenViewer("v", 1, 1, "ALICE"));
  ExpectRecordFields("ALICE", "Yes", "|15|04|07|09", kToday);
  EXPECT_EQ(RowText(*session, 10, 20, 68), "This is what this users ColorKode would look like");
  ExpectCell(10, 20, "T", 15);
  ExpectCell(10, 21, "h", 4);
  ExpectCell(10, 22, "i", 7);
  ExpectCell(10, 23, "s", 9);
  ExpectCell(10, 24, " ", 9);  // a blank keeps the colour before it
  ExpectCell(10, 25, "i", 15);
  ExpectCell(10, 68, "e", 15);  // the 41st non-blank character: slot 1 again

  // Add a second record while on record 1: the viewer stays on record 1.
  ASSERT_TRUE(KeysThenText("a", "Are you sure you want to add a record? [Y/N]"));
  ExpectCell(16, 17, "A", 12);
  ASSERT_TRUE(KeysThenFieldAt("y", 5, 28));
  ExpectCell(16, 17, "A", 0);  // the question blanked by printing it again in black
  EXPECT_EQ(RowText(*session, 5, 28, 62), std::string(35, ' '));
  ASSERT_TRUE(KeysThenText("bob", "Handle: bob"));
  ExpectCell(5, 28, "b", 7);
  ASSERT_TRUE(KeysThenFieldAt("\r", 7, 31));
  ASSERT_TRUE(KeysThenViewer("|12|10\r", 1, 2, "ALICE"));
  const IndexSlotBytes bob{38, "BOB"};
  const DataRecordBytes bobData{0, "|12|10", kToday};
  ExpectFiles(IndexFileBytes(2, {alice, bob}), DataFileBytes({aliceData, bobData}));

  // Paging both ways, wrapping at both ends.
  ASSERT_TRUE(KeysThenViewer("]", 2, 2, "BOB"));
  ExpectRecordFields("BOB", "Yes", "|12|10", kToday);
  ExpectCell(3, 30, "V", 11);
  ExpectCell(3, 45, "2", 3);
  ExpectCell(3, 47, "o", 11);
  ExpectCell(3, 50, "2", 3);
  ExpectCell(10, 20, "T", 12);
  ExpectCell(10, 21, "h", 10);
  ExpectCell(10, 22, "i", 12);
  ASSERT_TRUE(KeysThenViewer("]", 1, 2, "ALICE"));
  ASSERT_TRUE(KeysThenViewer("[", 2, 2, "BOB"));
  ASSERT_TRUE(KeysThenViewer("[", 1, 2, "ALICE"));
  ASSERT_TRUE(KeysThenViewer("]", 2, 2, "BOB"));

  // Edit every field of record 2 and save.
  ASSERT_TRUE(KeysThenText("e", "(Q) - Save your changes"));
  EXPECT_EQ(RowText(*session, 5, 16, 32), "(H) Handle: BOB  ");
  ExpectCell(5, 28, "B", 9);
  ASSERT_TRUE(KeysThenFieldAt("h", 5, 28));
  ASSERT_TRUE(KeysThenText("carol", "Handle: carol"));
  ExpectCell(5, 28, "c", 3);
  ASSERT_TRUE(KeysThenText("\r", "Handle: CAROL"));
  ASSERT_TRUE(KeysThenText("a", "Active: No "));
  ASSERT_TRUE(KeysThenFieldAt("c", 7, 31));
  ASSERT_TRUE(KeysThen(
      "|14|01|31\r", [&] { return CellAt(*session, 10, 20).fg == LookOf(14).fg && !session->cursorVisible; },
      "fresh preview"));
  ExpectCell(10, 20, "T", 14);
  ExpectCell(10, 21, "h", 1);
  ExpectCell(10, 22, "i", 31);
  ASSERT_TRUE(KeysThenFieldAt("l", 8, 34));
  ASSERT_TRUE(KeysThenText("01-02-2027\r", "Last Changed: 01-02-2027"));
  // Nothing is written before the save.
  ExpectFiles(IndexFileBytes(2, {alice, bob}), DataFileBytes({aliceData, bobData}));
  ASSERT_TRUE(KeysThenViewer("q", 2, 2, "CAROL"));
  ExpectRecordFields("CAROL", "No", "|14|01|31", "01-02-2027");
  const IndexSlotBytes carol{38, "CAROL"};
  const DataRecordBytes carolData{-1, "|14|01|31", "01-02-2027"};
  ExpectFiles(IndexFileBytes(2, {alice, carol}), DataFileBytes({aliceData, carolData}));

  // Delete record 1: CAROL moves into slot 1, slot 2 keeps its DataPos with
  // a NUL handle behind the new count, and the data file is not shortened.
  ASSERT_TRUE(KeysThenViewer("[", 1, 2, "ALICE"));
  ASSERT_TRUE(KeysThenText("d", "Are you sure you want to delete this record? [Y/N]"));
  ASSERT_TRUE(KeysThenViewer("y", 1, 1, "CAROL"));
  ExpectRecordFields("CAROL", "No", "|14|01|31", "01-02-2027");
  ExpectFiles(IndexFileBytes(1, {{1, "CAROL"}, {38, kNulHandle}}), DataFileBytes({carolData, carolData}));

  // Back to the menu and out.
  ASSERT_TRUE(KeysThenText("q", "(Q) - Quit to DOS"));
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
  EXPECT_EQ(RowText(*session, 1, 1, 29), "Thanks for using KoVARN0Th!!!");
  ExpectFiles(IndexFileBytes(1, {{1, "CAROL"}, {38, kNulHandle}}), DataFileBytes({carolData, carolData}));
}

}  // namespace
}  // namespace hued::e2e
