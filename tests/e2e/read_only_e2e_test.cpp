// Writes the system refuses, through the real program in a pty: on a file
// system mounted read-only (a small tmpfs remounted read-only in a mount
// namespace of the program's own) the first write of add, edit or delete
// ends in the fatal report "Permission denied"; listing files that the
// operator may only read (the program run as another user) end in
// "Path/File access error". Either way nothing is written, and after the
// terminal is restored one line on standard error names the file and the
// system's reason. The wipe asks first whether its directory can take a new
// listing: on a read-only or full file system, or in a directory that was
// removed, "W" ends in the fatal report before anything is moved.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pty/pty_session.hpp"

namespace hued::e2e {
namespace {

constexpr std::string_view kNormalScreen = "\x1b[?1049l";
constexpr int kNobody = 65534;

enum class Command { Add, Edit, Delete };

const char* NameOf(Command command) {
  switch (command) {
    case Command::Add:
      return "Add";
    case Command::Edit:
      return "Edit";
    case Command::Delete:
      return "Delete";
  }
  return "";
}

void PrintTo(Command command, std::ostream* out) {
  *out << NameOf(command);
}

// One step of a command: keys, then either a text on screen or a field
// entry open at row, col.
struct Step {
  std::string keys;
  std::string text;
  int row = 0;
  int col = 0;
};

// Everything a command needs typed up to its first write, which the last
// keys set off.
std::vector<Step> StepsOf(Command command) {
  switch (command) {
    case Command::Add:
      return {{"a", "Are you sure you want to add a record? [Y/N]"},
              {"y", "", 5, 28},
              {"newname\r", "", 7, 31},
              {"|01\r", "Hit any key to return to system"}};
    case Command::Edit:
      return {
          {"e", "(Q) - Save your changes"}, {"a", "Active: No "}, {"q", "Hit any key to return to system"}};
    case Command::Delete:
      return {{"d", "Are you sure you want to delete this record? [Y/N]"},
              {"y", "Hit any key to return to system"}};
  }
  return {};
}

// The line the program wrote on standard error once the terminal was
// restored, empty when there is none.
std::string LineAfterTheTerminalIsRestored(const PtySession& session) {
  const size_t restored = session.output.rfind(kNormalScreen);
  if (restored == std::string::npos) return "";
  const std::string after = session.output.substr(restored + kNormalScreen.size());
  const size_t from = after.find("hued: ");
  if (from == std::string::npos) return "";
  return after.substr(from, after.find("\r\n", from) - from);
}

bool CanMountPrivately() {
  if (geteuid() != 0) return false;
  const std::string probe = MakeScratchDirectory();
  const std::string command = "/usr/bin/unshare -m /bin/sh -c 'mount -t tmpfs -o size=16k hued-probe \"" +
                              probe + "\" && mount -o remount,ro \"" + probe + "\"' >/dev/null 2>&1";
  const bool works = std::system(command.c_str()) == 0;
  RemoveDirectory(probe);
  return works;
}

struct RefusedWrite : ::testing::TestWithParam<Command> {
  void SetUp() override {
    dir = MakeScratchDirectory();
    WriteFileBytes(dir, "HUE.IDX", index);
    WriteFileBytes(dir, "HUE.DAT", data);
  }
  void TearDown() override {
    session.reset();
    RemoveDirectory(dir);
  }

  ::testing::AssertionResult Take(const Step& step) {
    SendBytes(*session, step.keys);
    const bool shown = WaitUntil(*session, [&] {
      if (!step.text.empty()) return ScreenContains(*session, step.text);
      const CursorPosition at = CursorAt(*session);
      return session->cursorVisible && at.row == step.row && at.col == step.col;
    });
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "after \"" << step.keys << "\" no \"" << step.text
                                         << "\" (or field at " << step.row << "," << step.col << ") on\n"
                                         << ScreenText(*session);
  }

  // Runs the command up to its first write and the fatal report, then ends
  // the report with a key; returns the line written after the terminal was
  // restored.
  std::string RunUntilRefused(const SessionOptions& options, std::string_view report) {
    session = StartSession(options);
    EXPECT_TRUE(Take({"", "(Q) - Quit to DOS"}));
    EXPECT_TRUE(Take({"v", "Viewing Record 1 of 2 "}));
    for (const Step& step : StepsOf(GetParam())) {
      if (!Take(step)) {
        ADD_FAILURE() << "the command did not get to its first write";
        return "";
      }
    }
    EXPECT_TRUE(ScreenContains(*session, report)) << ScreenText(*session);
    SendBytes(*session, " ");
    EXPECT_EQ(WaitForExit(*session), 1);
    return LineAfterTheTerminalIsRestored(*session);
  }

