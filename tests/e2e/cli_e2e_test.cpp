// The command-line tools through the real binary: with no terminal at all
// (standard input /dev/null), "-C DIR" for a command and for the editor, the
// export and import round trip between two directories, the exit statuses,
// and that a command in a terminal never takes the terminal over.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pty/pty_session.hpp"

namespace hued::e2e {
namespace {

// Starts the built program on listings written byte by byte into scratch directories, then checks
// its exit status, its output and the files left behind. Most tests go through CommandRun, which
// owns one scratch directory and runs commands in it without a terminal. The last two start a
// terminal session instead, wait for text or for the exit, and read the emulated screen. Files
// must be written before the program starts, and a session is ended before its directory is
// removed.
const std::string kNulHandle(35, '\0');

struct CommandRun : ::testing::Test {
  CommandRun() : dir(MakeScratchDirectory()) {}
  // Cleans up in the destructor so that a test stopped early by a failed ASSERT leaves no
  // directory behind.
  ~CommandRun() override { RemoveDirectory(dir); }
  PlainRun Run(const std::vector<std::string>& args, const std::string& in = "") {
    // An empty second argument means the fixture's own directory, so relative names in args are
    // resolved there.
    return RunWithoutTerminal(HUED_BINARY, args, in.empty() ? dir : in);
  }
  std::string Sub(const std::string& name) {
    const std::string path = dir + "/" + name;
    mkdir(path.c_str(), 0755);
    return path;
  }
  // Four records after a delete: a leftover slot behind the count, glyphs,
  // a comma and quotes, and an Active value the program never writes.
  void WriteOddListing(const std::string& where) {
    // Each entry pairs a data position with a handle. Positions count from 1 in steps of 37, the
    // length of a data record: 1, 38, 75, 112, 149. The count says 4, so the fifth entry, whose
    // handle is all zero bytes, lies behind the end of the listing.
    WriteFileBytes(
        where, "HUE.IDX",
        IndexFileBytes(
            4,
            {{1, "ABC"}, {38, "SMITH, JR \"J\""}, {75, "CAF\x82\x01"}, {112, "  PAD  "}, {149, kNulHandle}}));
    // Five data records, one for each index slot, the leftover included. The rows vary the Active
    // number, leave one colour code empty and use a leap day as a date.
    WriteFileBytes(where, "HUE.DAT",
                   DataFileBytes({{0, "|15|04|07|09", "12-22-2026"},
                                  {-1, "|01", "01-02-2025"},
                                  {5, "\xB0\xB1", "02-29-2024"},
                                  {0, "", "03-04-2025"},
                                  {0, "|03", "03-04-2025"}}));
  }
  std::string dir;
};

struct RoundTrip : CommandRun, ::testing::WithParamInterface<const char*> {};

TEST_P(RoundTrip, ExportThenImportReplaceIntoAnEmptyDirectoryThenExportGivesTheSameOutput) {
  const char* format = GetParam();
  WriteOddListing(dir);
  const std::string other = Sub(std::string("copy-") + format);
  // Written from outside through a longer path; the import below names the same file simply as
  // records, because -C has moved the program there first.
  const PlainRun first = Run({"export", "--format", format, "-o", other + "/records"});
  // Stops the test here on failure, since the later steps need this export.
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  const PlainRun imported = Run({"-C", other, "import", "--format", format, "--replace", "records"});
  ASSERT_EQ(imported.exitStatus, 0) << imported.err;
  EXPECT_EQ(imported.out, "4 records now make the listing\n");
  const PlainRun again = Run({"-C", other, "export", "--format", format});
  EXPECT_EQ(again.exitStatus, 0) << again.err;
  // The second export has no -o and goes to standard output, which must match the first export's
  // file byte for byte. Anything lost on the way in or out shows here.
  EXPECT_EQ(again.out, FileBytes(other, "records"));
  // A new listing has nothing behind its last record.
  EXPECT_EQ(FileBytes(other, "HUE.IDX").size(), 38u + 4 * 39);
  // Four records take 4 * 37 = 148 bytes. A carried-over fifth slot would make it 185.
  EXPECT_EQ(FileBytes(other, "HUE.DAT").size(), 4u * 37);
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::Values("csv", "json"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST_F(CommandRun, DirectoryOptionTakesRelativeNamesFromThere) {
  const std::string sub = Sub("sub");
  WriteOddListing(sub);
  // Here sub is looked up in the fixture's directory and out.csv in sub, so the order in which the
  // program applies the two matters.
  const PlainRun run = Run({"-C", "sub", "export", "-o", "out.csv"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(FileExists(sub, "out.csv"));
  // Nothing but sub may appear in the starting directory, which proves that the output did not
  // land there.
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"sub"});
  // The header line ends in CR LF, and an Active value of 0 is written as Yes.
  EXPECT_TRUE(FileBytes(sub, "out.csv").starts_with("handle,active,colorkode,last_changed\r\nABC,Yes,"));
}

TEST_F(CommandRun, DirectoryThatCannotBeEnteredEndsWithStatus1) {
  const PlainRun run = Run({"-C", "missing", "list"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "hued: cannot change to directory 'missing': No such file or directory\n");
  // The failed command must not have created a file in the directory it was started in.
  EXPECT_TRUE(FilesIn(dir).empty());
}

struct StatusCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string err;
};

class CommandStatuses : public CommandRun, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CommandStatuses, EndWithTheDocumentedStatusAndLine) {
  // A sound listing of one record, and a damaged one beside it.
  WriteFileBytes(dir, "HUE.IDX", IndexFileBytes(1, {{1, "ABC"}}));
  WriteFileBytes(dir, "HUE.DAT", DataFileBytes({{0, "|01", "12-22-2026"}}));
  const std::string bad = Sub("bad");
  // The count is 2, but the second entry points at position 0, where no data record can be, since
  // positions start at 1.
  WriteFileBytes(bad, "HUE.IDX", IndexFileBytes(2, {{1, "ABC"}, {0, "DEF"}}));
  WriteFileBytes(bad, "HUE.DAT", DataFileBytes({{7, "|01", "12-22-2026"}}));
  const std::string unreadable = Sub("unreadable");
  // A directory in place of the index file makes reading fail even for root, whom permission bits
  // would not stop.
  mkdir((unreadable + "/HUE.IDX").c_str(), 0755);
  WriteFileBytes(dir, "rows.csv", "handle,active,colorkode,last_changed\r\nx,Yes,,\r\ny,perhaps,,\r\n");
  const std::string indexBefore = FileBytes(dir, "HUE.IDX");
  const std::string dataBefore = FileBytes(dir, "HUE.DAT");

  const PlainRun run = Run(GetParam().args);
  EXPECT_EQ(run.exitStatus, GetParam().status);
  EXPECT_EQ(run.err, GetParam().err);
  // Holds for the successful rows as well: list, check and compact leave a sound listing as it
  // was, byte for byte.
  EXPECT_EQ(FileBytes(dir, "HUE.IDX"), indexBefore);
  EXPECT_EQ(FileBytes(dir, "HUE.DAT"), dataBefore);
  // No journal may remain, whichever way the command ended.
  EXPECT_FALSE(FileExists(dir, "HUE.JNL"));
}

// For check, 1 means damage found and 2 a listing that cannot be read, both with nothing on
// standard error. The usage row also ends with 2, while the other failures give 1. The path
// bad/../HUE.IDX resolves because the test body has created bad before the run.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandStatuses,
    ::testing::Values(
        StatusCase{"list", {"list"}, 0, ""}, StatusCase{"check_sound", {"check"}, 0, ""},
        StatusCase{"check_damaged", {"-C", "bad", "check"}, 1, ""},
        StatusCase{"check_unreadable", {"-C", "unreadable", "check"}, 2, ""},
        StatusCase{"list_damaged",
                   {"-C", "bad", "list"},
                   1,
                   "hued: record 2 has no data: DataPos 0 (see 'hued check')\n"},
        StatusCase{"export_missing",
                   {"-C", "unreadable", "export"},
                   1,
                   "hued: HUE.IDX: Is a directory (Path/File access error)\n"},
        StatusCase{
            "import_refused",
            {"import", "rows.csv"},
            1,
            "hued: rows.csv: line 3, active: \"perhaps\" is not Yes, No or a number from -32768 to 32767; "
            "nothing was imported\n"},
        StatusCase{"import_unreadable_file",
                   {"import", "none.csv"},
                   1,
                   "hued: cannot read none.csv: No such file or directory\n"},
        StatusCase{"restore_without_backup",
                   {"restore"},
                   1,
                   "hued: there is no backup to restore (HUE.IDX.BAK and HUE.DAT.BAK)\n"},
        StatusCase{"compact_nothing_to_give", {"compact"}, 0, ""},
        StatusCase{"export_over_the_index_by_another_path",
                   {"export", "-o", "bad/../HUE.IDX"},
                   1,
                   "hued: cannot write bad/../HUE.IDX: it is one of the listing's own files\n"},
        StatusCase{"export_over_the_data_by_another_path",
                   {"export", "-o", ".//HUE.DAT"},
                   1,
                   "hued: cannot write .//HUE.DAT: it is one of the listing's own files\n"},
        StatusCase{
            "usage", {"list", "--colors"}, 2, "hued: unknown option '--colors'\nTry 'hued list --help'.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandRun, ExportNeverWritesOverAListingFileByAnyPath) {
  WriteFileBytes(dir, "HUE.IDX", IndexFileBytes(1, {{1, "ABC"}}));
  WriteFileBytes(dir, "HUE.DAT", DataFileBytes({{0, "|01", "12-22-2026"}}));
  const std::string indexBefore = FileBytes(dir, "HUE.IDX");
  const std::string dataBefore = FileBytes(dir, "HUE.DAT");
  // The target is relative to the link's own directory, so it leads to the index beside it.
  ASSERT_EQ(symlink("HUE.IDX", (dir + "/index-link").c_str()), 0);
  // A hard link has no target to follow: resolving the path would not reveal that it is HUE.DAT,
  // which takes a comparison of the files' identity.
  ASSERT_EQ(link((dir + "/HUE.DAT").c_str(), (dir + "/data-link").c_str()), 0);
  // HUE.JNL does not exist here, so its refusal must come from the name. The links test the
  // opposite case, a foreign name on a listing file.
  for (const std::string& output : {dir + "/HUE.IDX", dir + "/HUE.DAT", dir + "/HUE.JNL",
                                    std::string("index-link"), std::string("data-link")}) {
    SCOPED_TRACE(output);
    const PlainRun run = Run({"export", "-o", output});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "hued: cannot write " + output + ": it is one of the listing's own files\n");
    EXPECT_EQ(FileBytes(dir, "HUE.IDX"), indexBefore);
    EXPECT_EQ(FileBytes(dir, "HUE.DAT"), dataBefore);
    EXPECT_FALSE(FileExists(dir, "HUE.JNL"));
  }
}

TEST_F(CommandRun, AFailedWriteOfTheListIsReportedWithStatus1) {
  WriteFileBytes(dir, "HUE.IDX", IndexFileBytes(1, {{1, "ABC"}}));
  WriteFileBytes(dir, "HUE.DAT", DataFileBytes({{0, "|01", "12-22-2026"}}));
  // Writes to /dev/full fail as on a full disk. With buffered output the error may come up only at
  // the final flush, so the program must check that too before it reports success.
  const PlainRun run = RunWithoutTerminal(HUED_BINARY, {"list"}, dir, "/dev/full");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "hued: cannot write to standard output\n");
}

TEST(CommandInATerminal, PrintsTheColoredListWithoutTakingTheScreenOver) {
  const std::string dir = MakeScratchDirectory();
  WriteFileBytes(dir, "HUE.IDX", IndexFileBytes(1, {{1, "AB"}}));
  WriteFileBytes(dir, "HUE.DAT", DataFileBytes({{0, "|12|01", "12-22-2026"}}));
  SessionOptions options;
  options.binary = HUED_BINARY;
  options.args = {"list"};
  options.workDir = dir;
  auto session = StartSession(options);
  // Waiting for the exit first means that the output searched below is complete.
  EXPECT_EQ(WaitForExit(*session), 0);
  EXPECT_FALSE(session->altScreen);
  // Color on by itself in a terminal: A light red, B blue, then reset.
  EXPECT_NE(session->output.find("1  \x1b[0;91mA\x1b[0;34mB\x1b[0m  Yes  12-22-2026  |12|01"),
            std::string::npos)
      << session->output;
  // Searches the raw bytes as well, because a program that entered the alternate screen and left
  // it again would still end with altScreen false.
  EXPECT_EQ(session->output.find("\x1b[?1049h"), std::string::npos);
  // Colour numbers differ between the two palettes: code 12 in the listing is light red, which the
  // terminal counts as 9, and code 1 is blue, the terminal's 4. The handle starts in column 4,
  // after the record number and two blanks.
  EXPECT_EQ(CellAt(*session, 1, 4).fg, 9);  // light red on the terminal's palette
  EXPECT_EQ(CellAt(*session, 1, 5).fg, 4);  // blue
  // Ends the session before its working directory is deleted.
  session.reset();
  RemoveDirectory(dir);
}

TEST(EditorElsewhere, DirectoryOptionShowsThatDirectorysListing) {
  const std::string start = MakeScratchDirectory();
  const std::string there = MakeScratchDirectory();
  WriteFileBytes(there, "HUE.IDX", IndexFileBytes(2, {{1, "OVER THERE"}, {38, "SECOND"}}));
  WriteFileBytes(there, "HUE.DAT", DataFileBytes({{0, "|01", "12-22-2026"}, {0, "|02", "12-22-2026"}}));
  const std::string indexBefore = FileBytes(there, "HUE.IDX");
  SessionOptions options;
  // The session starts in one empty directory and -C names another, so a listing on the screen can
  // only have come from the second.
  options.binary = HUED_BINARY;
  options.args = {"-C", there};
  options.workDir = start;
  auto session = StartSession(options);
  // Waits for the menu before sending a key; without the menu the remaining steps would mean
  // nothing, hence ASSERT.
  ASSERT_TRUE(WaitForText(*session, "Quit")) << ScreenText(*session);
  SendBytes(*session, "v");
  EXPECT_TRUE(WaitForText(*session, "Handle: OVER THERE")) << ScreenText(*session);
  EXPECT_TRUE(ScreenContains(*session, "Viewing Record 1 of 2")) << ScreenText(*session);
  // Two keys: the first q leaves the record view, the second ends the program.
  SendBytes(*session, "qq");
  EXPECT_EQ(WaitForExit(*session), 0);
  // The starting directory must stay empty, so the editor put no file of its own there.
  EXPECT_TRUE(FilesIn(start).empty());
  EXPECT_EQ(FileBytes(there, "HUE.IDX"), indexBefore);
  session.reset();
  RemoveDirectory(start);
  RemoveDirectory(there);
}

}  // namespace
}  // namespace hued::e2e
