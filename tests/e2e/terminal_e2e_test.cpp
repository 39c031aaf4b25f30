// The real program and its terminal: sizes (80x24 is enough, a smaller one
// clips and hints and takes no keys but Ctrl+C, a resize repaints), the cursor and typed characters of
// field entry, every way out restoring the terminal (SIGTERM, SIGINT, a
// hang-up, a break), and standard input that is not a terminal.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <string>
#include <vector>

#include "base/cp437.hpp"
#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "pty/pty_session.hpp"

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

// While the hint stands on the last row the operator cannot see what a key
// would do, so keys do nothing: "]" does not move, "d" asks nothing, and
// Ctrl+C, which alone comes through, is an ordinary key at the viewer's
// wait. Growing back repaints the same record, and keys act again.
TEST(TerminalSize, WhileTooSmallKeysDoNothingAndGrowingBackRedrawsTheScreen) {
  test::ScratchDir dir;
  test::WriteListingFiles(dir, {{"FIRST", "|07"}, {"SECOND", "|07"}, {"THIRD", "|07"}});
  const test::Bytes index = test::ReadFileBytes(dir.PathOf("HUE.IDX"));
  const test::Bytes data = test::ReadFileBytes(dir.PathOf("HUE.DAT"));
  SessionOptions options = Options(25, 80);
  options.workDir = dir.path;
  auto session = StartSession(options);
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  SendBytes(*session, "v");
  ASSERT_TRUE(WaitForText(*session, "Viewing Record 1 of 3 ")) << ScreenText(*session);

  Resize(*session, 20, 60);
  ASSERT_TRUE(WaitForText(*session, "HUED needs 80x24")) << ScreenText(*session);
  SendBytes(*session, "]");
  SendKey(*session, VTERM_KEY_END);
  SendBytes(*session, "dy\x03q");
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_FALSE(session->exitStatus.has_value());
  EXPECT_EQ(RowText(*session, 3, 30, 51), "Viewing Record 1 of 3 ");
  EXPECT_EQ(RowText(*session, 5, 20, 32), "Handle: FIRST");
  EXPECT_FALSE(ScreenContains(*session, "Are you sure")) << ScreenText(*session);
  EXPECT_TRUE(ScreenContains(*session, "HUED needs 80x24"));

  Resize(*session, 25, 80);
  ASSERT_TRUE(WaitUntil(*session, [&] {
    return ScreenContains(*session, "(Q) - Quit to the main menu") && !ScreenContains(*session, "80x24");
  })) << ScreenText(*session);
  EXPECT_EQ(RowText(*session, 3, 30, 51), "Viewing Record 1 of 3 ");
  EXPECT_EQ(RowText(*session, 5, 20, 32), "Handle: FIRST");
  SendBytes(*session, "]");
  ASSERT_TRUE(WaitForText(*session, "Viewing Record 2 of 3 ")) << ScreenText(*session);
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
  EXPECT_EQ(test::ReadFileBytes(dir.PathOf("HUE.IDX")), index);
  EXPECT_EQ(test::ReadFileBytes(dir.PathOf("HUE.DAT")), data);
}

// In a field the one key that comes through while the terminal is too small
// is the way out: typed text does not arrive, Ctrl+C is the break, and the
// break's "Hit any key to return to system" waits for Ctrl+C too.
TEST(TerminalSize, WhileTooSmallAFieldTakesOnlyCtrlCAsItsBreak) {
  auto session = StartSession(Options(25, 80));
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  SendBytes(*session, "w");
  ASSERT_TRUE(WaitForText(*session, "HUEs WIPED!")) << ScreenText(*session);
  SendBytes(*session, " ");
  ASSERT_TRUE(WaitForText(*session, "Handle> ")) << ScreenText(*session);

  Resize(*session, 20, 60);
  ASSERT_TRUE(WaitForText(*session, "HUED needs 80x24")) << ScreenText(*session);
  SendBytes(*session, "abc\r");
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_EQ(RowText(*session, 2, 1, 12), "Handle>     ");
  EXPECT_FALSE(ScreenContains(*session, "Color code")) << ScreenText(*session);

  SendBytes(*session, "\x03");
  ASSERT_TRUE(WaitForText(*session, "Hit any key to return to system")) << ScreenText(*session);
  EXPECT_EQ(RowText(*session, 2, 1, 16), "Handle> *Break* ");
  SendBytes(*session, "x");
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_FALSE(session->exitStatus.has_value());
  SendBytes(*session, "\x03");
  EXPECT_EQ(WaitForExit(*session), 1);
  EXPECT_TRUE(ModesRestored(*session));
  EXPECT_TRUE(FilesIn(session->workDir).empty());
}

struct EndingSignal {
  int sig;
  int status;
};

void PrintTo(const EndingSignal& ending, std::ostream* out) {
  *out << "signal " << ending.sig;
}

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