  std::string dir;
  const std::string index = IndexFileBytes(2, {{1, "FIRST"}, {38, "SECOND"}});
  const std::string data = DataFileBytes({{0, "|15|04", "12-01-2026"}, {-1, "|12", "12-02-2026"}});
  std::unique_ptr<PtySession> session;
};

TEST_P(RefusedWrite, OnAReadOnlyFileSystemIsPermissionDenied) {
  if (!CanMountPrivately()) GTEST_SKIP() << "needs root and unshare -m with tmpfs mounts";
  ASSERT_EQ(mkdir((dir + "/ro").c_str(), 0755), 0);
  SessionOptions options;
  options.binary = "/usr/bin/unshare";
  // The listing copied onto a fresh tmpfs, which is then made read-only:
  // the mount lives and dies with the program's own mount namespace.
  options.args = {"-m",
                  "/bin/sh",
                  "-c",
                  "mount -t tmpfs -o size=64k hued-ro ro && cp HUE.IDX HUE.DAT ro/ && "
                  "mount -o remount,ro ro && cd ro && exec \"$1\"",
                  "sh",
                  HUED_BINARY};
  options.workDir = dir;
  const std::string line = RunUntilRefused(options, "Permission denied in module HUED     at address ");
  EXPECT_TRUE(line.starts_with("hued: HUE.")) << line;
  EXPECT_TRUE(line.ends_with(": Read-only file system (Permission denied)")) << line;
  EXPECT_EQ(FileBytes(dir, "HUE.IDX"), index);
  EXPECT_EQ(FileBytes(dir, "HUE.DAT"), data);
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"HUE.DAT", "HUE.IDX", "ro"}));
}

TEST_P(RefusedWrite, OnFilesTheUserMayOnlyReadIsAnAccessError) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(chmod((dir + "/HUE.IDX").c_str(), 0444), 0);
  ASSERT_EQ(chmod((dir + "/HUE.DAT").c_str(), 0444), 0);
  SessionOptions options;
  options.binary = "/usr/bin/setpriv";
  options.args = {"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                  "--clear-groups", HUED_BINARY};
  options.workDir = dir;
  const std::string line = RunUntilRefused(options, "Path/File access error in module HUED     at address ");
  EXPECT_TRUE(line.starts_with("hued: HUE.")) << line;
  EXPECT_TRUE(line.ends_with(": Permission denied (Path/File access error)")) << line;
  EXPECT_EQ(FileBytes(dir, "HUE.IDX"), index);
  EXPECT_EQ(FileBytes(dir, "HUE.DAT"), data);
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"HUE.DAT", "HUE.IDX"}));
}

