// The commands in-process over a scratch directory: compact against what the
// viewer's own reading shows, imports that are all or nothing (a faulty row,
// too many records, a failing write at any point), the backup swap of
// restore, which commands play a journal back and which only report it, and
// when the list is colored.

#include "cli/run_command.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <tuple>

#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "listing/journal.hpp"
#include "listing/listing_update.hpp"
#include "screens/screen_keys.hpp"

namespace hued {
namespace {

using test::Bytes;
using test::DataImage;
using test::FileCall;
using test::ReadFileBytes;
using test::ScratchDir;
using test::SlotImage;
using test::WriteFileBytes;

// Runs commands against listing files in a scratch directory and checks the exit status, the texts
// and the bytes left on disk. RunCli turns an argument list into a request through the real
// command-line reader, then hands it to RunCommand with callbacks that read from and write to this
// struct instead of the process's streams. The texts add up from one run to the next, so a test
// that runs several commands clears them or takes a fresh struct. The listing itself goes through
// real files, or through a service that fails a chosen call.
struct Captured {
  std::string out, err;
  std::map<std::string, std::string> inputs;  // readInput's files
  std::map<std::string, std::string> outputs;
  bool outFails = false;
  bool terminal = false;
  bool noColor = false;
};

// The callbacks hold a reference to the struct, which must outlive the returned object. The
// terminal and noColor flags are copied here, so a test has to set them before it runs the
// command.
CommandIo IoOver(Captured& c) {
  CommandIo io;
  io.out = [&c](std::string_view text) {
    // Returns before adding the text, so a failed write leaves nothing in the captured output.
    if (c.outFails) return false;
    c.out += text;
    return true;
  };
  io.err = [&c](std::string_view text) { c.err += text; };
  // Looks the name up in the map, with "-" as a key like the others. A name that was not put there
  // behaves like a missing file, reason included.
  io.readInput = [&c](const std::string& name, std::string& why) -> std::optional<std::string> {
    const auto it = c.inputs.find(name);
    if (it == c.inputs.end()) {
      why = "No such file or directory";
      return std::nullopt;
    }
    return it->second;
  };
  io.writeOutput = [&c](const std::string& name, std::string_view text, std::string&) {
    // A second write to the same name replaces the first, and the call reports success for every
    // name.
    c.outputs[name] = std::string(text);
    return true;
  };
  io.outIsTerminal = c.terminal;
  io.noColor = c.noColor;
  return io;
}

// Reports a refused line as a failure but carries on, because googletest's ASSERT macros cannot be
// used in a function that returns a value.
CommandRequest Asking(const std::vector<std::string>& args) {
  const CommandLineChoice choice = ReadCommandLine(args, "1.0.0", EditorKeySummary);
  EXPECT_EQ(choice.action, CommandLineAction::Run) << choice.text;
  return choice.request;
}

// Builds the callbacks anew for each run, so changed flags in the struct take effect at the next
// call.
int RunCli(Listing& listing, Captured& c, const std::vector<std::string>& args) {
  CommandIo io = IoOver(c);
  return RunCommand(Asking(args), listing, io);
}

using Shown = std::tuple<std::string, int16_t, std::string, std::string>;

// Every record as the viewer reads it: the editor's own accessors.
std::vector<Shown> ViewerView(Listing& listing) {
  // The reads below need an open listing, and it is closed again before returning so that the next
  // command starts from a closed one.
  OpenListing(listing);
  std::vector<Shown> shown;
  const int16_t count = ReadRecordCount(listing);
  // Record numbers start at 1. The counter is wider than the count, so it can step past 32767 and
  // end the loop.
  for (int32_t n = 1; n <= count; ++n) {
    const ListingRecord r = ReadRecord(listing, n);
    // Trimmed text is compared, so differences in trailing blanks do not count as a change.
    shown.emplace_back(TrimBlanks(r.index.Handle), r.data.Active, TrimBlanks(r.data.ColorKode),
                       TrimBlanks(r.data.LastChanged));
  }
  CloseListing(listing);
  return shown;
}

// Googletest builds a new fixture for each test, so no files or captured texts pass from one test
// to the next.
struct Commands : ::testing::Test {
  // The count is given apart from the slots, which lets a test leave slots behind the last record
  // or point a record at data that is not there.
  void Write(int16_t count, const std::vector<SlotImage>& slots, const std::vector<DataImage>& data) {
    WriteFileBytes(dir.PathOf("HUE.IDX"), test::IndexImage(count, slots));
    WriteFileBytes(dir.PathOf("HUE.DAT"), test::DataFileImage(data));
  }
  Bytes Index() { return ReadFileBytes(dir.PathOf("HUE.IDX")); }
  Bytes Data() { return ReadFileBytes(dir.PathOf("HUE.DAT")); }

