// Finding a record by part of its handle through the real program: "/"
// asks on row 16, the search runs forward from the record after the one on
// screen and wraps, without regard to ASCII case; "N" repeats it from the
// record on screen; nothing found says "Not found!" blinking until a key
// and leaves the record on screen. Esc or Ctrl+C closes the Go to and Find
// prompts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer_e2e_support.hpp"

namespace hued::e2e {
namespace {

// Record 5 is stored in mixed case, as a listing written elsewhere may be.
const std::vector<std::string> kHandles = {"RED FOX", "BLUE JAY", "GREEN ANT", "BLUE WHALE", "Grey Owl"};
const int kCount = static_cast<int>(kHandles.size());

std::unique_ptr<PtySession> StartOnRecord(const ListingDir& dir, int record) {
  auto session = StartInViewer(dir);
  SendBytes(*session, std::string(static_cast<size_t>(record - 1), ']'));
  EXPECT_TRUE(WaitForRecord(*session, record, kCount));
  return session;
}

::testing::AssertionResult ShowsHandleOf(const PtySession& session, int record) {
  const std::string expected = RowOf({{20, "Handle: " + kHandles[static_cast<size_t>(record - 1)]}});
  if (RowText(session, 5) == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row 5 is \"" << RowText(session, 5) << "\"";
}

void ExpectPromptInColor12(const PtySession& session, const std::string& prompt) {
  EXPECT_EQ(RowText(session, 16), RowOf({{17, prompt}}));
  for (int col = 17; col < 17 + static_cast<int>(prompt.size()); ++col) {
    EXPECT_EQ(CellAt(session, 16, col).fg, PaletteOf(12)) << "column " << col;
    EXPECT_FALSE(CellAt(session, 16, col).blink) << "column " << col;
  }
  EXPECT_TRUE(session.cursorVisible);
  EXPECT_EQ(CursorAt(session).row, 16);
  EXPECT_EQ(CursorAt(session).col, 17 + static_cast<int>(prompt.size()));
}

// "Not found!" in blinking light red where the prompt was; the record stays
// until a key, and after it.
void ExpectNotFoundThenSameRecord(PtySession& session, int record) {
  ASSERT_TRUE(WaitUntil(session, [&] {
    return VisibleRowText(session, 16) == RowOf({{17, "Not found!"}});
  })) << ScreenText(session);
  for (int col = 17; col <= 26; ++col) {
    EXPECT_EQ(CellAt(session, 16, col).fg, PaletteOf(12)) << "column " << col;
    EXPECT_TRUE(CellAt(session, 16, col).blink) << "column " << col;
  }
  EXPECT_FALSE(session.cursorVisible);
  EXPECT_TRUE(ShowsRecord(session, record, kCount));
  EXPECT_TRUE(ShowsHandleOf(session, record));
  SendBytes(session, "x");
  ASSERT_TRUE(WaitForRecord(session, record, kCount));
  EXPECT_TRUE(ShowsHandleOf(session, record));
}

void Find(PtySession& session, const std::string& typed) {
  SendBytes(session, "/");
  ASSERT_TRUE(WaitUntil(session, [&] { return session.cursorVisible; })) << ScreenText(session);
  ExpectPromptInColor12(session, "Find handle: ");
  SendBytes(session, typed + "\r");
}

struct FindCase {
  const char* name;
  int start;
  std::string typed;
  int expected;  // 0: "Not found!"
};

void PrintTo(const FindCase& c, std::ostream* out) {
  *out << c.name;
}

class FindHandle : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindHandle, ShowsTheFirstMatchAfterTheRecordOnScreen) {
  const FindCase& c = GetParam();
  ListingDir dir(kHandles);
  auto session = StartOnRecord(dir, c.start);
  Find(*session, c.typed);
  if (c.expected == 0) {
    ExpectNotFoundThenSameRecord(*session, c.start);
  } else {
    ASSERT_TRUE(WaitForRecord(*session, c.expected, kCount));
    EXPECT_TRUE(ShowsHandleOf(*session, c.expected));
  }
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
}

INSTANTIATE_TEST_SUITE_P(Searches, FindHandle,
                         ::testing::Values(FindCase{"MatchLater", 1, "jay", 2},
                                           FindCase{"FirstOfTwoMatchesLater", 1, "BLUE", 2},
                                           FindCase{"RecordOnScreenIsPassedOver", 2, "BLUE", 4},
                                           FindCase{"MatchEarlierWithWrap", 4, "FOX", 1},
                                           FindCase{"MatchOfTheRecordOnScreenOnlyViaWrap", 3, "GREEN", 3},
                                           FindCase{"PartInsideWithABlank", 1, "EN A", 3},
                                           FindCase{"LowerCaseTextFindsUpperCaseHandle", 1, "wHaLe", 4},
                                           FindCase{"UpperCaseTextFindsMixedCaseHandle", 1, "GREY OWL", 5},
                                           FindCase{"NoMatch", 3, "ZEBRA", 0},
                                           FindCase{"PaddingBlanksAreNotPartOfTheHandle", 2, "\"FOX \"", 0}),
                         [](const ::testing::TestParamInfo<FindCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(FindAgain, NRepeatsTheLastSearchFromTheRecordOnScreenInEitherCase) {
  ListingDir dir(kHandles);
  auto session = StartOnRecord(dir, 1);
  Find(*session, "blue");
  ASSERT_TRUE(WaitForRecord(*session, 2, kCount));
  SendBytes(*session, "n");
  ASSERT_TRUE(WaitForRecord(*session, 4, kCount));
  SendBytes(*session, "N");
  ASSERT_TRUE(WaitForRecord(*session, 2, kCount));
  EXPECT_TRUE(ShowsHandleOf(*session, 2));

  // A later search replaces the text "N" repeats; a lone match comes back to itself.
  Find(*session, "ant");
  ASSERT_TRUE(WaitForRecord(*session, 3, kCount));
  SendBytes(*session, "]n");
  ASSERT_TRUE(WaitForRecord(*session, 3, kCount));
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
}

TEST(FindAgain, NBeforeAnySearchChangesNothing) {
  ListingDir dir(kHandles);
  auto session = StartOnRecord(dir, 2);
  SendBytes(*session, "n]");
  ASSERT_TRUE(WaitForRecord(*session, 3, kCount));
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
}

TEST(FindAgain, NWithNothingToFindSaysNotFound) {
  ListingDir dir(kHandles);
  auto session = StartOnRecord(dir, 1);
  Find(*session, "zebra");
  ExpectNotFoundThenSameRecord(*session, 1);
  SendBytes(*session, "]]N");
  ExpectNotFoundThenSameRecord(*session, 3);
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
}

// Esc or Ctrl+C closes the Go to or Find prompt after a text that would
// have moved the viewer: the prompt is gone, the record on screen stays, no
// search is remembered for "N", and the program goes on.
struct ClosingCase {
  const char* name;
  std::string command;
  std::string prompt;
  std::string typed;
  std::string closingKey;
};

void PrintTo(const ClosingCase& c, std::ostream* out) {
  *out << c.name;
}

class ClosedPrompt : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosedPrompt, LeavesTheRecordOnScreenAndTheProgramGoesOn) {
  const ClosingCase& c = GetParam();
  ListingDir dir(kHandles);
  auto session = StartOnRecord(dir, 2);
  SendBytes(*session, c.command);
  ASSERT_TRUE(WaitUntil(*session, [&] { return session->cursorVisible; })) << ScreenText(*session);
  SendBytes(*session, c.typed);
  ASSERT_TRUE(WaitForText(*session, c.prompt + c.typed)) << ScreenText(*session);
  SendBytes(*session, c.closingKey);
  ASSERT_TRUE(WaitForRecord(*session, 2, kCount));
  EXPECT_TRUE(ShowsHandleOf(*session, 2));
  EXPECT_FALSE(session->cursorVisible);
  EXPECT_FALSE(ScreenContains(*session, "*Break*"));
  EXPECT_FALSE(session->exitStatus.has_value());

  SendBytes(*session, "n]");
  ASSERT_TRUE(WaitForRecord(*session, 3, kCount));
  EXPECT_TRUE(ShowsHandleOf(*session, 3));
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
}

INSTANTIATE_TEST_SUITE_P(Prompts, ClosedPrompt,
                         ::testing::Values(ClosingCase{"GoToByEsc", "g", "Go to record: ", "4", "\x1b"},
                                           ClosingCase{"GoToByCtrlC", "g", "Go to record: ", "4", "\x03"},
                                           ClosingCase{"FindByEsc", "/", "Find handle: ", "whale", "\x1b"},
                                           ClosingCase{"FindByCtrlC", "/", "Find handle: ", "whale", "\x03"}),
                         [](const ::testing::TestParamInfo<ClosingCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace hued::e2e