INSTANTIATE_TEST_SUITE_P(E2e, RefusedWrite, ::testing::Values(Command::Add, Command::Edit, Command::Delete),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// Where the wipe runs: a tmpfs of the program's own mount namespace made
// read-only or filled up, or a directory removed while the menu is shown.
enum class Ground { ReadOnly, Full, Removed };

struct WipeCase {
  const char* name;
  Ground ground;
  bool listing;        // HUE.IDX and HUE.DAT are there before the wipe
  const char* report;  // the fatal report's message
  const char* reason;  // the system's, on standard error
};

void PrintTo(const WipeCase& c, std::ostream* out) {
  *out << c.name;
}

struct RefusedWipe : ::testing::TestWithParam<WipeCase> {
  void SetUp() override {
    dir = MakeScratchDirectory();
    if (GetParam().listing) {
      WriteFileBytes(dir, "HUE.IDX", index);
      WriteFileBytes(dir, "HUE.DAT", data);
    }
  }
  void TearDown() override {
    session.reset();
    RemoveDirectory(dir);
  }

  SessionOptions Options() const {
    SessionOptions options;
    options.binary = "/usr/bin/unshare";
    options.workDir = dir;
    // The listing, if any, copied onto a fresh tmpfs that is then made
    // read-only or filled to the last byte.
    const std::string copy = "for f in HUE.IDX HUE.DAT; do if [ -e $f ]; then cp $f ground/; fi; done && ";
    std::string script;
    switch (GetParam().ground) {
      case Ground::ReadOnly:
        script = "mkdir ground && mount -t tmpfs -o size=64k hued-ro ground && " + copy +
                 "mount -o remount,ro ground && cd ground && exec \"$1\"";
        break;
      case Ground::Full:
        script = "mkdir ground && mount -t tmpfs -o size=16k hued-full ground && " + copy +
                 "{ dd if=/dev/zero of=ground/fill bs=1k 2>/dev/null; cd ground && exec \"$1\"; }";
        break;
      case Ground::Removed:
        options.binary = HUED_BINARY;
        options.workDir = dir + "/gone";
        return options;
    }
    options.args = {"-m", "/bin/sh", "-c", script, "sh", HUED_BINARY};
    return options;
  }

  // The program's own view of its directory, inside its mount namespace.
  std::string Ground() const { return "/proc/" + std::to_string(session->pid) + "/cwd"; }

  std::string dir;
  const std::string index = IndexFileBytes(2, {{1, "FIRST"}, {38, "SECOND"}});
  const std::string data = DataFileBytes({{0, "|15|04", "12-01-2026"}, {-1, "|12", "12-02-2026"}});
  std::unique_ptr<PtySession> session;
};

// "W" ends in the fatal report at once, before "HUEs WIPED!" and before
// any field, and the directory holds exactly what it held before.
TEST_P(RefusedWipe, EndsInTheFatalReportBeforeAnythingIsMoved) {
  const WipeCase& c = GetParam();
  if (c.ground != Ground::Removed && !CanMountPrivately()) {
    GTEST_SKIP() << "needs root and unshare -m with tmpfs mounts";
  }
  if (c.ground == Ground::Removed) {
    ASSERT_EQ(mkdir((dir + "/gone").c_str(), 0755), 0);
  }
  session = StartSession(Options());
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  std::vector<std::string> before;
  if (c.ground == Ground::Removed) {
    ASSERT_EQ(rmdir((dir + "/gone").c_str()), 0);
  } else {
    before = FilesIn(Ground());
    std::vector<std::string> expected;
    if (c.ground == Ground::Full) expected.push_back("fill");
    if (c.listing) expected.insert(expected.begin(), {"HUE.DAT", "HUE.IDX"});
    ASSERT_EQ(before, expected);
  }

  SendBytes(*session, "w");
  const std::string report = std::string(c.report) + " in module HUED     at address ";
  ASSERT_TRUE(WaitForText(*session, "Hit any key to return to system")) << ScreenText(*session);
  EXPECT_TRUE(ScreenContains(*session, report)) << ScreenText(*session);
  EXPECT_TRUE(ScreenContains(*session, "(Q) - Quit to DOS")) << "the menu stays above the report";
  EXPECT_EQ(session->output.find("WIPED"), std::string::npos);
  EXPECT_FALSE(ScreenContains(*session, "Handle> "));
  if (c.ground != Ground::Removed) {
    EXPECT_EQ(FilesIn(Ground()), before);
    if (c.listing) {
      EXPECT_EQ(FileBytes(Ground(), "HUE.IDX"), index);
      EXPECT_EQ(FileBytes(Ground(), "HUE.DAT"), data);
    }
  }

  SendBytes(*session, " ");
  EXPECT_EQ(WaitForExit(*session), 1);
  EXPECT_EQ(LineAfterTheTerminalIsRestored(*session), std::string("hued: .: ") + c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    E2e, RefusedWipe,
    ::testing::Values(
        WipeCase{"ReadOnlyOverAListing", Ground::ReadOnly, true, "Permission denied",
                 "Read-only file system (Permission denied)"},
        WipeCase{"ReadOnlyFromNothing", Ground::ReadOnly, false, "Permission denied",
                 "Read-only file system (Permission denied)"},
        WipeCase{"FullOverAListing", Ground::Full, true, "Disk full", "No space left on device (Disk full)"},
        WipeCase{"FullFromNothing", Ground::Full, false, "Disk full", "No space left on device (Disk full)"},
        WipeCase{"RemovedDirectory", Ground::Removed, false, "Path not found",
                 "No such file or directory (Path not found)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hued::e2e
