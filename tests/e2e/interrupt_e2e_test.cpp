// Interrupted sessions: SIGHUP, SIGTERM, or the terminal closing (with and
// without the hang-up signal reaching the program), at the main menu, in
// the viewer, while add's handle field is being typed and while the wipe's
// second prompt is being answered. Each time the program must end with its
// status, leave the files exactly as they were when it was interrupted
// (nothing typed is written), and, where the test still holds the terminal,
// hand it back restored: normal modes, the normal screen with the last
// screen left in it, and a visible cursor of the terminal's own shape.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "key_checks.hpp"
#include "pty/pty_session.hpp"

namespace hued::e2e {
namespace {

enum class Place { MainMenu, Viewer, AddHandleField, WipeSecondPrompt };
enum class Ending { HangUpSignal, TermSignal, TerminalCloses, TerminalClosesWithoutSignal };

struct InterruptCase {
  Place place;
  Ending ending;
};

const char* NameOf(Place place) {
  switch (place) {
    case Place::MainMenu:
      return "MainMenu";
    case Place::Viewer:
      return "Viewer";
    case Place::AddHandleField:
      return "AddHandleField";
    case Place::WipeSecondPrompt:
      return "WipeSecondPrompt";
  }
  return "";
}

const char* NameOf(Ending ending) {
  switch (ending) {
    case Ending::HangUpSignal:
      return "Sighup";
    case Ending::TermSignal:
      return "Sigterm";
    case Ending::TerminalCloses:
      return "TerminalCloses";
    case Ending::TerminalClosesWithoutSignal:
      return "TerminalClosesWithSighupBlocked";
  }
  return "";
}

void PrintTo(const InterruptCase& c, std::ostream* out) {
  *out << NameOf(c.place) << "/" << NameOf(c.ending);
}

int ExpectedStatus(Ending ending) {
  switch (ending) {
    case Ending::HangUpSignal:
    case Ending::TerminalCloses:
      return 128 + SIGHUP;
    case Ending::TermSignal:
      return 128 + SIGTERM;
    case Ending::TerminalClosesWithoutSignal:
      return 1;  // the lost input itself ends the program
  }
  return -1;
}

bool ModesRestored(const PtySession& session) {
  termios modes{};
  if (tcgetattr(session.master, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ISIG) != 0;
}

struct Interrupted : ::testing::TestWithParam<InterruptCase> {
  void SetUp() override {
    dir = MakeScratchDirectory();
    WriteFileBytes(dir, "HUE.IDX", IndexFileBytes(2, {{1, "FIRST"}, {38, "SECOND"}}));
    WriteFileBytes(dir, "HUE.DAT", DataFileBytes({{0, "|15|04", "12-01-2026"}, {-1, "|12", "12-02-2026"}}));
    SessionOptions options;
    options.binary = HUED_BINARY;
    options.workDir = dir;
    if (GetParam().ending == Ending::TerminalClosesWithoutSignal) options.blockedSignals = {SIGHUP};
    session = StartSession(options);
  }
  void TearDown() override {
    session.reset();
    RemoveDirectory(dir);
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

  std::string dir;
  std::unique_ptr<PtySession> session;
};

TEST_P(Interrupted, EndsCleanlyWithTheFilesAsTheyWereAndTheTerminalRestored) {
  const InterruptCase& c = GetParam();
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  // Where the program is left when the interruption comes, and what must
  // stay visible of it afterwards.
  struct VisibleLine {
    int row;
    int col;
    std::string text;
  };
  VisibleLine last{23, 32, "(Q) - Quit to DOS"};
  bool inField = false;
  switch (c.place) {
    case Place::MainMenu:
      break;
    case Place::Viewer:
      ASSERT_TRUE(KeysThenText("v", "Viewing Record 1 of 2 "));
      ASSERT_TRUE(KeysThenText("]", "Viewing Record 2 of 2 "));
      last = {5, 20, "Handle: SECOND"};
      break;
    case Place::AddHandleField:
      ASSERT_TRUE(KeysThenText("v", "Viewing Record 1 of 2 "));
      ASSERT_TRUE(KeysThenText("a", "Are you sure you want to add a record? [Y/N]"));
      ASSERT_TRUE(KeysThenFieldAt("y", 5, 28));
      ASSERT_TRUE(KeysThenText("half typed", "Handle: half typed"));
      last = {5, 20, "Handle: half typed"};
      inField = true;
      break;
    case Place::WipeSecondPrompt:
      ASSERT_TRUE(KeysThenText("w", "HUEs WIPED!"));
      ASSERT_TRUE(KeysThenText(" ", "Handle> "));
      ASSERT_TRUE(KeysThenText("newname\r", "Color code (ex: |15|04|07|09) "));
      ASSERT_TRUE(KeysThenText("|01|0", "Color code (ex: |15|04|07|09) |01|0"));
      last = {3, 1, "Color code (ex: |15|04|07|09) |01|0"};
      inField = true;
      // The wipe has moved both files to their backups and created nothing
      // before the typing but its journal, idle; that is the state the
      // interruption must keep.
      ASSERT_EQ(FilesIn(dir), (std::vector<std::string>{"HUE.DAT.BAK", "HUE.IDX.BAK", "HUE.JNL"}));
      ASSERT_FALSE(JournalPendingIn(dir));
      break;
  }
  const std::vector<std::string> namesBefore = FilesIn(dir);
  const std::string indexBefore = FileBytes(dir, "HUE.IDX");
  const std::string dataBefore = FileBytes(dir, "HUE.DAT");
  if (inField) {
    ASSERT_EQ(session->cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  }
  ASSERT_FALSE(ModesRestored(*session));

  switch (c.ending) {
    case Ending::HangUpSignal:
      kill(session->pid, SIGHUP);
      break;
    case Ending::TermSignal:
      kill(session->pid, SIGTERM);
      break;
    case Ending::TerminalCloses:
    case Ending::TerminalClosesWithoutSignal:
      HangUp(*session);
      break;
  }
  EXPECT_EQ(WaitForExit(*session), ExpectedStatus(c.ending));

  EXPECT_EQ(FilesIn(dir), namesBefore);
  EXPECT_EQ(FileBytes(dir, "HUE.IDX"), indexBefore);
  EXPECT_EQ(FileBytes(dir, "HUE.DAT"), dataBefore);
  if (c.place != Place::WipeSecondPrompt) {
    EXPECT_EQ(indexBefore, IndexFileBytes(2, {{1, "FIRST"}, {38, "SECOND"}}));
  }

  if (session->master < 0) return;  // a closed terminal shows nothing more
  EXPECT_TRUE(ModesRestored(*session));
  EXPECT_FALSE(session->altScreen);
  EXPECT_TRUE(session->cursorVisible);
  if (inField) {
    EXPECT_EQ(session->cursorShape, VTERM_PROP_CURSORSHAPE_BLOCK);  // xterm's own again, by Se
  }
  // After a hang-up nobody is there to read a last screen, so none is
  // printed; after SIGTERM it stays in the normal screen and the shell
  // continues at or below its last line.
  if (c.ending != Ending::TermSignal) return;
  EXPECT_EQ(RowText(*session, last.row, last.col, last.col + static_cast<int>(last.text.size()) - 1),
            last.text)
      << ScreenText(*session);
  EXPECT_GE(CursorAt(*session).row, last.row);
}

std::vector<InterruptCase> AllCases() {
  std::vector<InterruptCase> cases;
  for (Place place : {Place::MainMenu, Place::Viewer, Place::AddHandleField, Place::WipeSecondPrompt}) {
    for (Ending ending : {Ending::HangUpSignal, Ending::TermSignal, Ending::TerminalCloses,
                          Ending::TerminalClosesWithoutSignal}) {
      cases.push_back({place, ending});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(E2e, Interrupted, ::testing::ValuesIn(AllCases()), [](const auto& info) {
  return std::string(NameOf(info.param.place)) + "_" + NameOf(info.param.ending);
});

}  // namespace
}  // namespace hued::e2e
