// The fatal report through the scripted terminal: the exact lines, where
// they start, the order of closing files, discarding typed-ahead keys and
// the one unechoed key, and the exit status.

#include "console/fatal_report.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "console/program_exit.hpp"
#include "kit/scripted_terminal.hpp"
#include "support/named_cases.hpp"

namespace hued {
namespace {

using test::PrintTo;
using test::RowText;

// Runs FatalReport and BreakEnding on a scripted terminal and checks the rows shown, the order of
// closing, discarding and reading, and the exit status. Neither call is meant to return: both
// leave by throwing ProgramExit, which the tests catch to read the status. The fixture wraps two
// of the device's functions so that they write to the same event list as the close callback, which
// makes their order comparable. Rows are read from term.shown, what the terminal was given, not
// from the console's own cells.
const std::string kBlankRow(80, ' ');

// Fills the text with blanks to a full row for comparison. The text may be at most 80 characters,
// because the subtraction is unsigned and would wrap to a huge count.
std::string Padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

struct FatalFixture : ::testing::Test {
  test::ScriptedTerminal term;
  Console con = test::MakeConsole(term);
  std::vector<std::string> events;
  int closes = 0;

  FatalFixture() {
    // The original function is copied out before it is replaced. The wrapper calls that copy;
    // calling through the device would make it call itself.
    auto discard = con.device.discardInput;
    con.device.discardInput = [this, discard] {
      events.push_back("discard");
      discard();
    };
    auto read = con.device.readInput;
    con.device.readInput = [this, read](int timeoutMs) {
      // Records the timeout too, so the tests can tell an unlimited wait, -1, from a poll.
      events.push_back("read " + std::to_string(timeoutMs));
      return read(timeoutMs);
    };
  }

  // Runs the report with one key to answer it and returns the exit status.
  int Report(const std::string& message, const std::string& answer = "k") {
    // The key is queued before the report starts and still has to answer it after the discard. The
    // tests rely on the scripted discard leaving the queue as it is.
    test::TypeKey(term, answer);
    try {
      FatalReport(con, message, [this] {
        ++closes;
        events.push_back("close");
      });
    } catch (const ProgramExit& exit) {
      return exit.status;
    }
    // Reached only if nothing was thrown. ADD_FAILURE is used because FAIL returns without a value
    // and cannot stand in a function that returns int.
    ADD_FAILURE() << "FatalReport returned";
    return -1;
  }

