// Two copies of the program in one directory, each in a pseudo-terminal of
// its own: adds, edits and deletes interleaved between them, adds sent to
// both at the same moment, and a wipe in one while the other views. No
// record may be lost, duplicated or overwritten, and every command the other
// copy made stale is refused with "The listing was changed elsewhere!".

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pty/pty_session.hpp"
#include "pty/scratch_files.hpp"

namespace hued::e2e {
namespace {

constexpr const char* kChanged = "The listing was changed elsewhere!";

struct TwoCopies : ::testing::Test {
  void SetUp() override {
    dir = MakeScratchDirectory();
    WriteFileBytes(dir, "HUE.IDX", IndexFileBytes(3, {{1, "ONE"}, {38, "TWO"}, {75, "THREE"}}));
    WriteFileBytes(
        dir, "HUE.DAT",
        DataFileBytes({{0, "|01", "12-01-2026"}, {0, "|02", "12-02-2026"}, {0, "|03", "12-03-2026"}}));
    for (auto* copy : {&a, &b}) {
      SessionOptions options;
      options.binary = HUED_BINARY;
      options.workDir = dir;
      *copy = StartSession(options);
      ASSERT_TRUE(WaitForText(**copy, "(Q) - Quit to DOS"));
    }
  }
  void TearDown() override {
    a.reset();
    b.reset();
    RemoveDirectory(dir);
  }

