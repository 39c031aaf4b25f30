// Keys as terminals send them, through the real program: Alt with keys
// that are not letters, keys the key table has no entry for, bytes that are
// not UTF-8, escape sequences the terminal description does not list, keys
// typed before the menu appears, and bracketed pastes. None of them may act
// as another key, be lost, or lose the keys after them.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "key_checks.hpp"
#include "pty/job_control.hpp"
#include "pty/pty_session.hpp"

namespace hued::e2e {
namespace {

const IndexSlotBytes kFirst{1, "FIRST"};
const IndexSlotBytes kSecond{38, "SECOND"};
const DataRecordBytes kFirstData{0, "|15|04", "12-01-2026"};
const DataRecordBytes kSecondData{-1, "|12", "12-02-2026"};

struct KeysFixture : ::testing::Test {
  void SetUp() override {
    dir = MakeScratchDirectory();
    WriteFileBytes(dir, "HUE.IDX", IndexFileBytes(2, {kFirst, kSecond}));
    WriteFileBytes(dir, "HUE.DAT", DataFileBytes({kFirstData, kSecondData}));
  }
  void TearDown() override {
    session.reset();
    RemoveDirectory(dir);
  }

  void Start(const std::string& term = "xterm-256color") { StartUnder({}, term); }
  // The program started by `wrapper` (a command and its arguments, the
  // program's path appended), or by itself when the wrapper is empty.
  void StartUnder(const std::vector<std::string>& wrapper, const std::string& term = "xterm-256color") {
    SessionOptions options;
    options.binary = HUED_BINARY;
    if (!wrapper.empty()) {
      options.binary = wrapper.front();
      options.args.assign(wrapper.begin() + 1, wrapper.end());
      options.args.push_back(HUED_BINARY);
    }
    options.workDir = dir;
    options.term = term;
    session = StartSession(options);
  }

  ::testing::AssertionResult KeysThen(std::string_view keys, const std::function<bool()>& ready,
                                      std::string_view what) {
    return e2e::KeysThen(*session, keys, ready, what);
  }
  ::testing::AssertionResult KeysThenText(std::string_view keys, std::string_view text) {
    return e2e::KeysThenText(*session, keys, text);
  }
  ::testing::AssertionResult KeysThenFieldAt(std::string_view keys, int row, int col) {
    return e2e::KeysThenFieldAt(*session, keys, row, col);
  }

  // The add command's handle field, open and empty at row 5, column 28.
  ::testing::AssertionResult OpenAddHandleField() {
    if (auto r = KeysThenText("", "(Q) - Quit to DOS"); !r) return r;
    if (auto r = KeysThenText("v", "Viewing Record 1 of 2 "); !r) return r;
    if (auto r = KeysThenText("a", "Are you sure you want to add a record? [Y/N]"); !r) return r;
    return KeysThenFieldAt("y", 5, 28);
  }
  // The wipe's "HUEs WIPED!", waiting for a key before the first entry.
  ::testing::AssertionResult OpenWipedNotice() {
    if (auto r = KeysThenText("", "(Q) - Quit to DOS"); !r) return r;
    return KeysThenText("w", "HUEs WIPED!");
  }

  size_t Bells() const {
    return static_cast<size_t>(std::count(session->output.begin(), session->output.end(), '\a'));
  }
  void ExpectFilesUnchanged() const {
    EXPECT_EQ(FileBytes(dir, "HUE.IDX"), IndexFileBytes(2, {kFirst, kSecond}));
    EXPECT_EQ(FileBytes(dir, "HUE.DAT"), DataFileBytes({kFirstData, kSecondData}));
  }