  std::string ShownRow(int row) { return RowText(term.shown, row); }
};

// The whole row has to match, so the closing " *" takes up the blanks that fill it to column 80.
// The address is two groups of four upper-case hexadecimal digits.
const std::regex kReportLine{"File not found in module HUED     at address [0-9A-F]{4}:[0-9A-F]{4} *"};

TEST_F(FatalFixture, ReportStartsOnANewLineAndEndsWithStatusOne) {
  // Leaves the cursor in column 8 of row 10, so the report must end that line first. It then takes
  // rows 11 to 14: message, blank row, prompt, and the empty row where the cursor waits.
  MoveTo(con, 10, 5);
  PrintText(con, "xyz");
  EXPECT_EQ(Report("File not found"), 1);
  EXPECT_EQ(ShownRow(10).substr(0, 7), "    xyz");
  EXPECT_TRUE(std::regex_match(ShownRow(11), kReportLine)) << ShownRow(11);
  EXPECT_EQ(ShownRow(12), kBlankRow);
  EXPECT_EQ(ShownRow(13), Padded("Hit any key to return to system"));
  EXPECT_EQ(ShownRow(14), kBlankRow);
  EXPECT_EQ(term.cursor.at, (Position{14, 1}));
  EXPECT_EQ(term.cursor.shape, CursorShape::Underline);
  EXPECT_TRUE(term.input.empty());
}

TEST_F(FatalFixture, FilesAreClosedThenTypedAheadKeysDiscardedThenOneKeyAwaited) {
  EXPECT_EQ(Report("File not found"), 1);
  EXPECT_EQ(closes, 1);
  // Closing comes first, so the files are closed before the wait for a key, however long that
  // lasts.
  EXPECT_EQ(events, (std::vector<std::string>{"close", "discard", "read -1"}));
}

// Only a key answers: a paste that came after the discard is passed over.
TEST_F(FatalFixture, APasteIsNoAnswer) {
  test::InputPaste(term, "y", false);
  EXPECT_EQ(Report("File not found"), 1);
  // Two reads after one discard: the first gets the paste, which does not count, and the second
  // gets the key.
  EXPECT_EQ(events, (std::vector<std::string>{"close", "discard", "read -1", "read -1"}));
  EXPECT_TRUE(term.input.empty());
}

TEST_F(FatalFixture, CloseThatFailsDoesNotStopTheReport) {
  test::TypeKey(term, "k");
  int status = -1;
  try {
    // Passes its own callback because the one in Report does not throw. The failure must not get
    // out of FatalReport in place of ProgramExit.
    FatalReport(con, "Disk full", [] { throw ServiceFailure{FileError::AccessError}; });
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ShownRow(3), Padded("Hit any key to return to system"));
}

struct StartCase {
  const char* name;
  Position cursor;
  int printedToCol80;  // print this many characters first (0: none)
  int reportRow;
};

struct FatalStart : FatalFixture, ::testing::WithParamInterface<StartCase> {};

TEST_P(FatalStart, ReportStartsOnANewLine) {
  const StartCase& c = GetParam();
  MoveTo(con, c.cursor.row, c.cursor.col);
  // Eighty characters from column 1 leave the cursor waiting at column 80.
  if (c.printedToCol80 > 0) PrintText(con, std::string(c.printedToCol80, '-'));
  EXPECT_EQ(Report("File not found"), 1);
  EXPECT_TRUE(std::regex_match(ShownRow(c.reportRow), kReportLine)) << ShownRow(c.reportRow);
  EXPECT_EQ(ShownRow(c.reportRow + 2).substr(0, 31), "Hit any key to return to system");
}

// In the waiting case the row is full but the cursor is still on row 7. The move down and the new
// line must count as one, giving row 8 and not row 9.
INSTANTIATE_TEST_SUITE_P(
    StartingPlaces, FatalStart,
    ::testing::Values(StartCase{"cursor in column 1 starts no extra line", {7, 1}, 0, 7},
                      StartCase{"cursor mid-row ends that line first", {7, 40}, 0, 8},
                      StartCase{"cursor waiting after column 80 moves down once", {7, 1}, 80, 8}),
    test::ByName{});

TEST_F(FatalFixture, TheAnswerKeyIsNotEchoed) {
  term.input.clear();
  MoveTo(con, 3, 1);
  EXPECT_EQ(Report("Disk full", "#"), 1);
  EXPECT_EQ(ShownRow(5), Padded("Hit any key to return to system"));
  // Searches the whole shown screen. The report's own text has no "#", so one found there could
  // only be an echo.
  EXPECT_EQ(test::ScreenText(term.shown).find('#'), std::string::npos);
}

TEST_F(FatalFixture, AddressIsFixedForAMessageAndDiffersBetweenMessages) {
  auto addressOf = [this](const std::string& message) {
    term.input.clear();
    // Brings the cursor back to row 1, where the report line is read on each call.
    ClearScreen(con);
    Report(message);
    const std::string line = ShownRow(1);
    const std::string prefix = message + " in module HUED     at address ";
    EXPECT_EQ(line.substr(0, prefix.size()), prefix);
    // Nine characters are the address: four digits, a colon and four digits.
    return line.substr(prefix.size(), 9);
  };
  const std::string first = addressOf("File not found");
  EXPECT_EQ(addressOf("File not found"), first);
  EXPECT_NE(addressOf("Disk full"), first);
  EXPECT_NE(addressOf("Permission denied"), first);
}

TEST_F(FatalFixture, ReportNearTheBottomScrollsLikePrinting) {
  MoveTo(con, 25, 1);
  PrintText(con, "status row");
  MoveTo(con, 23, 1);
  PrintText(con, "above");
  EXPECT_EQ(Report("File not found"), 1);
  // Three scrolls happen: after the report line on row 24, after the blank row and after the
  // prompt. So "above" goes from row 23 to row 20, the report line from 24 to 21 and the prompt to
  // row 23.
  EXPECT_EQ(ShownRow(20).substr(0, 5), "above");
  EXPECT_TRUE(std::regex_match(ShownRow(21), kReportLine)) << ShownRow(21);
  EXPECT_EQ(ShownRow(23).substr(0, 31), "Hit any key to return to system");
  EXPECT_EQ(ShownRow(24), kBlankRow);
  EXPECT_EQ(ShownRow(25).substr(0, 10), "status row");
  EXPECT_EQ(term.cursor.at, (Position{24, 1}));
}

TEST_F(FatalFixture, BreakEndingIsTheSameFromHitAnyKeyOn) {
  MoveTo(con, 4, 1);
  PrintText(con, "abc*Break*");
  test::TypeKey(term, "k");
  try {
    BreakEnding(con);
    FAIL() << "BreakEnding returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  EXPECT_EQ(ShownRow(4), Padded("abc*Break*"));
  // The prompt follows directly on the next row, without the blank row that FatalReport puts
  // before it.
  EXPECT_EQ(ShownRow(5), Padded("Hit any key to return to system"));
  // There is no close event here, because BreakEnding takes no callback.
  EXPECT_EQ(events, (std::vector<std::string>{"discard", "read -1"}));
  EXPECT_EQ(term.cursor.at, (Position{6, 1}));
  EXPECT_EQ(term.cursor.shape, CursorShape::Underline);
}

}  // namespace
}  // namespace hued