  static ::testing::AssertionResult KeysThenText(PtySession& copy, std::string_view keys,
                                                 std::string_view text) {
    SendBytes(copy, keys);
    if (WaitForText(copy, text)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "after \"" << keys << "\" no \"" << text << "\" on\n"
                                         << ScreenText(copy);
  }

  // The handles of the listing on disk, in order, as the count names them.
  std::vector<std::string> Handles() const {
    const std::string index = FileBytes(dir, "HUE.IDX");
    const int count = static_cast<uint8_t>(index[0]) | static_cast<uint8_t>(index[1]) << 8;
    std::vector<std::string> handles;
    for (int n = 1; n <= count; ++n) {
      std::string handle = index.substr(static_cast<size_t>(39 * n - 1 + 4), 35);
      handle.erase(handle.find_last_not_of(' ') + 1);
      handles.push_back(handle);
    }
    return handles;
  }

  std::string dir;
  std::unique_ptr<PtySession> a;
  std::unique_ptr<PtySession> b;
};

TEST_F(TwoCopies, InterleavedAddsKeepEveryRecordOnce) {
  ASSERT_TRUE(KeysThenText(*a, "v", "Viewing Record 1 of 3 "));
  ASSERT_TRUE(KeysThenText(*b, "v", "Viewing Record 1 of 3 "));
  // Each add counts from the listing as it is, not as its copy last drew it.
  ASSERT_TRUE(KeysThenText(*a, "ay", "Handle:"));
  ASSERT_TRUE(KeysThenText(*b, "ay", "Handle:"));
  ASSERT_TRUE(KeysThenText(*a, "afirst\r|04\r", "Viewing Record 1 of 4 "));
  ASSERT_TRUE(KeysThenText(*b, "bfirst\r|05\r", "Viewing Record 1 of 5 "));
  // Both Enters sent at once.
  ASSERT_TRUE(KeysThenText(*a, "ayasecond\r|06", "|06"));
  ASSERT_TRUE(KeysThenText(*b, "aybsecond\r|07", "|07"));
  SendBytes(*a, "\r");
  SendBytes(*b, "\r");
  // Whichever finished first drew 6 records; the later one drew 7.
  for (PtySession* copy : {a.get(), b.get()}) {
    ASSERT_TRUE(
        WaitUntil(*copy, [&] { return ScreenContains(*copy, " of 6 ") || ScreenContains(*copy, " of 7 "); }));
  }
  EXPECT_TRUE(ScreenContains(*a, " of 7 ") || ScreenContains(*b, " of 7 "));
  std::vector<std::string> handles = Handles();
  ASSERT_EQ(handles.size(), 7u);
  std::vector<std::string> firstFive(handles.begin(), handles.begin() + 5);
  EXPECT_EQ(firstFive, (std::vector<std::string>{"ONE", "TWO", "THREE", "AFIRST", "BFIRST"}));
  std::sort(handles.begin() + 5, handles.end());
  EXPECT_EQ(std::vector<std::string>(handles.begin() + 5, handles.end()),
            (std::vector<std::string>{"ASECOND", "BSECOND"}));
  EXPECT_FALSE(JournalPendingIn(dir));
}

TEST_F(TwoCopies, StaleDeletesAndEditsAreRefusedAndChangeNothing) {
  ASSERT_TRUE(KeysThenText(*a, "v]", "Viewing Record 2 of 3 "));
  ASSERT_TRUE(KeysThenText(*b, "v]", "Viewing Record 2 of 3 "));
  ASSERT_TRUE(KeysThenText(*a, "dy", "Viewing Record 2 of 2 "));
  EXPECT_EQ(RowText(*a, 5, 20, 34), "Handle: THREE  ");
  // B still shows TWO, which is gone: its delete would take THREE.
  EXPECT_EQ(RowText(*b, 5, 20, 32), "Handle: TWO  ");
  ASSERT_TRUE(KeysThenText(*b, "dy", kChanged));
  EXPECT_EQ(Handles(), (std::vector<std::string>{"ONE", "THREE"}));
  // After a key B redraws from the files.
  ASSERT_TRUE(KeysThenText(*b, " ", "Viewing Record 2 of 2 "));
  EXPECT_EQ(RowText(*b, 5, 20, 34), "Handle: THREE  ");

  // A edits THREE while B deletes it: A's save is refused.
  ASSERT_TRUE(KeysThenText(*a, "eh", "(Q) - Save your changes"));
  ASSERT_TRUE(KeysThenText(*a, "renamed\r", "RENAMED"));
  ASSERT_TRUE(KeysThenText(*b, "dy", "Viewing Record 1 of 1 "));
  ASSERT_TRUE(KeysThenText(*a, "q", kChanged));
  EXPECT_EQ(Handles(), (std::vector<std::string>{"ONE"}));
  ASSERT_TRUE(KeysThenText(*a, " ", "Viewing Record 1 of 1 "));
  EXPECT_EQ(RowText(*a, 5, 20, 32), "Handle: ONE  ");

  // Both on the last record: the second delete is refused, the count stays 1.
  ASSERT_TRUE(KeysThenText(*a, "dy", "You can't delete the last record!"));
  EXPECT_EQ(Handles(), (std::vector<std::string>{"ONE"}));
}

// The form of B was filled before A's save: saving it would put back the
// ColorKode A had just changed.
TEST_F(TwoCopies, AnEditSavedOverTheOtherCopysEditIsRefused) {
  ASSERT_TRUE(KeysThenText(*a, "v", "Viewing Record 1 of 3 "));
  ASSERT_TRUE(KeysThenText(*b, "v", "Viewing Record 1 of 3 "));
  ASSERT_TRUE(KeysThenText(*a, "ec", "(Q) - Save your changes"));
  ASSERT_TRUE(KeysThenText(*a, "|11|11\r", "|11|11"));
  ASSERT_TRUE(KeysThenText(*a, "q", "Viewing Record 1 of 3 "));
  EXPECT_EQ(RowText(*a, 7, 20, 37), "ColorKode: |11|11 ");
  EXPECT_EQ(RowText(*b, 7, 20, 34), "ColorKode: |01 ");
  ASSERT_TRUE(KeysThenText(*b, "ea", "Active: No"));
  ASSERT_TRUE(KeysThenText(*b, "q", kChanged));
  // Record 1's data as A saved it: Active 0, ColorKode |11|11.
  EXPECT_EQ(FileBytes(dir, "HUE.DAT").substr(0, 27), std::string(2, '\0') + "|11|11" + std::string(19, ' '));
  ASSERT_TRUE(KeysThenText(*b, " ", "Viewing Record 1 of 3 "));
  EXPECT_EQ(RowText(*b, 6, 20, 31), "Active: Yes ");
  EXPECT_EQ(RowText(*b, 7, 20, 37), "ColorKode: |11|11 ");
}

// An add moves no record: the other copy's delete and edit of the record it
// shows go ahead, counted from the listing as it is now.
TEST_F(TwoCopies, AnAddInOneCopyLeavesTheOthersDeleteAndEditGoingAhead) {
  ASSERT_TRUE(KeysThenText(*a, "v", "Viewing Record 1 of 3 "));
  ASSERT_TRUE(KeysThenText(*b, "v", "Viewing Record 1 of 3 "));
  ASSERT_TRUE(KeysThenText(*a, "ay", "Handle:"));
  ASSERT_TRUE(KeysThenText(*a, "added\r|04\r", "Viewing Record 1 of 4 "));
  ASSERT_TRUE(KeysThenText(*b, "dy", "Viewing Record 1 of 3 "));
  EXPECT_FALSE(ScreenContains(*b, kChanged));
  EXPECT_EQ(RowText(*b, 5, 20, 32), "Handle: TWO  ");
  EXPECT_EQ(Handles(), (std::vector<std::string>{"TWO", "THREE", "ADDED"}));

  ASSERT_TRUE(KeysThenText(*a, "ay", "Handle:"));
  ASSERT_TRUE(KeysThenText(*a, "more\r|05\r", "Viewing Record 1 of 4 "));
  ASSERT_TRUE(KeysThenText(*b, "eh", "(Q) - Save your changes"));
  ASSERT_TRUE(KeysThenText(*b, "renamed\r", "RENAMED"));
  ASSERT_TRUE(KeysThenText(*b, "q", "Viewing Record 1 of 4 "));
  EXPECT_FALSE(ScreenContains(*b, kChanged));
  EXPECT_EQ(RowText(*b, 5, 20, 35), "Handle: RENAMED ");
  EXPECT_EQ(Handles(), (std::vector<std::string>{"RENAMED", "THREE", "ADDED", "MORE"}));
}

TEST_F(TwoCopies, AWipeWhileTheOtherViews) {
  ASSERT_TRUE(KeysThenText(*a, "v", "Viewing Record 1 of 3 "));
  ASSERT_TRUE(KeysThenText(*b, "w", "HUEs WIPED!"));
  ASSERT_TRUE(KeysThenText(*b, " ", "Handle> "));
  // While B types the first record there is no listing: A's add is refused
  // and writes nothing, and its next drawing finds no index file.
  ASSERT_TRUE(KeysThenText(*a, "aylate\r|09\r", kChanged));
  EXPECT_FALSE(FileExists(dir, "HUE.IDX"));
  EXPECT_FALSE(FileExists(dir, "HUE.DAT"));
  ASSERT_TRUE(KeysThenText(*a, " ", "HUE.IDX NOT FOUND!"));
  ASSERT_TRUE(KeysThenText(*a, " ", "(Q) - Quit to DOS"));
  ASSERT_TRUE(KeysThenText(*b, "fresh\r|15|04\r", "(Q) - Quit to DOS"));
  ASSERT_TRUE(KeysThenText(*a, "v", "Viewing Record 1 of 1 "));
  EXPECT_EQ(RowText(*a, 5, 20, 34), "Handle: FRESH  ");
  EXPECT_EQ(Handles(), (std::vector<std::string>{"FRESH"}));
  EXPECT_EQ(FileBytes(dir, "HUE.IDX.BAK"), IndexFileBytes(3, {{1, "ONE"}, {38, "TWO"}, {75, "THREE"}}));
}

}  // namespace
}  // namespace hued::e2e
