// The real program and its terminal: sizes (80x24 is enough, a smaller one
// clips and hints, a resize repaints), every way out restoring the terminal
// (SIGTERM, SIGINT, a hang-up), and standard input that is not a terminal.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <string>

#include "pty_session.hpp"

namespace hued::e2e {
namespace {

SessionOptions Options(int rows, int cols) {
  SessionOptions options;
  options.binary = HUED_BINARY;
  options.rows = rows;
  options.cols = cols;
  return options;
}

bool ModesRestored(const PtySession& session) {
  termios modes{};
  if (tcgetattr(session.master, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ISIG) != 0;
}

TEST(TerminalSize, EightyByTwentyFourShowsEveryRowTheMenuUses) {
  auto session = StartSession(Options(24, 80));
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  EXPECT_EQ(RowText(*session, 23, 32, 48), "(Q) - Quit to DOS");
  EXPECT_EQ(RowText(*session, 2, 36, 44), "Main Menu");
  EXPECT_FALSE(ScreenContains(*session, "too small"));
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
  EXPECT_EQ(RowText(*session, 1, 1, 29), "Thanks for using KoVARN0Th!!!");
}

TEST(TerminalSize, SmallerTerminalClipsAndHintsThenAResizeRepaintsEverything) {
  auto session = StartSession(Options(20, 60));
  ASSERT_TRUE(WaitForText(*session, "HUED needs 80x24")) << ScreenText(*session);
  EXPECT_EQ(RowText(*session, 9, 27, 52).substr(0, 26), "(V) - Edit the HUE listing");
  EXPECT_EQ(RowText(*session, 11, 33, 50), " HUED Version 1.0 ");

  Resize(*session, 25, 80);
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  EXPECT_FALSE(ScreenContains(*session, "HUED needs 80x24"));
  EXPECT_EQ(RowText(*session, 15, 12, 70), "(W) - Wipe the old HUE listing and create a new HUE listing");
  EXPECT_EQ(CellAt(*session, 10, 69).text, "┐");

  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
}

struct EndingSignal {
  int sig;
  int status;
};

void PrintTo(const EndingSignal& ending, std::ostream* out) { *out << "signal " << ending.sig; }

class EndingSignals : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(EndingSignals, EndTheProgramWithTheTerminalRestoredAndTheLastScreenLeft) {
  auto session = StartSession(Options(25, 80));
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  ASSERT_FALSE(ModesRestored(*session));  // raw mode while running
  kill(session->pid, GetParam().sig);
  EXPECT_EQ(WaitForExit(*session), GetParam().status);
  EXPECT_TRUE(ModesRestored(*session));
  EXPECT_FALSE(session->altScreen);
  EXPECT_TRUE(session->cursorVisible);
  // The menu stays in the normal screen and the shell goes on below it.
  EXPECT_EQ(RowText(*session, 23, 32, 48), "(Q) - Quit to DOS");
  EXPECT_EQ(CursorAt(*session).row, 24);
  EXPECT_EQ(CursorAt(*session).col, 1);
}

INSTANTIATE_TEST_SUITE_P(E2e, EndingSignals,
                         ::testing::Values(EndingSignal{SIGTERM, 128 + SIGTERM},
                                           EndingSignal{SIGINT, 128 + SIGINT}),
                         [](const auto& info) { return info.param.sig == SIGTERM ? "Term" : "Int"; });

TEST(LostTerminal, HangUpEndsTheProgramInsteadOfSpinning) {
  auto session = StartSession(Options(25, 80));
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  HangUp(*session);
  EXPECT_EQ(WaitForExit(*session), 128 + SIGHUP);
}

TEST(NoTerminal, StandardInputThatIsNotATerminalIsRefusedWithoutTouchingFiles) {
  const std::string dir = MakeScratchDirectory();
  const PlainRun run = RunWithoutTerminal(HUED_BINARY, dir);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "hued: standard input is not a terminal\n");
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(FilesIn(dir).empty());
  RemoveDirectory(dir);
}

}  // namespace
}  // namespace hued::e2e
