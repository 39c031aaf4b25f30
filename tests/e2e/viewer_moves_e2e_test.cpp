// The viewer's jumps through the real program: Home and End to the first
// and the last record, PgUp and PgDn ten records back and on, stopping at
// the ends, on listings of 1, 2 and 25 records; and "G", which goes to a
// typed record number and leaves the record on screen for anything that is
// not a number from 1 to the count.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer_e2e_support.hpp"

namespace hued::e2e {
namespace {

// Two parameterized suites drive the program through a terminal session, each test on a listing
// directory of its own. A case pairs the input, as keys or typed text, with the record number that
// must be showing afterwards. The test starts in the viewer, sends the input, waits for that
// record and then compares the Handle row with the text its number gives. Both tests end by
// sending "qq" and requiring exit code 0, so landing on the right record is not enough if the
// program then fails to quit.
struct MoveCase {
  const char* name;
  int count;
  std::vector<VTermKey> keys;
  int expected;
};

// GoogleTest finds this overload by argument type; without it a failing case would be shown as a
// dump of its bytes.
void PrintTo(const MoveCase& c, std::ostream* out) {
  *out << c.name;
}

class ViewerMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ViewerMoves, LandOnTheRecordAndStopAtTheEnds) {
  const MoveCase& c = GetParam();
  ListingDir dir(NumberedHandles(c.count));
  auto session = StartInViewer(dir);
  // The keys go out with no wait between them, so only the record reached after the last one is
  // checked.
  for (VTermKey key : c.keys) SendKey(*session, key);
  ASSERT_TRUE(WaitForRecord(*session, c.expected, c.count));
  char handle[32];
  // The number is padded to two digits: record 1 gives USER01, record 25 gives USER25.
  std::snprintf(handle, sizeof handle, "Handle: USER%02d", c.expected);
  EXPECT_EQ(RowText(*session, 5), RowOf({{20, handle}}));
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
}

constexpr VTermKey kHome = VTERM_KEY_HOME;
constexpr VTermKey kEnd = VTERM_KEY_END;
constexpr VTermKey kPgUp = VTERM_KEY_PAGEUP;
constexpr VTermKey kPgDn = VTERM_KEY_PAGEDOWN;

// With 25 records, PgDn goes from 1 to 11 and 21, and a third stops at 25 because 31 is past the
// end. From the last record PgUp gives 15, then 5, then 1.
INSTANTIATE_TEST_SUITE_P(
    EdgesOfOneTwoAndTwentyFive, ViewerMoves,
    ::testing::Values(
        MoveCase{"OneHome", 1, {kHome}, 1}, MoveCase{"OneEnd", 1, {kEnd}, 1},
        MoveCase{"OnePgUp", 1, {kPgUp}, 1}, MoveCase{"OnePgDn", 1, {kPgDn}, 1},
        MoveCase{"TwoEndFromFirst", 2, {kEnd}, 2}, MoveCase{"TwoHomeFromLast", 2, {kEnd, kHome}, 1},
        MoveCase{"TwoPgDnStopsAtLast", 2, {kPgDn}, 2}, MoveCase{"TwoPgDnOnLastStays", 2, {kPgDn, kPgDn}, 2},
        MoveCase{"TwoPgUpOnFirstStays", 2, {kPgUp}, 1}, MoveCase{"TwoPgUpStopsAtFirst", 2, {kEnd, kPgUp}, 1},
        MoveCase{"TwentyFiveEnd", 25, {kEnd}, 25}, MoveCase{"TwentyFiveHomeFromLast", 25, {kEnd, kHome}, 1},
        MoveCase{"TwentyFivePgDnTenOn", 25, {kPgDn}, 11},
        MoveCase{"TwentyFivePgDnTwice", 25, {kPgDn, kPgDn}, 21},
        MoveCase{"TwentyFivePgDnStopsAtLast", 25, {kPgDn, kPgDn, kPgDn}, 25},
        MoveCase{"TwentyFivePgDnOnLastStays", 25, {kEnd, kPgDn}, 25},
        MoveCase{"TwentyFivePgUpTenBack", 25, {kEnd, kPgUp}, 15},
        MoveCase{"TwentyFivePgUpStopsAtFirst", 25, {kEnd, kPgUp, kPgUp, kPgUp}, 1},
        MoveCase{"TwentyFivePgUpOnFirstStays", 25, {kPgUp}, 1}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

struct GoToCase {
  const char* name;
  std::string typed;
  int expected;
};

void PrintTo(const GoToCase& c, std::ostream* out) {
  *out << c.name;
}

class GoToRecord : public ::testing::TestWithParam<GoToCase> {};

// The typed cases "5" and "6" sit on either side of this count, so they must change along with it.
constexpr int kGoToCount = 5;

// From record 2 of 5, so that "nothing changes" is not record 1 by chance.
TEST_P(GoToRecord, ShowsTheTypedRecordOrKeepsTheOneOnScreen) {
  const GoToCase& c = GetParam();
  ListingDir dir(NumberedHandles(kGoToCount));
  auto session = StartInViewer(dir);
  SendBytes(*session, "]");
  ASSERT_TRUE(WaitForRecord(*session, 2, kGoToCount));

  SendBytes(*session, "g");
  // The visible cursor is the sign that the prompt is open; the row and colour checks below need
  // it drawn.
  ASSERT_TRUE(WaitUntil(*session, [&] { return session->cursorVisible; })) << ScreenText(*session);
  EXPECT_EQ(RowText(*session, 16), RowOf({{17, "Go to record: "}}));
  for (int col = 17; col <= 30; ++col) {
    EXPECT_EQ(CellAt(*session, 16, col).fg, PaletteOf(12)) << "column " << col;
    EXPECT_EQ(CellAt(*session, 16, col).bg, 0) << "column " << col;
  }
  // The prompt's 14 characters, its closing blank included, fill columns 17 to 30, so typing
  // starts at 31.
  EXPECT_EQ(CursorAt(*session).row, 16);
  EXPECT_EQ(CursorAt(*session).col, 31);

  SendBytes(*session, c.typed + "\r");
  ASSERT_TRUE(WaitForRecord(*session, c.expected, kGoToCount));
  EXPECT_FALSE(session->cursorVisible);
  char handle[32];
  std::snprintf(handle, sizeof handle, "Handle: USER%02d", c.expected);
  EXPECT_EQ(RowText(*session, 5), RowOf({{20, handle}}));
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
}

// An expected 2 means the input was refused. "3x" must not count as 3, and the twenty nines exceed
// even an unsigned 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Numbers, GoToRecord,
    ::testing::Values(GoToCase{"Valid", "4", 4}, GoToCase{"First", "1", 1}, GoToCase{"Last", "5", 5},
                      GoToCase{"Zero", "0", 2}, GoToCase{"PastTheEnd", "6", 2}, GoToCase{"Negative", "-3", 2},
                      GoToCase{"NotANumber", "abc", 2}, GoToCase{"DigitsThenLetters", "3x", 2},
                      GoToCase{"Empty", "", 2}, GoToCase{"TooLargeForAnyNumber", "99999999999999999999", 2}),
    [](const ::testing::TestParamInfo<GoToCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hued::e2e
