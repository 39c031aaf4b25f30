// Fault sweeps through the four update flows (add, delete, edit save, wipe
// and create), run as the whole program on the scripted terminal. For each
// kind of failure the 1st, 2nd, ... call of the flow's update that the kind
// can hit is made to fail in turn, up to the update's last call. Each faulty
// run must end in the fatal report naming the failure, with status 1 and the
// cursor visible, and leave the listing exactly as it was before the failed
// update, with no journal left behind: the update's earlier writes are played
// back. The fault-free run must leave exactly the expected bytes.
//
// The update of a flow is every file call after its last key (the answer or
// the Enter that sets it going) up to the viewer's redraw, which starts by
// taking the shared lock; the wipe's update runs from "W" to the end (the
// trial of the directory, the wipe, then the first entry once its fields are
// typed). A failure there may hit any of them: the listing is then the old
// one, or the old one in the backups and no listing file. Each flow with
// each kind of failure is a test of its own.

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "console/program_exit.hpp"
#include "kit/call_log.hpp"
#include "listing/listing_update.hpp"
#include "screen_fixture.hpp"

namespace hued::test {
namespace {

constexpr const char* kAccessError = "Path/File access error";
constexpr const char* kPermissionDenied = "Permission denied";
constexpr const char* kPathNotFound = "Path not found";
constexpr const char* kDiskFull = "Disk full";

constexpr const char* kEitherWay = "*";

struct UpdateFlow {
  const char* name;
  ListingImage before;
  std::string keysToUpdate;    // typed up to the key that sets the update going
  std::string keysAfter;       // what remains: back to the main menu and quit
  ListingImage after;          // the files once the update has run without a fault
  std::set<int> counts;        // the counts a listing may hold while or after updating
  bool replacesFiles = false;  // the wipe removes and recreates both files
};

void PrintTo(const UpdateFlow& flow, std::ostream* out) {
  *out << flow.name;
}

const char* CallName(FileCall call) {
  switch (call) {
    case FileCall::Open:
      return "open";
    case FileCall::Read:
      return "read";
    case FileCall::Write:
      return "write";
    case FileCall::Close:
      return "close";
    case FileCall::Remove:
      return "remove";
    case FileCall::Sync:
      return "flush";
    case FileCall::Rename:
      return "rename";
    case FileCall::Truncate:
      return "truncate";
    case FileCall::Lock:
      return "lock";
    case FileCall::Any:
      break;
  }
  return "call";
}

std::vector<UpdateFlow> Flows() {
  const std::vector<EntryImage> three = NumberedEntries(3);
  const DataImage r1{three[0].active, three[0].colorKode, three[0].lastChanged};
  const DataImage r2{three[1].active, three[1].colorKode, three[1].lastChanged};
  const DataImage r3{three[2].active, three[2].colorKode, three[2].lastChanged};
  return {
      {"add",
       ImageOf(three),
       "vaynew\r|11|12\r",
       "qq",
       ListingImage{IndexImage(4, {{1, "USER1"}, {38, "USER2"}, {75, "USER3"}, {112, "NEW"}}),
                    DataFileImage({r1, r2, r3, {0, "|11|12", kToday}})},
       {3, 4}},
      {"delete",
       ImageOf(three),
       "v]dy",
       "qq",
       ListingImage{IndexImage(2, {{1, "USER1"}, {38, "USER3"}, {75, std::string(35, '\0')}}),
                    DataFileImage({r1, r3, r3})},
       {2, 3}},
      {"edit save",
       ImageOf(three),
       "vehrenamed\rac|07\rl01-01-2030\rq",
       "qq",
       ListingImage{IndexImage(3, {{1, "RENAMED"}, {38, "USER2"}, {75, "USER3"}}),
                    DataFileImage({{-1, "|07", "01-01-2030"}, r2, r3})},
       {3}},
      {"wipe and create",
       ImageOf(three),
       "w",
       "xfirst\r|15|04\rq",
       ListingImage{IndexImage(1, {{1, "FIRST"}}), DataFileImage({{0, "|15|04", kToday}})},
       // The old listing, or the new one.
       {3, 1},
       true},
  };
}

// One way for a file call to fail, and the message the report must name for
// it, by the kind of call it hits; no message: the program carries on; the
// text kEitherWay: the call asks whether a name exists, and the failure
// reads as "missing", so the run may go either way but stays all or nothing.
struct FailureKind {
  const char* name;
  FileCall counted;  // the calls this failure can hit
  Fault (*fault)(int nth);
  std::optional<std::string> (*message)(const LoggedCall& call, bool handleWrittenLater);
};

void PrintTo(const FailureKind& kind, std::ostream* out) {
  *out << kind.name;
}

const FailureKind kKinds[] = {
    {"refusal", FileCall::Any,
     [](int nth) {
       return Fault{FileCall::Any, nth, EACCES};
     },
     [](const LoggedCall&, bool) -> std::optional<std::string> { return kAccessError; }},
    {"read-only file system", FileCall::Any,
     [](int nth) {
       return Fault{FileCall::Any, nth, EROFS};
     },
     [](const LoggedCall& call, bool) -> std::optional<std::string> {
       const bool changes = call.call == FileCall::Open || call.call == FileCall::Write ||
                            call.call == FileCall::Remove || call.call == FileCall::Sync ||
                            call.call == FileCall::Rename || call.call == FileCall::Truncate;
       return changes ? kPermissionDenied : kAccessError;
     }},
    {"file opened read-only", FileCall::Open,
     [](int nth) { return Fault{.call = FileCall::Open, .nth = nth, .readOnly = true}; },
     [](const LoggedCall&, bool written) -> std::optional<std::string> {
       if (!written) return std::nullopt;
       return kAccessError;
     }},
    {"missing directory", FileCall::Any,
     [](int nth) {
       return Fault{FileCall::Any, nth, ENOENT};
     },
     [](const LoggedCall& call, bool) -> std::optional<std::string> {
       // Removing the journal, or looking whether a file is there, takes
       // "no such file" as the answer it asked for.
       if (call.call == FileCall::Remove) return kEitherWay;
       if (call.call == FileCall::Open &&
           (call.mode == OpenMode::ReadExisting || call.mode == OpenMode::ReadWriteOwn))
         return kEitherWay;
       return call.call == FileCall::Open ? kPathNotFound : kAccessError;
     }},
    {"short write", FileCall::Write,
     [](int nth) { return Fault{.call = FileCall::Write, .nth = nth, .shortWrite = true}; },
     [](const LoggedCall&, bool) -> std::optional<std::string> { return kDiskFull; }},
};

struct FlowRun {
  ScratchDir dir;
  ScriptedTerminal term;
  FaultyFiles faulty;
  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  size_t callsBeforeUpdate = 0;
  int status = -1;

