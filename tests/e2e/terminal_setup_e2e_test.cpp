// The program and the terminal it is given: padding in terminfo strings,
// every signal that would end the process, a file-size limit met by an add,
// a terminal that cannot move the cursor, and a TERM that names no
// description. Whatever happens, the terminal is handed back restored.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <string>

#include "pty/pty_session.hpp"

namespace hued::e2e {
namespace {

bool ModesRestored(const PtySession& session) {
  termios modes{};
  if (tcgetattr(session.master, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ISIG) != 0;
}

SessionOptions Options(const std::string& term = "xterm-256color") {
  SessionOptions options;
  options.binary = HUED_BINARY;
  options.term = term;
  return options;
}

// vt100's strings carry padding such as $<2> and $<50>: it must never
// reach the screen, neither while running nor on the closing line.
TEST(TerminfoPadding, IsHonouredNotPrintedOnTheWayOut) {
  ASSERT_TRUE(TerminfoKnows("vt100"));
  auto session = StartSession(Options("vt100"));
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
  EXPECT_EQ(RowText(*session, 1), "Thanks for using KoVARN0Th!!!" + std::string(51, ' '));
  EXPECT_EQ(session->output.find("$<"), std::string::npos);
}

struct SignalCase {
  const char* name;
  int sig;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class EverySignalThatEndsTheProgram : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EverySignalThatEndsTheProgram, RestoresTheTerminalAndEndsByThatSignal) {
  auto session = StartSession(Options());
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  ASSERT_FALSE(ModesRestored(*session));
  ASSERT_TRUE(session->altScreen);
  kill(session->pid, GetParam().sig);
  EXPECT_EQ(WaitForExit(*session), 128 + GetParam().sig);
  EXPECT_TRUE(ModesRestored(*session));
  EXPECT_FALSE(session->altScreen);
  EXPECT_TRUE(session->cursorVisible);
  // Keypad and bracketed paste mode are turned off after they were last turned on.
  EXPECT_NE(session->output.rfind("\x1b[?1l"), std::string::npos);
  EXPECT_NE(session->output.rfind("\x1b[?2004l"), std::string::npos);
  EXPECT_GT(session->output.rfind("\x1b[?1l"), session->output.rfind("\x1b[?1h"));
  EXPECT_GT(session->output.rfind("\x1b[?2004l"), session->output.rfind("\x1b[?2004h"));
}

INSTANTIATE_TEST_SUITE_P(E2e, EverySignalThatEndsTheProgram,
                         ::testing::Values(SignalCase{"USR1", SIGUSR1}, SignalCase{"USR2", SIGUSR2},
                                           SignalCase{"ALRM", SIGALRM}, SignalCase{"PIPE", SIGPIPE},
                                           SignalCase{"XCPU", SIGXCPU}, SignalCase{"VTALRM", SIGVTALRM},
                                           SignalCase{"PROF", SIGPROF}, SignalCase{"PWR", SIGPWR},
                                           SignalCase{"IO", SIGIO}, SignalCase{"STKFLT", SIGSTKFLT},
                                           SignalCase{"TRAP", SIGTRAP}, SignalCase{"RTMIN", SIGRTMIN},
                                           SignalCase{"RTMAX", SIGRTMAX}, SignalCase{"QUIT", SIGQUIT}),
                         [](const auto& info) { return std::string(info.param.name); });

// An add past RLIMIT_FSIZE: the write fails instead of the process dying,
// and the failure is the fatal report's "Disk full".
TEST(FileSizeLimit, AnAddPastItEndsInTheDiskFullReportWithTheTerminalRestored) {
  const std::string dir = MakeScratchDirectory();
  WriteFileBytes(dir, "HUE.IDX", IndexFileBytes(2, {{1, "FIRST"}, {38, "SECOND"}}));
  WriteFileBytes(dir, "HUE.DAT", DataFileBytes({{0, "|15|04", "12-01-2026"}, {-1, "|12", "12-02-2026"}}));
  SessionOptions options = Options();
  options.workDir = dir;
  options.fileSizeLimit = 100;  // both files are below it; the new data record crosses it
  auto session = StartSession(options);
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  SendBytes(*session, "v");
  ASSERT_TRUE(WaitForText(*session, "Viewing Record 1 of 2 ")) << ScreenText(*session);
  SendBytes(*session, "a");
  ASSERT_TRUE(WaitForText(*session, "[Y/N]")) << ScreenText(*session);
  SendBytes(*session, "y");
  ASSERT_TRUE(WaitUntil(*session, [&] { return session->cursorVisible; })) << ScreenText(*session);
  SendBytes(*session, "third\r");
  ASSERT_TRUE(WaitUntil(*session, [&] { return CursorAt(*session).row == 7; })) << ScreenText(*session);
  SendBytes(*session, "|01\r");
  ASSERT_TRUE(WaitForText(*session, "Hit any key to return to system")) << ScreenText(*session);
  EXPECT_TRUE(ScreenContains(*session, "Disk full in module HUED     at address ")) << ScreenText(*session);
  SendBytes(*session, " ");
  EXPECT_EQ(WaitForExit(*session), 1);
  EXPECT_TRUE(ModesRestored(*session));
  EXPECT_FALSE(session->altScreen);
  EXPECT_TRUE(ScreenContains(*session, "Disk full in module HUED     at address "));
  session.reset();
  RemoveDirectory(dir);
}

TEST(TerminalWithoutCursorAddressing, IsRefusedOnStandardErrorBeforeAnythingIsDrawn) {
  ASSERT_TRUE(TerminfoKnows("dumb"));
  const std::string errorDir = MakeScratchDirectory();
  SessionOptions options = Options("dumb");
  options.errorFile = errorDir + "/stderr";
  auto session = StartSession(options);
  EXPECT_EQ(WaitForExit(*session), 1);
  EXPECT_EQ(session->output, "");
  EXPECT_EQ(FileBytes(errorDir, "stderr"), "hued: the terminal type \"dumb\" cannot move the cursor\n");
  EXPECT_TRUE(ModesRestored(*session));
  session.reset();
  RemoveDirectory(errorDir);
}

TEST(TerminalTypeUnset, FallsBackAndNamesTheDescriptionUsedAfterTheTerminalIsRestored) {
  const std::string errorDir = MakeScratchDirectory();
  SessionOptions options = Options("");
  options.errorFile = errorDir + "/stderr";
  auto session = StartSession(options);
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  EXPECT_EQ(FileBytes(errorDir, "stderr"), "");
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
  EXPECT_EQ(RowText(*session, 1, 1, 29), "Thanks for using KoVARN0Th!!!");
  EXPECT_EQ(FileBytes(errorDir, "stderr"),
            "hued: TERM is not set; used the terminal description \"xterm-256color\"\n");
  session.reset();
  RemoveDirectory(errorDir);
}

}  // namespace
}  // namespace hued::e2e