  std::string dir;
  std::unique_ptr<PtySession> session;
};

// Alt+Enter is one key that field entry ignores: the field is neither
// emptied nor accepted, and Enter afterwards stores what was typed.
TEST_F(KeysFixture, AltEnterInAFieldNeitherEmptiesNorAcceptsIt) {
  Start();
  ASSERT_TRUE(OpenAddHandleField());
  ASSERT_TRUE(KeysThenText("ab", "Handle: ab"));
  ASSERT_TRUE(KeysThenFieldAt("\x1b\r", 5, 30));
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_EQ(RowText(*session, 5, 20, 31), "Handle: ab  ");
  EXPECT_TRUE(session->cursorVisible);  // still in the handle field
  EXPECT_EQ(CursorAt(*session).row, 5);
  EXPECT_EQ(CursorAt(*session).col, 30);
  ASSERT_TRUE(KeysThenFieldAt("c\r", 7, 31));
  ASSERT_TRUE(KeysThenText("|01\r", "Viewing Record 1 of 3 "));
  EXPECT_EQ(FileBytes(dir, "HUE.IDX"), IndexFileBytes(3, {kFirst, kSecond, {75, "ABC"}}));
}

struct AltCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const AltCase& c, std::ostream* out) {
  *out << c.name;
}

class KeysAtAWait : public KeysFixture, public ::testing::WithParamInterface<AltCase> {};

// Each press answers "HUEs WIPED!" as one key: the first entry's field
// then opens empty, with nothing of the press typed into it.
TEST_P(KeysAtAWait, AnswerTheWaitAsOneKey) {
  Start(GetParam().name[0] == 's' ? "screen" : "xterm-256color");
  ASSERT_TRUE(OpenWipedNotice());
  ASSERT_TRUE(KeysThenFieldAt(GetParam().bytes, 2, 9)) << "the wait did not answer";
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_EQ(RowText(*session, 2, 1, 20), "Handle> " + std::string(12, ' '));
  EXPECT_EQ(CursorAt(*session).col, 9);
}

INSTANTIATE_TEST_SUITE_P(E2e, KeysAtAWait,
                         ::testing::Values(AltCase{"alt1",
                                                   "\x1b"
                                                   "1"},
                                           AltCase{"altEnter", "\x1b\r"}, AltCase{"altBackspace", "\x1b\x7f"},
                                           AltCase{"altSpace", "\x1b "}, AltCase{"shiftF1", "\x1b[1;2P"},
                                           AltCase{"ctrlHome", "\x1b[1;5H"}, AltCase{"ctrlUp", "\x1b[1;5A"},
                                           AltCase{"altLeft", "\x1b[1;3D"}, AltCase{"ctrlPgUp", "\x1b[5;5~"},
                                           AltCase{"shiftLeft", "\x1b[1;2D"}, AltCase{"ctrlDel", "\x1b[3;5~"},
                                           AltCase{"ctrlAltUp", "\x1b[1;7A"},
                                           AltCase{"noSuchKey", "\x1b[99~"},
                                           AltCase{"screenShiftF1", "\x1b[1;2P"},
                                           AltCase{"screenCtrlUp", "\x1b[1;5A"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A Latin-1 é between two letters: refused with a beep, the letters kept.
TEST_F(KeysFixture, AByteThatIsNotUtf8IsRefusedWithABeepAndTheKeysAfterItAreTyped) {
  Start();
  ASSERT_TRUE(OpenWipedNotice());
  ASSERT_TRUE(KeysThenFieldAt(" ", 2, 9));
  const size_t bellsBefore = Bells();
  ASSERT_TRUE(KeysThenFieldAt("x\xe9y", 2, 11));
  EXPECT_EQ(RowText(*session, 2, 1, 11), "Handle> xy ");
  EXPECT_EQ(Bells(), bellsBefore + 1);
  ASSERT_TRUE(KeysThenFieldAt("z", 2, 12));
  EXPECT_EQ(RowText(*session, 2, 1, 12), "Handle> xyz ");
}

// A terminal without bracketed paste sends pasted text as a burst of keys:
// characters without a PC glyph in it beep once, not once each.
TEST_F(KeysFixture, RefusedCharactersOfOneBurstBeepOnce) {
  Start("vt100");
  ASSERT_TRUE(OpenWipedNotice());
  ASSERT_TRUE(KeysThenFieldAt(" ", 2, 9));
  const size_t bellsBefore = Bells();
  std::string burst = "a";
  for (int i = 0; i < 50; ++i) burst += "\xe2\x82\xac";  // the euro sign
  ASSERT_TRUE(KeysThenFieldAt(burst + "b", 2, 11));
  EXPECT_EQ(RowText(*session, 2, 1, 11), "Handle> ab ");
  EXPECT_EQ(Bells(), bellsBefore + 1);
}

TEST_F(KeysFixture, AByteThatIsNotUtf8AtTheMenuLosesNoKeyAfterIt) {
  Start();
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  const size_t bellsBefore = Bells();
  SendBytes(*session, "\xffq");
  EXPECT_EQ(WaitForExit(*session), 0);
  EXPECT_EQ(RowText(*session, 1, 1, 29), "Thanks for using KoVARN0Th!!!");
  EXPECT_EQ(Bells(), bellsBefore);  // nothing beeps at a single-key wait
}

TEST_F(KeysFixture, UtfEightTypedInTheCLocaleIsStillRead) {
  SessionOptions options;
  options.binary = HUED_BINARY;
  options.workDir = dir;
  options.locale = "C";
  session = StartSession(options);
  ASSERT_TRUE(OpenWipedNotice());
  ASSERT_TRUE(KeysThenFieldAt(" ", 2, 9));
  ASSERT_TRUE(KeysThenFieldAt("x\xc3\xa9y", 2, 12));
}

struct SplitCase {
  const char* name;
  const char* term;
  std::string bytes;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
  *out << c.name;
}

class SequencesInTheViewer : public KeysFixture, public ::testing::WithParamInterface<SplitCase> {};

// Pressed twice in the viewer, the key must not turn into commands and
// answers: the record stays, the viewer stays, nothing is written.
TEST_P(SequencesInTheViewer, AreReadWholeAndNeverActAsCommands) {
  Start(GetParam().term);
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  ASSERT_TRUE(KeysThenText("v", "Viewing Record 1 of 2 "));
  SendBytes(*session, GetParam().bytes);
  SendBytes(*session, GetParam().bytes);
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_TRUE(ScreenContains(*session, "Viewing Record 1 of 2 ")) << ScreenText(*session);
  EXPECT_FALSE(ScreenContains(*session, "delete")) << ScreenText(*session);
  ExpectFilesUnchanged();
  ASSERT_TRUE(KeysThenText("]", "Viewing Record 2 of 2 "));  // still answering
}

INSTANTIATE_TEST_SUITE_P(E2e, SequencesInTheViewer,
                         ::testing::Values(SplitCase{"screenShiftLeft", "screen", "\x1b[1;2D"},
                                           SplitCase{"xtermLeftInNormalMode", "xterm-256color", "\x1b[D"},
                                           SplitCase{"screenCtrlAltUp", "screen", "\x1b[1;7A"},
                                           SplitCase{"xtermShiftF2", "xterm-256color", "\x1b[1;2Q"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeysFixture, ShiftF2AtTheMenuOfScreenDoesNotQuit) {
  Start("screen");
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  SendBytes(*session, "\x1b[1;2Q");
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_FALSE(session->exitStatus.has_value());
  EXPECT_TRUE(ScreenContains(*session, "(Q) - Quit to DOS"));
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
}

// "w" typed before the menu is on screen is not taken as the wipe.
TEST_F(KeysFixture, KeysTypedBeforeTheMenuAppearsAreDiscarded) {
  Start();
  SendBytes(*session, "w");
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_FALSE(ScreenContains(*session, "WIPED"));
  ExpectFilesUnchanged();
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
  EXPECT_EQ(session->output.find("WIPED"), std::string::npos);
  ExpectFilesUnchanged();
}

// A slow start: every look at the input comes a while late, as on a loaded
// machine, so a key pressed as soon as the menu shows is there before the
// program next looks. It is the operator's first choice, not a key typed
// ahead.
TEST_F(KeysFixture, AKeyPressedAsSoonAsTheMenuShowsIsTakenUnderASlowStart) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  StartUnder({"/usr/bin/strace", "-f", "-o", "/dev/null", "-e", "trace=poll", "-e",
              "inject=poll:delay_enter=300000", "--"});
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS", std::chrono::seconds(10))) << ScreenText(*session);
  SendBytes(*session, "v");
  ASSERT_TRUE(WaitForText(*session, "Viewing Record 1 of 2 ", std::chrono::seconds(10)))
      << ScreenText(*session);
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session, std::chrono::seconds(10)), 0);
  ExpectFilesUnchanged();
}

// A paste that had begun when the menu first appeared is discarded whole:
// the part of it that arrives afterwards is no keys either.
TEST_F(KeysFixture, APasteUnderWayWhenTheMenuAppearsIsDiscardedWhole) {
  Start();
  SendBytes(*session, "\x1b[200~first\r");
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  SendBytes(*session, "q\rw\r\x1b[201~");
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_FALSE(session->exitStatus.has_value());
  EXPECT_TRUE(ScreenContains(*session, "(Q) - Quit to DOS"));
  EXPECT_FALSE(ScreenContains(*session, "WIPED"));
  SendBytes(*session, "v");
  ASSERT_TRUE(KeysThenText("", "Viewing Record 1 of 2 "));
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
  ExpectFilesUnchanged();
}

TEST_F(KeysFixture, BracketedPasteIsOnWhileRunningAndOffAtExit) {
  Start();
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  const size_t on = session->output.find("\x1b[?2004h");
  EXPECT_NE(on, std::string::npos);
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
  EXPECT_NE(session->output.find("\x1b[?2004l", on), std::string::npos);
}

// While the program is stopped the shell has the terminal: its pastes must
// not come wrapped in markers, and continuing turns the mode on again.
TEST_F(KeysFixture, BracketedPasteIsOffWhileSuspendedAndOnAgainAfter) {
  SessionOptions options;
  options.binary = HUED_BINARY;
  options.workDir = dir;
  options.underParent = true;
  session = StartSession(options);
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  const std::optional<pid_t> program = ProgramPid(*session);
  ASSERT_TRUE(program.has_value());
  SendBytes(*session, "\x1a");
  ASSERT_TRUE(WaitUntilStopped(*session, *program)) << ScreenText(*session);
  ASSERT_NE(session->output.rfind("\x1b[?2004l"), std::string::npos);
  EXPECT_GT(session->output.rfind("\x1b[?2004l"), session->output.rfind("\x1b[?2004h"));
  const size_t stoppedAt = session->output.size();
  ASSERT_EQ(kill(*program, SIGCONT), 0);
  ASSERT_TRUE(WaitUntilRunning(*session, *program));
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  EXPECT_NE(session->output.find("\x1b[?2004h", stoppedAt), std::string::npos);
  SendBytes(*session, "\x1b[200~q\x1b[201~");  // a paste is still no key
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_FALSE(session->exitStatus.has_value());
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
}

// Pasted lines with menu and viewer keys: only the first line is typed,
// with one beep, and the field waits for the operator.
TEST_F(KeysFixture, APasteIntoAFieldTypesItsFirstLineAndNoKeyOfItActs) {
  Start();
  ASSERT_TRUE(OpenAddHandleField());
  const size_t bellsBefore = Bells();
  ASSERT_TRUE(KeysThenFieldAt("\x1b[200~first\rv\rq\rw\r\xe2\x82\xac\x1b[201~", 5, 33));
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_EQ(RowText(*session, 5, 20, 34), "Handle: first  ");
  EXPECT_EQ(Bells(), bellsBefore + 1);
  EXPECT_TRUE(session->cursorVisible);  // still in the handle field
  EXPECT_EQ(CursorAt(*session).row, 5);
  EXPECT_EQ(CursorAt(*session).col, 33);
  ASSERT_TRUE(KeysThenFieldAt("\r", 7, 31));
  ASSERT_TRUE(KeysThenText("|01\r", "Viewing Record 1 of 3 "));
  EXPECT_EQ(FileBytes(dir, "HUE.IDX"), IndexFileBytes(3, {kFirst, kSecond, {75, "FIRST"}}));
  SendBytes(*session, "q");
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
}

TEST_F(KeysFixture, APasteAtTheMenuIsDroppedWhole) {
  Start();
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  const size_t bellsBefore = Bells();
  SendBytes(*session, "\x1b[200~wq\rv\x1b[201~");
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_FALSE(session->exitStatus.has_value());
  EXPECT_TRUE(ScreenContains(*session, "(Q) - Quit to DOS"));
  EXPECT_FALSE(ScreenContains(*session, "WIPED"));
  EXPECT_EQ(Bells(), bellsBefore);
  ExpectFilesUnchanged();
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
}

// Esc pressed just before pasting (within the escape delay) is the lone
// Esc: the paste after it stays text, it wipes nothing and does not quit.
TEST_F(KeysFixture, APasteRightAfterEscIsStillDroppedAtTheMenu) {
  Start();
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  SendBytes(*session, "\x1b\x1b[200~w\rbob\r|12\rq\r\x1b[201~");
  ASSERT_TRUE(WaitQuiet(*session));
  EXPECT_FALSE(session->exitStatus.has_value());
  EXPECT_TRUE(ScreenContains(*session, "(Q) - Quit to DOS"));
  EXPECT_FALSE(ScreenContains(*session, "WIPED"));
  ExpectFilesUnchanged();
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
  ExpectFilesUnchanged();
}

}  // namespace
}  // namespace hued::e2e
