// Listing files the program cannot keep a listing in, met by the real
// program in a pty. A FIFO, a directory, a socket or a device in the place of
// either listing file ends the viewer at once with the fatal report, and
// nothing in the directory changes; however the report's wait then ends (a
// key, SIGTERM, the terminal closing), the program ends with it and never
// hangs. After the terminal is restored, one line on standard error names
// the file and the system's reason. A symbolic link to a regular file is
// still a listing file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "key_checks.hpp"
#include "pty/pty_session.hpp"

namespace hued::e2e {
namespace {

constexpr std::string_view kAccessErrorReport = "Path/File access error in module HUED     at address ";
// What xterm-256color's rmcup ends with: the normal screen is back.
constexpr std::string_view kNormalScreen = "\x1b[?1049l";

enum class Kind { Fifo, Directory, Socket, Device };
enum class Ending { Key, TermSignal, TerminalCloses };

struct OddFileCase {
  const char* file;
  Kind kind;
  Ending ending;
};

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::Fifo:
      return "Fifo";
    case Kind::Directory:
      return "Directory";
    case Kind::Socket:
      return "Socket";
    case Kind::Device:
      return "Device";
  }
  return "";
}

const char* NameOf(Ending ending) {
  switch (ending) {
    case Ending::Key:
      return "Key";
    case Ending::TermSignal:
      return "Sigterm";
    case Ending::TerminalCloses:
      return "TerminalCloses";
  }
  return "";
}

void PrintTo(const OddFileCase& c, std::ostream* out) {
  *out << c.file << "/" << NameOf(c.kind) << "/" << NameOf(c.ending);
}

// The system's own words for the refusal: a directory is one; a FIFO, a
// socket or a device is no file to address by byte positions.
std::string ReasonOf(Kind kind) {
  return kind == Kind::Directory ? "Is a directory" : "Not a regular file";
}

int ExpectedStatus(Ending ending) {
  switch (ending) {
    case Ending::Key:
      return 1;
    case Ending::TermSignal:
      return 128 + SIGTERM;
    case Ending::TerminalCloses:
      return 128 + SIGHUP;
  }
  return -1;
}

void MakeSocketAt(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);  // the name stays behind, with nobody listening
}

void Plant(const std::string& path, Kind kind) {
  std::filesystem::remove(path);
  switch (kind) {
    case Kind::Fifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
      break;
    case Kind::Directory:
      ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
      break;
    case Kind::Socket:
      MakeSocketAt(path);
      break;
    case Kind::Device:
      // /dev/zero reads as an endless file of zero bytes and takes every write.
      ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
      break;
  }
}

// The file type of a name, not following a final symbolic link.
mode_t TypeOf(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & S_IFMT;
}

struct TwoRecords {
  std::string index = IndexFileBytes(2, {{1, "FIRST"}, {38, "SECOND"}});
  std::string data = DataFileBytes({{0, "|15|04", "12-01-2026"}, {-1, "|12", "12-02-2026"}});
};

struct ProgramInPty : ::testing::Test {
  void TearDown() override {
    session.reset();
    if (!dir.empty()) RemoveDirectory(dir);
  }
  void Start(const SessionOptions& base = {}) {
    SessionOptions options = base;
    if (options.binary.empty()) options.binary = HUED_BINARY;
    options.workDir = dir;
    session = StartSession(options);
  }
  ::testing::AssertionResult KeysThen(std::string_view keys, const std::function<bool()>& ready,
                                      std::string_view what) {
    return e2e::KeysThen(*session, keys, ready, what);
  }
  ::testing::AssertionResult KeysThenText(std::string_view keys, std::string_view text) {
    return e2e::KeysThenText(*session, keys, text);
  }
  // What the program wrote after it gave the terminal back.
  std::string AfterRestore() const {
    const size_t at = session->output.rfind(kNormalScreen);
    if (at == std::string::npos) return "";
    return session->output.substr(at + kNormalScreen.size());
  }

  std::string dir = MakeScratchDirectory();
  std::unique_ptr<PtySession> session;
};

struct OddListingFile : ProgramInPty, ::testing::WithParamInterface<OddFileCase> {};