// The wipe's first field: the cursor shows only while a field is typed, an
// underline that Ins turns into a block; a lone Esc arrives as Esc; a typed
// non-ASCII character arrives as its PC byte; Ctrl+C breaks off and the program ends with status 1,
// leaving its last screen with the cursor after it and the shape reset.
TEST(FieldEntry, CursorShapesTypedGlyphsAndBreakLeaveTheTerminalRestored) {
  auto session = StartSession(Options(25, 80));
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  EXPECT_FALSE(session->cursorVisible);
  SendBytes(*session, "w");
  ASSERT_TRUE(WaitForText(*session, "HUEs WIPED!")) << ScreenText(*session);
  EXPECT_TRUE(CellAt(*session, 10, 35).blink);
  EXPECT_FALSE(session->cursorVisible);

  SendBytes(*session, " ");
  ASSERT_TRUE(WaitForText(*session, "Handle> ")) << ScreenText(*session);
  EXPECT_TRUE(session->cursorVisible);
  EXPECT_EQ(session->cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_EQ(CursorAt(*session).row, 2);
  EXPECT_EQ(CursorAt(*session).col, 9);

  SendBytes(*session, "zz");
  ASSERT_TRUE(WaitForText(*session, "Handle> zz")) << ScreenText(*session);
  SendBytes(*session, "\x1b");  // a lone Esc empties the entry
  ASSERT_TRUE(WaitUntil(*session, [&] { return RowText(*session, 2, 1, 10) == "Handle>   "; }))
      << ScreenText(*session);

  SendKey(*session, VTERM_KEY_INS);
  ASSERT_TRUE(WaitUntil(*session, [&] { return session->cursorShape == VTERM_PROP_CURSORSHAPE_BLOCK; }));
  SendBytes(*session, "ab\u00e9\u20ac\u2591");  // the euro sign has no PC byte
  ASSERT_TRUE(WaitForText(*session, "Handle> ab\u00e9\u2591")) << ScreenText(*session);
  EXPECT_NE(session->output.find('\a'), std::string::npos);

  SendBytes(*session, "\x03");
  ASSERT_TRUE(WaitForText(*session, "Hit any key to return to system")) << ScreenText(*session);
  EXPECT_EQ(RowText(*session, 2, 1, 19), "Handle> ab\u00e9\u2591*Break*");
  const size_t lastShape = session->output.rfind("\x1b[1 q");
  SendBytes(*session, "x");
  EXPECT_EQ(WaitForExit(*session), 1);
  EXPECT_FALSE(session->altScreen);
  EXPECT_TRUE(session->cursorVisible);
  EXPECT_NE(session->output.find("\x1b[2 q", lastShape), std::string::npos);  // Se of xterm
  EXPECT_EQ(RowText(*session, 2, 1, 19), "Handle> ab\u00e9\u2591*Break*");
  EXPECT_EQ(RowText(*session, 3, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(CursorAt(*session).row, 4);
  EXPECT_EQ(CursorAt(*session).col, 1);
  EXPECT_TRUE(ModesRestored(*session));
}

TEST(LostTerminal, WithoutTheHangUpSignalTheLostInputStillEndsTheProgram) {
  SessionOptions options = Options(25, 80);
  options.blockedSignals = {SIGHUP};
  auto session = StartSession(options);
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  HangUp(*session);
  EXPECT_EQ(WaitForExit(*session), 1);
}

class CrashSignals : public ::testing::TestWithParam<int> {};

TEST_P(CrashSignals, RestoreTheTerminalAndStillEndByTheSignal) {
  auto session = StartSession(Options(25, 80));
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  kill(session->pid, GetParam());
  EXPECT_EQ(WaitForExit(*session), 128 + GetParam());
  EXPECT_TRUE(ModesRestored(*session));
  EXPECT_FALSE(session->altScreen);
  EXPECT_TRUE(session->cursorVisible);
}

INSTANTIATE_TEST_SUITE_P(E2e, CrashSignals, ::testing::Values(SIGSEGV, SIGABRT, SIGFPE),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Handles holding every byte 1-255, control characters included, shown by
// the viewer: each byte appears as its PC glyph (ESC as an arrow) and none
// acts on the terminal.
TEST(FileBytes, EveryByteFromAListingIsDrawnAsItsGlyph) {
  test::ScratchDir dir;
  std::vector<std::string> handles;
  for (int first = 1; first <= 255; first += 35) {
    std::string handle;
    for (int byte = first; byte < first + 35 && byte <= 255; ++byte) handle += static_cast<char>(byte);
    handles.push_back(handle);
  }
  std::vector<test::EntryImage> entries;
  for (const std::string& handle : handles) entries.push_back({handle, "|07"});
  test::WriteListingFiles(dir, entries);

  SessionOptions options = Options(25, 80);
  options.workDir = dir.path;
  auto session = StartSession(options);
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  SendBytes(*session, "v");
  for (const std::string& handle : handles) {
    ASSERT_TRUE(WaitForText(*session, "Handle: " + Cp437ToUtf8(handle))) << ScreenText(*session);
    SendBytes(*session, "]");
  }
  // "]" on the last record wraps to the first.
  ASSERT_TRUE(WaitForText(*session, "Handle: " + Cp437ToUtf8(handles.front()))) << ScreenText(*session);
  EXPECT_TRUE(ScreenContains(*session, "\u263A\u263B\u2665"));
  EXPECT_TRUE(ScreenContains(*session, "\u2190\u221F\u2194"));  // bytes 27, 28, 29
  EXPECT_TRUE(session->altScreen);
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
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
