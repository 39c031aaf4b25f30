// Ctrl+Z through the real program, started as a job under a parent the way
// a shell with job control runs it: at the main menu, in the viewer and in
// the edit screen's key wait the program gives the terminal back (its
// modes, the normal screen, a visible cursor) and stops; continued, it
// takes the terminal over again, redraws the screen it was on and goes on
// taking keys. In field entry Ctrl+Z is typed like any control character.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <functional>
#include <string>
#include <vector>

#include "pty/job_control.hpp"
#include "viewer_e2e_support.hpp"

namespace hued::e2e {
namespace {

constexpr int kCount = 3;

std::vector<std::string> RowsFrom3(const PtySession& session) {
  std::vector<std::string> rows;
  for (int row = 3; row <= 25; ++row) rows.push_back(RowText(session, row));
  return rows;
}

void ExpectProgramModes(const PtySession& session) {
  const termios modes = TerminalModes(session);
  EXPECT_EQ(modes.c_lflag & ICANON, 0u);
  EXPECT_EQ(modes.c_lflag & ECHO, 0u);
  EXPECT_EQ(modes.c_lflag & ISIG, 0u);
}

// What a new pseudo-terminal starts with and the shell expects back.
void ExpectShellModes(const PtySession& session) {
  const termios modes = TerminalModes(session);
  EXPECT_NE(modes.c_lflag & ICANON, 0u);
  EXPECT_NE(modes.c_lflag & ECHO, 0u);
  EXPECT_NE(modes.c_lflag & ISIG, 0u);
  EXPECT_NE(modes.c_iflag & ICRNL, 0u);
  EXPECT_NE(modes.c_oflag & OPOST, 0u);
}

struct SuspendCase {
  const char* name;
  std::string keys;                           // from the main menu to the screen
  std::function<bool(const PtySession&)> on;  // the screen is shown
  std::function<void(PtySession&)> after;     // a key the screen takes afterwards
  std::function<bool(const PtySession&)> then;
};

void PrintTo(const SuspendCase& c, std::ostream* out) {
  *out << c.name;
}

bool OnMainMenu(const PtySession& s) {
  return ScreenContains(s, "(Q) - Quit to DOS") && ScreenContains(s, "Main Menu");
}
bool OnRecord2(const PtySession& s) {
  return ShowsRecord(s, 2, kCount) && ScreenContains(s, "(E) - Edit this record");
}
bool OnEditForm(const PtySession& s) {
  return ShowsRecord(s, 2, kCount) && ScreenContains(s, "(Q) - Save your changes") &&
         ScreenContains(s, "(H) Handle: USER02");
}

class SuspendAndContinue : public ::testing::TestWithParam<SuspendCase> {};

TEST_P(SuspendAndContinue, RestoresTheTerminalWhileStoppedAndRedrawsAfter) {
  const SuspendCase& c = GetParam();
  ListingDir dir(NumberedHandles(kCount));
  auto session = StartProgram(dir, true);
  ASSERT_TRUE(WaitUntil(*session, [&] { return OnMainMenu(*session); })) << ScreenText(*session);
  const std::optional<pid_t> program = ProgramPid(*session);
  ASSERT_TRUE(program.has_value());
  SendBytes(*session, c.keys);
  ASSERT_TRUE(WaitUntil(*session, [&] { return c.on(*session); })) << ScreenText(*session);
  const std::vector<std::string> before = RowsFrom3(*session);
  ExpectProgramModes(*session);
  EXPECT_TRUE(session->altScreen);

  SendBytes(*session, "\x1a");
  ASSERT_TRUE(WaitUntilStopped(*session, *program)) << ScreenText(*session);
  ExpectShellModes(*session);
  EXPECT_FALSE(session->altScreen);
  EXPECT_TRUE(session->cursorVisible);
  EXPECT_FALSE(c.on(*session));

  ASSERT_EQ(kill(*program, SIGCONT), 0);
  ASSERT_TRUE(WaitUntilRunning(*session, *program));
  ASSERT_TRUE(WaitUntil(*session, [&] { return session->altScreen && RowsFrom3(*session) == before; }))
      << ScreenText(*session);
  ExpectProgramModes(*session);
  EXPECT_FALSE(session->cursorVisible);

  c.after(*session);
  ASSERT_TRUE(WaitUntil(*session, [&] { return c.then(*session); })) << ScreenText(*session);
  SendBytes(*session, "qqq");
  EXPECT_EQ(WaitForExit(*session), 0);
}

INSTANTIATE_TEST_SUITE_P(
    KeyWaits, SuspendAndContinue,
    ::testing::Values(SuspendCase{"MainMenu", "", OnMainMenu, [](PtySession& s) { SendBytes(s, "v"); },
                                  [](const PtySession& s) { return ShowsRecord(s, 1, kCount); }},
                      // End as the terminal sends it in the keypad mode the program set again.
                      SuspendCase{"Viewer", "v]", OnRecord2, [](PtySession& s) { SendKey(s, VTERM_KEY_END); },
                                  [](const PtySession& s) { return ShowsRecord(s, 3, kCount); }},
                      SuspendCase{"EditScreen", "v]e", OnEditForm, [](PtySession& s) { SendBytes(s, "q"); },
                                  [](const PtySession& s) {
                                    return OnRecord2(s) && !ScreenContains(s, "Save your changes");
                                  }}),
    [](const ::testing::TestParamInfo<SuspendCase>& info) { return std::string(info.param.name); });

TEST(SuspendInFieldEntry, CtrlZIsTypedIntoTheFieldAndNothingStops) {
  ListingDir dir(NumberedHandles(kCount));
  auto session = StartProgram(dir, true);
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  const std::optional<pid_t> program = ProgramPid(*session);
  ASSERT_TRUE(program.has_value());
  SendBytes(*session, "v]g");
  ASSERT_TRUE(WaitUntil(*session, [&] { return session->cursorVisible; })) << ScreenText(*session);
  SendBytes(*session, "\x1a");
  // Code page 437 shows character 26 as an arrow.
  ASSERT_TRUE(WaitUntil(*session, [&] { return CellAt(*session, 16, 31).text == "→"; }))
      << ScreenText(*session);
  EXPECT_NE(ProcessState(*program), 'T');
  EXPECT_TRUE(session->altScreen);
  SendBytes(*session, "\r");
  ASSERT_TRUE(WaitForRecord(*session, 2, kCount));
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
}

// A stop sent from outside (kill -TSTP, another shell's job control) gives
// the terminal back just as Ctrl+Z does: the shell's modes and no bracketed
// paste while stopped, the program's screen and modes once continued.
TEST(SuspendFromOutside, SigtstpRestoresTheTerminalAsCtrlZDoes) {
  ListingDir dir(NumberedHandles(kCount));
  auto session = StartProgram(dir, true);
  ASSERT_TRUE(WaitUntil(*session, [&] { return OnMainMenu(*session); })) << ScreenText(*session);
  const std::optional<pid_t> program = ProgramPid(*session);
  ASSERT_TRUE(program.has_value());
  const std::vector<std::string> before = RowsFrom3(*session);

  ASSERT_EQ(kill(*program, SIGTSTP), 0);
  ASSERT_TRUE(WaitUntilStopped(*session, *program)) << ScreenText(*session);
  ExpectShellModes(*session);
  EXPECT_FALSE(session->altScreen);
  EXPECT_TRUE(session->cursorVisible);
  const size_t pasteOff = session->output.rfind("\x1b[?2004l");
  ASSERT_NE(pasteOff, std::string::npos);
  EXPECT_GT(pasteOff, session->output.rfind("\x1b[?2004h"));
  const size_t stoppedAt = session->output.size();

  ASSERT_EQ(kill(*program, SIGCONT), 0);
  ASSERT_TRUE(WaitUntilRunning(*session, *program));
  ASSERT_TRUE(WaitUntil(*session, [&] { return session->altScreen && RowsFrom3(*session) == before; }))
      << ScreenText(*session);
  ExpectProgramModes(*session);
  EXPECT_NE(session->output.find("\x1b[?2004h", stoppedAt), std::string::npos);
  SendBytes(*session, "v");
  ASSERT_TRUE(WaitForRecord(*session, 1, kCount));
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
}

// Led by its own session, the program's process group is orphaned and the
// kernel drops its stop: it carries on with the screen it showed.
TEST(SuspendWithoutJobControl, TheProgramCarriesOnAndRedraws) {
  ListingDir dir(NumberedHandles(kCount));
  auto session = StartInViewer(dir);
  SendBytes(*session, "]");
  ASSERT_TRUE(WaitForRecord(*session, 2, kCount));
  const std::vector<std::string> before = RowsFrom3(*session);
  SendBytes(*session, "\x1a]");
  ASSERT_TRUE(WaitForRecord(*session, 3, kCount));
  EXPECT_TRUE(session->altScreen);
  ExpectProgramModes(*session);
  SendBytes(*session, "[");
  ASSERT_TRUE(WaitForRecord(*session, 2, kCount));
  EXPECT_EQ(RowsFrom3(*session), before);
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
}

}  // namespace
}  // namespace hued::e2e