  // Must stay ahead of the listing, which is built from it: members are initialized in the order
  // they are declared.
  ScratchDir dir;
  Listing listing = test::ScratchListing(dir);
  Captured io;
};

struct CompactCase {
  const char* name;
  int16_t count;
  std::vector<SlotImage> slots;
  std::vector<DataImage> data;
  std::string said;
};

// Commands is a plain fixture without parameters, so the parameter access comes from a second base
// class.
class CompactCases : public Commands, public ::testing::WithParamInterface<CompactCase> {};

TEST_P(CompactCases, LeavesEveryRecordAsTheViewerShowedItAtDataPos1_38_75) {
  const CompactCase& c = GetParam();
  Write(c.count, c.slots, c.data);
  // Taken before the command runs; the same reading afterwards must give equal records in the same
  // order.
  const std::vector<Shown> before = ViewerView(listing);
  ASSERT_EQ(RunCli(listing, io, {"compact"}), 0) << io.err;
  EXPECT_EQ(io.out, c.said);
  EXPECT_EQ(ViewerView(listing), before);
  // The index is 38 bytes and 39 for each record, so two records make 116; the data file is 37 for
  // each, so two make 74.
  EXPECT_EQ(Index().size(), 38u + 39u * static_cast<size_t>(c.count));
  EXPECT_EQ(Data().size(), 37u * static_cast<size_t>(c.count));
  OpenListing(listing);
  // Data must lie in record order without gaps: records 1, 2 and 3 at 1, 38 and 75.
  for (int32_t n = 1; n <= c.count; ++n) EXPECT_EQ(ReadIndexRecord(listing, n).DataPos, 1 + 37 * (n - 1));
  CloseListing(listing);
  // A journal stays beside the listing once an update ran, idle.
  std::vector<std::string> names = test::FilesIn(dir.path);
  // The journal is taken out of the names first, since it is there after an update and absent when
  // nothing had to change; the next check makes sure it is not pending.
  std::erase(names, "HUE.JNL");
  EXPECT_EQ(names, (std::vector<std::string>{"HUE.DAT", "HUE.IDX"}));
  EXPECT_FALSE(test::JournalPendingIn(dir.path));
}

// The three differ in every field, so data copied to the wrong record shows up in the comparison.
const DataImage kA{0, "|01", "12-22-2026"}, kB{-1, "|02", "01-02-2025"}, kC{5, "|03", "02-03-2024"};
// Handle of 35 NUL characters, used for a slot behind the count.
const std::string kNul(35, '\0');

// The bytes given back are the sum over both files: after two deletes 194 - 116 = 78 and 148 - 74
// = 74, together 152. The sum is negative when records shared data, because each gets its own
// copy: 37 - 74 = -37. A DataPos of 500 lies beyond a file of 74 bytes, and that record keeps the
// contents the viewer showed for it.
INSTANTIATE_TEST_SUITE_P(
    Listings, CompactCases,
    ::testing::Values(CompactCase{"already_compact",
                                  2,
                                  {{1, "A"}, {38, "B"}},
                                  {kA, kB},
                                  "Gave back 0 bytes: HUE.IDX 116 to 116, HUE.DAT 74 to 74.\n"},
                      CompactCase{"after_two_deletes",
                                  2,
                                  {{1, "A"}, {38, "B"}, {75, "C"}, {112, kNul}},
                                  {kA, kB, kC, kC},
                                  "Gave back 152 bytes: HUE.IDX 194 to 116, HUE.DAT 148 to 74.\n"},
                      CompactCase{"data_out_of_order",
                                  3,
                                  {{75, "A"}, {1, "B"}, {38, "C"}},
                                  {kB, kC, kA},
                                  "Gave back 0 bytes: HUE.IDX 155 to 155, HUE.DAT 111 to 111.\n"},
                      CompactCase{"shared_data_copied_to_both",
                                  2,
                                  {{1, "A"}, {1, "B"}},
                                  {kA},
                                  "Gave back -37 bytes: HUE.IDX 116 to 116, HUE.DAT 37 to 74.\n"},
                      CompactCase{"data_beyond_the_end_reads_as_zero",
                                  2,
                                  {{1, "A"}, {500, "B"}},
                                  {kA, kB},
                                  "Gave back 0 bytes: HUE.IDX 116 to 116, HUE.DAT 74 to 74.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// One record without data stops the whole compaction, the good record 1 included, and both files
// must be byte for byte as before.
TEST_F(Commands, CompactRefusesARecordWithoutDataAndWritesNothing) {
  Write(2, {{1, "A"}, {0, "B"}}, {kA});
  const Bytes index = Index(), data = Data();
  EXPECT_EQ(RunCli(listing, io, {"compact"}), 1);
  EXPECT_EQ(io.err, "hued: record 2 has no data: DataPos 0 (see 'hued check')\n");
  EXPECT_EQ(Index(), index);
  EXPECT_EQ(Data(), data);
}

// A failure at any write or flush of the update leaves the listing as it
// was; once no fault is met, the command's whole change is there.
struct FaultSweep {
  const char* name;
  std::vector<std::string> args;
  // The kind of file call that is made to fail; the test moves the fault from the first such call
  // to the next.
  FileCall call;
};

// Not built on Commands, since the sweep needs a new directory for each round rather than one for
// the whole test.
class AllOrNothing : public ::testing::TestWithParam<FaultSweep> {};

TEST_P(AllOrNothing, AtEveryFaultTheListingIsTheOldOneAndWithoutFaultTheNewOne) {
  const FaultSweep& sweep = GetParam();
  int fired = 0;
  // Has no end condition of its own: round nth fails the nth call of the chosen kind, and the
  // first round in which no fault fires ends the loop.
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    ScratchDir dir;
    // Data behind two stale records and a stale slot behind the count, so
    // that a compaction both rewrites and shortens each file.
    WriteFileBytes(dir.PathOf("HUE.IDX"), test::IndexImage(2, {{75, "A"}, {112, "B"}, {1, kNul}}));
    WriteFileBytes(dir.PathOf("HUE.DAT"), test::DataFileImage({kC, kC, kA, kB}));
    const Bytes index = ReadFileBytes(dir.PathOf("HUE.IDX")), data = ReadFileBytes(dir.PathOf("HUE.DAT"));
    test::FaultyFiles faulty = test::InjectFaults(PosixFileService(dir.path));
    // ENOSPC is the error of a full disk.
    test::ArmFault(faulty, test::Fault{.call = sweep.call, .nth = nth, .error = ENOSPC});
    Listing listing = test::ListingOver(faulty.service);
    Captured io;
    // Two rows for the import sweeps; compact does not ask for them.
    io.inputs["rows.csv"] = "handle\r\nnew one\r\nnew two\r\n";
    const int status = RunCli(listing, io, sweep.args);
    // No fault fired, so the command makes fewer than nth such calls and ran undisturbed. It must
    // then succeed and leave a changed index.
    if (test::FaultsFired(faulty) == 0) {
      EXPECT_EQ(status, 0) << io.err;
      EXPECT_NE(ReadFileBytes(dir.PathOf("HUE.IDX")), index);
      break;
    }
    ++fired;
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.err.starts_with("hued: ")) << io.err;
    // Recovery is the next command's first step when the play-back failed.
    Listing plain = test::ScratchListing(dir);
    // Runs on a listing without faults over the same directory. It undoes what the failed command
    // could not, and after it both files must hold their old bytes.
    RecoverListing(plain);
    EXPECT_EQ(ReadFileBytes(dir.PathOf("HUE.IDX")), index);
    EXPECT_EQ(ReadFileBytes(dir.PathOf("HUE.DAT")), data);
    // Keeps the sweep from running forever if the command never gets through without meeting the
    // fault.
    ASSERT_LT(nth, 200);
  }
  // At least two failing rounds are required; otherwise the sweep would pass without having tested
  // an interrupted update.
  EXPECT_GT(fired, 1);
}

// Flushes are swept for compact, renames for the import that replaces the listing, and writes for
// all three commands.
INSTANTIATE_TEST_SUITE_P(
    Updates, AllOrNothing,
    ::testing::Values(
        FaultSweep{"compact_writes", {"compact"}, FileCall::Write},
        FaultSweep{"compact_flushes", {"compact"}, FileCall::Sync},
        FaultSweep{"import_writes", {"import", "rows.csv"}, FileCall::Write},
        FaultSweep{"import_replace_writes", {"import", "--replace", "rows.csv"}, FileCall::Write},
        FaultSweep{"import_replace_renames", {"import", "--replace", "rows.csv"}, FileCall::Rename}),
    [](const auto& info) { return std::string(info.param.name); });

// The third slot lies behind a count of 2. The new record goes to DataPos 38 + 37 = 75, over the
// old data there, so neither file grows. The handle is stored in capitals, "No" becomes -1, and
// the columns the row lacks get an empty ColorKode and the date 12-22-2026.
TEST_F(Commands, ImportAppendsBehindTheCountReusingTheLeftoverSlot) {
  Write(2, {{1, "A"}, {38, "B"}, {75, kNul}}, {kA, kB, kC});
  io.inputs["rows.csv"] = "handle,active\r\nnew,No\r\n";
  ASSERT_EQ(RunCli(listing, io, {"import", "rows.csv"}), 0) << io.err;
  EXPECT_EQ(io.out, "1 record appended\n");
  EXPECT_EQ(Index(), test::IndexImage(3, {{1, "A"}, {38, "B"}, {75, "NEW"}}));
  EXPECT_EQ(Data(), test::DataFileImage({kA, kB, {-1, "", "12-22-2026"}}));
}

// The refusal has to come before the first write, hence the comparison of both files with their
// earlier bytes.
TEST_F(Commands, ImportRefusesToAppendWhereItsDataWouldOverwriteARecord) {
  // Record 1's data lies behind record 2's: the add command's placement
  // (record 2's DataPos + 37) is record 1's data.
  Write(2, {{38, "A"}, {1, "B"}}, {kB, kA});
  const Bytes index = Index(), data = Data();
  io.inputs["rows.csv"] = "handle\r\nx\r\n";
  EXPECT_EQ(RunCli(listing, io, {"import", "rows.csv"}), 1);
  EXPECT_EQ(io.err,
            "hued: the records cannot be placed behind the last one, whose data is out of order (run 'hued "
            "compact' first; see 'hued check')\n");
  EXPECT_EQ(Index(), index);
  EXPECT_EQ(Data(), data);
}

// Nothing is written beforehand, so the directory is empty. An object without "active" is stored
// as 0, and false as -1.
TEST_F(Commands, ImportIntoADirectoryWithoutAListingCreatesOne) {
  io.inputs["-"] = "[{\"handle\":\"a\"},{\"handle\":\"b\",\"active\":false}]";
  ASSERT_EQ(RunCli(listing, io, {"import", "--format=json", "-"}), 0) << io.err;
  EXPECT_EQ(Index(), test::IndexImage(2, {{1, "A"}, {38, "B"}}));
  EXPECT_EQ(Data(), test::DataFileImage({{0, "", "12-22-2026"}, {-1, "", "12-22-2026"}}));
}

// Starts one record below the limit of 32767, the largest int16_t. Two more would make 32768 and
// are refused together, not cut down to the one that fits; a single row then goes in.
TEST_F(Commands, ImportThatWouldPassTheLimitIsRefusedAndWritesNothing) {
  std::vector<SlotImage> slots;
  std::vector<DataImage> data;
  for (int i = 0; i < 32766; ++i) {
    slots.push_back({1 + 37 * i, "H" + std::to_string(i)});
    data.push_back(kA);
  }
  Write(32766, slots, data);
  const Bytes index = Index();
  io.inputs["rows.csv"] = "handle\r\nx\r\ny\r\n";
  EXPECT_EQ(RunCli(listing, io, {"import", "rows.csv"}), 1);
  EXPECT_EQ(io.err, "hued: the listing would hold 32768 records, at most 32767\n");
  EXPECT_EQ(Index(), index);
  // Cleared so that a message from the second run would not be mixed with the first refusal.
  io.err.clear();
  io.inputs["rows.csv"] = "handle\r\nx\r\n";
  EXPECT_EQ(RunCli(listing, io, {"import", "rows.csv"}), 0) << io.err;
}

TEST_F(Commands, ImportReplaceKeepsTheOldListingAsBackupAndRestoreSwapsThemBack) {
  Write(1, {{1, "OLD"}}, {kA});
  const Bytes oldIndex = Index(), oldData = Data();
  io.inputs["rows.csv"] = "handle\r\nnew\r\n";
  ASSERT_EQ(RunCli(listing, io, {"import", "--replace", "rows.csv"}), 0) << io.err;
  // Kept for the swaps below, where these bytes must turn up first as the backup and then as the
  // listing again.
  const Bytes newIndex = Index(), newData = Data();
  EXPECT_EQ(newIndex, test::IndexImage(1, {{1, "NEW"}}));
  EXPECT_EQ(ReadFileBytes(dir.PathOf("HUE.IDX.BAK")), oldIndex);
  EXPECT_EQ(ReadFileBytes(dir.PathOf("HUE.DAT.BAK")), oldData);

  // Restore exchanges the listing and its backup instead of copying one over the other, so a
  // second restore brings the replaced state back.
  ASSERT_EQ(RunCli(listing, io, {"restore"}), 0) << io.err;
  EXPECT_EQ(Index(), oldIndex);
  EXPECT_EQ(Data(), oldData);
  EXPECT_EQ(ReadFileBytes(dir.PathOf("HUE.IDX.BAK")), newIndex);
  ASSERT_EQ(RunCli(listing, io, {"restore"}), 0) << io.err;
  EXPECT_EQ(Index(), newIndex);
  EXPECT_EQ(ReadFileBytes(dir.PathOf("HUE.DAT.BAK")), oldData);
  // The complete directory is compared, so a temporary file left by the swaps would fail the test.
  EXPECT_EQ(test::FilesIn(dir.path),
            (std::vector<std::string>{"HUE.DAT", "HUE.DAT.BAK", "HUE.IDX", "HUE.IDX.BAK", "HUE.JNL"}));
  EXPECT_FALSE(test::JournalPendingIn(dir.path));
}

// With just the index half of the backup present, restoring would pair files from two different
// listings; the message names the missing half.
TEST_F(Commands, RestoreRefusesAHalfBackup) {
  Write(1, {{1, "A"}}, {kA});
  WriteFileBytes(dir.PathOf("HUE.IDX.BAK"), Index());
  EXPECT_EQ(RunCli(listing, io, {"restore"}), 1);
  EXPECT_EQ(io.err, "hued: the backup is incomplete: HUE.DAT.BAK not found\n");
}

TEST_F(Commands, CheckReportsAJournalWhereListPlaysItBackFirst) {
  Write(1, {{1, "A"}}, {kA});
  // A torn journal: recovery marks it idle, since the listing was not touched.
  Bytes torn = EncodeJournal(Journal{{}, {}, {{"HUE.IDX", 2, {{0, {9, 9}}}}}, 1});
  // Flips one bit in the last byte, which damages the journal and keeps its length.
  torn.back() ^= 0x01;
  WriteFileBytes(dir.PathOf("HUE.JNL"), torn);
  EXPECT_EQ(RunCli(listing, io, {"check"}), 1);
  EXPECT_EQ(io.out,
            "HUE.JNL: a journal was left behind by an update that did not finish\n"
            "info: HUE.DAT: 0 bytes used by no record\n");
  // The check reports the journal but leaves it pending, so it is still there for the list command
  // to deal with.
  EXPECT_TRUE(test::JournalPendingIn(dir.path));
  // The output is cleared before the next run because texts are appended.
  io.out.clear();
  EXPECT_EQ(RunCli(listing, io, {"list", "--color=never"}), 0) << io.err;
  EXPECT_EQ(io.out, "1  A  Yes  12-22-2026  |01\n");
  EXPECT_FALSE(test::JournalPendingIn(dir.path));
  // Kept between updates, the idle journal is no finding.
  io.out.clear();
  // The same command that ended with 1 above now ends with 0, although the journal file is still
  // in the directory.
  EXPECT_EQ(RunCli(listing, io, {"check"}), 0);
  EXPECT_EQ(io.out, "info: HUE.DAT: 0 bytes used by no record\n");
}

// The listing of a check case, laid out in the scratch directory.
enum class CheckLayout {
  Sound,
  RecordWithoutData,
  JournalLeft,
  ZeroIndex,
  IndexMissing,
  DataMissing,
  BothMissing,
  IndexIsADirectory,
  DataIsADirectory,
  IndexReadFails,
};

struct CheckStatusCase {
  const char* name;
  CheckLayout layout;
  // 0 when nothing is wrong, 1 for a fault in the contents or a pending journal, 2 when a file is
  // missing or cannot be read.
  int status;
  // The first line, which names the file (or the record) concerned.
  std::string firstLine;
  // That finding in the JSON: its file and kind.
  std::string file;
  // A short word that a program can test for, where the text line is meant for people.
  std::string kind;
};

class CheckStatuses : public Commands, public ::testing::WithParamInterface<CheckStatusCase> {
 protected:
  // The listing to check, through a service that fails the first read
  // where the case asks for it.
  Listing LaidOut(CheckLayout layout) {
    // Each layout starts from a sound listing of one record, and the switch then spoils one thing
    // about it.
    Write(1, {{1, "A"}}, {kA});
    switch (layout) {
      case CheckLayout::Sound:
      case CheckLayout::IndexReadFails:
        break;
      case CheckLayout::RecordWithoutData:
        Write(2, {{1, "A"}, {0, "B"}}, {kA});
        break;
      case CheckLayout::JournalLeft:
        // Stored undamaged, unlike the torn journal above; for the check it is enough that it is
        // pending.
        WriteFileBytes(dir.PathOf("HUE.JNL"), EncodeJournal(Journal{{}, {}, {{"HUE.IDX", 2, {{0, {9, 9}}}}}, 1}));
        break;
      case CheckLayout::ZeroIndex:
        // 77 bytes is 38 + 39, the right length for one record, so the finding comes from the zero
        // contents and not from the size.
        WriteFileBytes(dir.PathOf("HUE.IDX"), Bytes(77, 0));
        break;
      case CheckLayout::IndexMissing:
        std::remove(dir.PathOf("HUE.IDX").c_str());
        break;
      case CheckLayout::DataMissing:
        std::remove(dir.PathOf("HUE.DAT").c_str());
        break;
      case CheckLayout::BothMissing:
        std::remove(dir.PathOf("HUE.IDX").c_str());
        std::remove(dir.PathOf("HUE.DAT").c_str());
        break;
      case CheckLayout::IndexIsADirectory:
        std::remove(dir.PathOf("HUE.IDX").c_str());
        // A directory under the file's name gives a read error that does not depend on the user's
        // permissions, so the test also works as root.
        mkdir(dir.PathOf("HUE.IDX").c_str(), 0755);
        break;
      case CheckLayout::DataIsADirectory:
        std::remove(dir.PathOf("HUE.DAT").c_str());
        mkdir(dir.PathOf("HUE.DAT").c_str(), 0755);
        break;
    }
    if (layout != CheckLayout::IndexReadFails) return test::ScratchListing(dir);
    faulty = test::InjectFaults(PosixFileService(dir.path));
    // Repeats the fault because the test runs the check twice, once for text and once for JSON,
    // and both runs must meet it.
    test::ArmFault(faulty, test::Fault{.call = FileCall::Read, .nth = 1, .error = EIO, .repeat = true});
    return test::ListingOver(faulty.service);
  }

  // A member rather than a local of LaidOut, since the listing returned there works through this
  // service during the test.
  test::FaultyFiles faulty;
};

TEST_P(CheckStatuses, EndWithTheStatusOfTheWorstFindingAndNameTheFile) {
  const CheckStatusCase& c = GetParam();
  Listing checked = LaidOut(c.layout);
  EXPECT_EQ(RunCli(checked, io, {"check"}), c.status);
  // Takes the first line with its line feed. Output without a line feed gives an empty string, as
  // npos + 1 wraps to 0.
  EXPECT_EQ(io.out.substr(0, io.out.find('\n') + 1), c.firstLine) << io.out;
  // Even an unreadable file is a finding on the standard output, not an error message.
  EXPECT_EQ(io.err, "");

  // A separate capture, so that the JSON is not appended to the text of the first run and can be
  // parsed.
  Captured json;
  EXPECT_EQ(RunCli(checked, json, {"check", "--json"}), c.status);
  const nlohmann::json findings = nlohmann::json::parse(json.out);
  // Stops the test on an empty list, because the lines below look at its first element.
  ASSERT_FALSE(findings["findings"].empty()) << json.out;
  EXPECT_EQ(findings["findings"][0]["file"], c.file) << json.out;
  EXPECT_EQ(findings["findings"][0]["kind"], c.kind) << json.out;
  if (c.layout == CheckLayout::IndexReadFails) {
    // One failed read in each of the two runs: the check does not try the index again after the
    // first error.
    EXPECT_EQ(test::FaultsFired(faulty), 2);
  }
}

// With both files missing, the index is the first finding. The unused-bytes line is information
// and leaves the status at 0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CheckStatuses,
    ::testing::Values(
        CheckStatusCase{"no_problem", CheckLayout::Sound, 0, "info: HUE.DAT: 0 bytes used by no record\n",
                        "HUE.DAT", "unused"},
        CheckStatusCase{"record_without_data", CheckLayout::RecordWithoutData, 1,
                        "record 2: DataPos 0 is 0 or less\n", "HUE.IDX", "datapos"},
        CheckStatusCase{"journal_left_behind", CheckLayout::JournalLeft, 1,
                        "HUE.JNL: a journal was left behind by an update that did not finish\n", "HUE.JNL",
                        "journal"},
        CheckStatusCase{"index_of_zero_bytes", CheckLayout::ZeroIndex, 1,
                        "HUE.IDX: holds no listing (its first 52 bytes are zero), so the editor takes it for "
                        "missing\n",
                        "HUE.IDX", "empty"},
        CheckStatusCase{"index_missing", CheckLayout::IndexMissing, 2, "HUE.IDX: not found\n", "HUE.IDX",
                        "missing"},
        CheckStatusCase{"data_missing", CheckLayout::DataMissing, 2, "HUE.DAT: not found\n", "HUE.DAT",
                        "missing"},
        CheckStatusCase{"both_missing", CheckLayout::BothMissing, 2, "HUE.IDX: not found\n", "HUE.IDX",
                        "missing"},
        CheckStatusCase{"index_cannot_be_opened", CheckLayout::IndexIsADirectory, 2,
                        "HUE.IDX: cannot be read: Is a directory\n", "HUE.IDX", "unreadable"},
        CheckStatusCase{"data_cannot_be_opened", CheckLayout::DataIsADirectory, 2,
                        "HUE.DAT: cannot be read: Is a directory\n", "HUE.DAT", "unreadable"},
        CheckStatusCase{"index_cannot_be_read", CheckLayout::IndexReadFails, 2,
                        "HUE.IDX: cannot be read: Input/output error\n", "HUE.IDX", "unreadable"}),
    [](const auto& info) { return std::string(info.param.name); });

// The three flags are, in order, whether the output is a terminal, whether color is turned off by
// the environment setting, and whether escapes are expected.
struct ColorChoiceCase {
  const char* name;
  std::vector<std::string> args;
  bool terminal;
  bool noColor;
  bool colored;
};

class ListColor : public Commands, public ::testing::WithParamInterface<ColorChoiceCase> {};

TEST_P(ListColor, IsOnForATerminalWithoutNoColorOrWhenAskedFor) {
  Write(1, {{1, "A"}}, {{0, "|12", "12-22-2026"}});
  // Both flags go in before the run, because they are copied when the callbacks are built.
  io.terminal = GetParam().terminal;
  io.noColor = GetParam().noColor;
  ASSERT_EQ(RunCli(listing, io, GetParam().args), 0) << io.err;
  EXPECT_EQ(io.out, GetParam().colored ? "1  \x1b[0;91mA\x1b[0m  Yes  12-22-2026  |12\n"
                                       : "1  A  Yes  12-22-2026  |12\n");
}

// An explicit --color wins in both directions: "always" colors a pipe even with noColor set, and
// "never" keeps a terminal plain. Without it, color needs a terminal and noColor unset.
INSTANTIATE_TEST_SUITE_P(
    Choices, ListColor,
    ::testing::Values(ColorChoiceCase{"auto_terminal", {"list"}, true, false, true},
                      ColorChoiceCase{"auto_no_color", {"list"}, true, true, false},
                      ColorChoiceCase{"auto_pipe", {"list"}, false, false, false},
                      ColorChoiceCase{"always_pipe", {"list", "--color=always"}, false, true, true},
                      ColorChoiceCase{"never_terminal", {"list", "--color=never"}, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

class MissingListing : public Commands, public ::testing::WithParamInterface<const char*> {};

// No listing is laid out. Besides the message, the directory must still be empty afterwards:
// commands that just read may not create a listing or a journal.
TEST_P(MissingListing, ListAndExportSayWhichFile) {
  EXPECT_EQ(RunCli(listing, io, {GetParam()}), 1);
  EXPECT_EQ(io.err, "hued: HUE.IDX not found\n");
  EXPECT_TRUE(test::FilesIn(dir.path).empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, MissingListing, ::testing::Values("list", "export"),
                         [](const auto& info) { return std::string(info.param); });

// A failed write must change the exit status, or a script would take a cut-off export for a
// complete one.
TEST_F(Commands, AFailedWriteOfTheOutputIsReported) {
  Write(1, {{1, "A"}}, {kA});
  io.outFails = true;
  EXPECT_EQ(RunCli(listing, io, {"export"}), 1);
  EXPECT_EQ(io.err, "hued: cannot write to standard output\n");
}

TEST_F(Commands, ExportToAFileWritesItAndNeverOverAListingFile) {
  Write(1, {{1, "A"}}, {kA});
  ASSERT_EQ(RunCli(listing, io, {"export", "-o", "out.json"}), 0) << io.err;
  EXPECT_EQ(
      io.outputs["out.json"],
      "[\n  {\"handle\":\"A\",\"active\":true,\"colorkode\":\"|01\",\"last_changed\":\"12-22-2026\"}\n]\n");
  // Refused by name, before writeOutput could replace the data file that is being exported.
  EXPECT_EQ(RunCli(listing, io, {"export", "-o", "HUE.DAT"}), 1);
  EXPECT_EQ(io.err, "hued: will not export over the listing's own file HUE.DAT\n");
}

TEST_F(Commands, ExportToDashWritesStandardOutputAsImportReadsStandardInput) {
  Write(1, {{1, "A"}}, {kA});
  ASSERT_EQ(RunCli(listing, io, {"export", "-o", "-"}), 0) << io.err;
  EXPECT_EQ(io.out, "handle,active,colorkode,last_changed\r\nA,Yes,|01,12-22-2026\r\n");
  // Shows that "-" never reached writeOutput, which would have recorded it under that name.
  EXPECT_TRUE(io.outputs.empty());
}

}  // namespace
}  // namespace hued