TEST_P(OddListingFile, EndsTheViewerWithTheFatalReportAndChangesNothing) {
  const OddFileCase& c = GetParam();
  const TwoRecords listing;
  WriteFileBytes(dir, "HUE.IDX", listing.index);
  WriteFileBytes(dir, "HUE.DAT", listing.data);
  Plant(dir + "/" + c.file, c.kind);
  const mode_t plantedType = TypeOf(dir + "/" + c.file);
  const std::vector<std::string> namesBefore = FilesIn(dir);
  Start();
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));

  ASSERT_TRUE(KeysThenText("v", "Hit any key to return to system"));
  EXPECT_TRUE(ScreenContains(*session, kAccessErrorReport)) << ScreenText(*session);
  EXPECT_FALSE(ScreenContains(*session, "Viewing Record"));

  switch (c.ending) {
    case Ending::Key:
      SendBytes(*session, " ");
      break;
    case Ending::TermSignal:
      kill(session->pid, SIGTERM);
      break;
    case Ending::TerminalCloses:
      HangUp(*session);
      break;
  }
  EXPECT_EQ(WaitForExit(*session), ExpectedStatus(c.ending));

  EXPECT_EQ(FilesIn(dir), namesBefore);
  EXPECT_EQ(TypeOf(dir + "/" + c.file), plantedType);
  const std::string other = std::string_view(c.file) == "HUE.IDX" ? "HUE.DAT" : "HUE.IDX";
  EXPECT_EQ(FileBytes(dir, other), other == "HUE.IDX" ? listing.index : listing.data);

  if (c.ending == Ending::TerminalCloses) return;  // nobody left to read standard error
  const std::string line =
      "hued: " + std::string(c.file) + ": " + ReasonOf(c.kind) + " (Path/File access error)";
  EXPECT_NE(AfterRestore().find(line + "\r\n"), std::string::npos)
      << "no \"" << line << "\" after the terminal was restored in:\n"
      << AfterRestore();
}

std::vector<OddFileCase> OddCases() {
  std::vector<OddFileCase> cases;
  for (const char* file : {"HUE.IDX", "HUE.DAT"}) {
    for (Kind kind : {Kind::Fifo, Kind::Directory, Kind::Socket, Kind::Device}) {
      cases.push_back({file, kind, Ending::Key});
    }
    // A FIFO once held the program in open() for good, deaf to both.
    cases.push_back({file, Kind::Fifo, Ending::TermSignal});
    cases.push_back({file, Kind::Fifo, Ending::TerminalCloses});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(E2e, OddListingFile, ::testing::ValuesIn(OddCases()), [](const auto& info) {
  std::string name =
      std::string(info.param.file) + "_" + NameOf(info.param.kind) + "_" + NameOf(info.param.ending);
  name.erase(name.find('.'), 1);
  return name;
});

TEST_F(ProgramInPty, SymbolicLinksToRegularFilesAreFollowed) {
  const TwoRecords listing;
  const std::string elsewhere = MakeScratchDirectory();
  WriteFileBytes(elsewhere, "index", listing.index);
  WriteFileBytes(elsewhere, "data", listing.data);
  ASSERT_EQ(symlink((elsewhere + "/index").c_str(), (dir + "/HUE.IDX").c_str()), 0);
  ASSERT_EQ(symlink((elsewhere + "/data").c_str(), (dir + "/HUE.DAT").c_str()), 0);
  Start();
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  ASSERT_TRUE(KeysThenText("v", "Viewing Record 1 of 2 "));
  EXPECT_EQ(RowText(*session, 5, 20, 32), "Handle: FIRST");
  ASSERT_TRUE(KeysThenText("]", "Handle: SECOND"));
  ASSERT_TRUE(KeysThenText("q", "(Q) - Quit to DOS"));
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
  EXPECT_EQ(TypeOf(dir + "/HUE.IDX"), static_cast<mode_t>(S_IFLNK));
  EXPECT_EQ(FileBytes(elsewhere, "index"), listing.index);
  RemoveDirectory(elsewhere);
}

}  // namespace
}  // namespace hued::e2e