  bool Exists(const char* name) const { return FileExists(dir.PathOf(name)); }
  Bytes FileBytes(const char* name) const { return ReadFileBytes(dir.PathOf(name)); }
};

std::unique_ptr<FlowRun> RunFlow(const UpdateFlow& flow, const std::optional<Fault>& fault) {
  auto run = std::make_unique<FlowRun>();
  WriteFileBytes(run->dir.PathOf("HUE.IDX"), flow.before.index);
  WriteFileBytes(run->dir.PathOf("HUE.DAT"), flow.before.data);
  run->faulty = InjectFaults(PosixFileService(run->dir.path));
  if (fault) ArmFault(run->faulty, *fault);

  TypeKeys(run->term, flow.keysToUpdate);
  TypeKeys(run->term, flow.keysAfter);
  Console con = MakeConsole(run->term);
  const TerminalDevice scripted = con.device;
  size_t keysRead = 0;
  FlowRun& state = *run;
  con.device.readInput = [&state, &keysRead, &flow, scripted](int timeoutMs) {
    InputEvent input = scripted.readInput(timeoutMs);
    if (input.kind == InputKind::Key && ++keysRead == flow.keysToUpdate.size())
      state.callsBeforeUpdate = state.log->calls.size();
    return input;
  };
  Listing listing = ListingOver(LogCalls(run->faulty.service, run->log), MakeClock(run->term));
  run->status = RunHued(con, listing);
  return run;
}

// The calls of the update: from its last key to the redraw's shared lock.
std::vector<size_t> UpdateCalls(const FlowRun& run) {
  std::vector<size_t> positions;
  for (size_t i = run.callsBeforeUpdate; i < run.log->calls.size(); ++i) {
    const LoggedCall& call = run.log->calls[i];
    if (call.call == FileCall::Lock && call.name == "shared") break;
    positions.push_back(i);
  }
  return positions;
}

bool WrittenLater(const FlowRun& run, size_t openAt) {
  const FileHandle handle = run.log->calls[openAt].handle;
  for (size_t i = openAt + 1; i < run.log->calls.size(); ++i) {
    const LoggedCall& call = run.log->calls[i];
    if (call.handle != handle) continue;
    if (call.call == FileCall::Write) return true;
    if (call.call == FileCall::Close) return false;
  }
  return false;
}

void ExpectFiles(const FlowRun& run, const ListingImage& image) {
  ASSERT_TRUE(run.Exists("HUE.IDX"));
  ASSERT_TRUE(run.Exists("HUE.DAT"));
  EXPECT_EQ(run.FileBytes("HUE.IDX"), image.index);
  EXPECT_EQ(run.FileBytes("HUE.DAT"), image.data);
}

void ExpectFatalReport(const FlowRun& run, const std::string& message) {
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.term.cursor.shape, CursorShape::Hidden);
  const std::string reportStart = message + " in module HUED     at address ";
  for (int row = 1; row + 2 <= kScreenRows; ++row) {
    if (RowText(run.term.shown, row).rfind(reportStart, 0) != 0) continue;
    EXPECT_EQ(RowText(run.term.shown, row + 2).rfind("Hit any key to return to system", 0), 0u);
    return;
  }
  ADD_FAILURE() << "no report \"" << reportStart << "\" on the last screen:\n" << ScreenText(run.term.shown);
}

std::optional<Bytes> Contents(const FlowRun& run, const char* name) {
  if (!run.Exists(name)) return std::nullopt;
  return run.FileBytes(name);
}

bool Holds(const FlowRun& run, const char* index, const char* data, const ListingImage& image) {
  return Contents(run, index) == image.index && Contents(run, data) == image.data;
}

// The listing as it was before the update that failed; for the wipe flow
// that is the old listing, or (once the wipe went through and the first
// entry failed) no listing file and the old listing as the backups. With
// `orAfter`, the run may also have gone through.
// A failure that reads as "no such file" may leave a journal pending whose
// head it hid; recovery then decides. The wipe moves each file it finds, so
// a file it was told is missing stays where it was.
void ExpectListingBeforeTheUpdate(const FlowRun& run, const UpdateFlow& flow, bool orAfter) {
  if (orAfter && JournalPendingIn(run.dir.path)) {
    Listing listing = ScratchListing(run.dir);
    RecoverListing(listing);
  }
  EXPECT_FALSE(JournalPendingIn(run.dir.path));
  if (orAfter && Holds(run, "HUE.IDX", "HUE.DAT", flow.after)) return;
  if (Holds(run, "HUE.IDX", "HUE.DAT", flow.before)) return;
  if (flow.replacesFiles && !run.Exists("HUE.IDX") && !run.Exists("HUE.DAT") &&
      Holds(run, "HUE.IDX.BAK", "HUE.DAT.BAK", flow.before)) {
    return;
  }
  const auto fileAsBefore = [&](const char* name, const char* backup, const Bytes& before) {
    return Contents(run, name) == before || (!run.Exists(name) && Contents(run, backup) == before);
  };
  if (orAfter && flow.replacesFiles && fileAsBefore("HUE.IDX", "HUE.IDX.BAK", flow.before.index) &&
      fileAsBefore("HUE.DAT", "HUE.DAT.BAK", flow.before.data)) {
    return;
  }
  ADD_FAILURE() << "the listing is neither as before the update" << (orAfter ? " nor as after it" : "");
}

struct FaultSweepTest : ::testing::TestWithParam<UpdateFlow> {};

TEST_P(FaultSweepTest, WithoutAFaultTheUpdateWritesExactlyTheNewListing) {
  const UpdateFlow& flow = GetParam();
  const std::unique_ptr<FlowRun> run = RunFlow(flow, std::nullopt);
  EXPECT_EQ(run->status, 0);
  ExpectFiles(*run, flow.after);
  EXPECT_FALSE(UpdateCalls(*run).empty());
}

// A test name from a flow's or failure's name: its blanks and hyphens
// become underscores.
std::string Underscored(const char* name) {
  std::string text = name;
  for (char& ch : text) {
    if (ch == ' ' || ch == '-') ch = '_';
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(UpdateFlows, FaultSweepTest, ::testing::ValuesIn(Flows()),
                         [](const ::testing::TestParamInfo<UpdateFlow>& info) {
                           return Underscored(info.param.name);
                         });

struct FailureSweepTest : ::testing::TestWithParam<std::tuple<UpdateFlow, FailureKind>> {};

TEST_P(FailureSweepTest, EachFailingCallEndsInItsReportAndLeavesTheListingAsBefore) {
  const auto& [flow, kind] = GetParam();
  const std::unique_ptr<FlowRun> reference = RunFlow(flow, std::nullopt);
  ASSERT_EQ(reference->status, 0);
  const std::vector<size_t> updateCalls = UpdateCalls(*reference);

  int runs = 0;
  for (size_t position : updateCalls) {
    const LoggedCall& call = reference->log->calls[position];
    if (kind.counted != FileCall::Any && call.call != kind.counted) continue;
    // The fault counts among the calls it can hit, from the program's start.
    int nth = 0;
    for (size_t i = 0; i <= position; ++i) {
      if (kind.counted == FileCall::Any || reference->log->calls[i].call == kind.counted) ++nth;
    }
    SCOPED_TRACE(std::string(kind.name) + " at call " + std::to_string(position + 1) + " (" +
                 CallName(call.call) + " " + call.name + ")");
    ++runs;
    const std::unique_ptr<FlowRun> run = RunFlow(flow, kind.fault(nth));
    ASSERT_GE(FaultsFired(run->faulty), 1);

    const std::optional<std::string> message =
        kind.message(call, call.call == FileCall::Open && WrittenLater(*reference, position));
    if (message == kEitherWay) {
      ExpectListingBeforeTheUpdate(*run, flow, true);
    } else if (message) {
      ExpectFatalReport(*run, *message);
      ExpectListingBeforeTheUpdate(*run, flow, false);
    } else {
      EXPECT_EQ(run->status, 0);
      ExpectFiles(*run, flow.after);
    }
    EXPECT_EQ(ListingProblem(run->dir, flow.counts), "");
  }
  // Every kind of failure meets at least one call of every update.
  EXPECT_GT(runs, 0) << kind.name;
}

INSTANTIATE_TEST_SUITE_P(UpdateFlows, FailureSweepTest,
                         ::testing::Combine(::testing::ValuesIn(Flows()), ::testing::ValuesIn(kKinds)),
                         [](const auto& info) {
                           return Underscored(std::get<0>(info.param).name) + "_" +
                                  Underscored(std::get<1>(info.param).name);
                         });

}  // namespace
}  // namespace hued::test
