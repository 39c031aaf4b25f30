// Fault sweeps through the four update flows (add, delete, edit save, wipe
// and create), run as the whole program on the scripted terminal. For each
// kind of failure the 1st, 2nd, ... call of the flow's update that the kind
// can hit is made to fail in turn, up to the update's last call. Each faulty
// run must end in the fatal report naming the failure, with status 1 and the
// cursor visible, and leave files that hold the state before the update plus
// only its earlier writes, never a count or DataPos that points past the
// records written. The fault-free run must leave exactly the expected bytes.
//
// The update of a flow is every file call after its last key (the answer or
// the Enter that sets it going) up to the viewer's redraw, which starts with
// the probe of HUE.IDX; the wipe's update runs from "W" to the end.

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "console/program_exit.hpp"
#include "kit/call_log.hpp"
#include "screen_fixture.hpp"

namespace hued::test {
namespace {

constexpr const char* kAccessError = "Path/File access error";
constexpr const char* kPermissionDenied = "Permission denied";
constexpr const char* kPathNotFound = "Path not found";
constexpr const char* kDiskFull = "Disk full";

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
       // The old listing while it is being removed, and a new index file
       // before and after its count.
       {3, 0, 1},
       true},
  };
}

// One way for a file call to fail, and the message the report must name for
// it, by the kind of call it hits; no message: the program carries on.
struct FailureKind {
  const char* name;
  FileCall counted;  // the calls this failure can hit
  Fault (*fault)(int nth);
  std::optional<std::string> (*message)(const LoggedCall& call, bool handleWrittenLater);
};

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
       const bool changes =
           call.call == FileCall::Open || call.call == FileCall::Write || call.call == FileCall::Remove;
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
       // The wipe removes a file only if it is there: a missing one is no failure.
       if (call.call == FileCall::Remove) return std::nullopt;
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
  con.device.readKey = [&state, &keysRead, &flow, scripted](int timeoutMs) {
    std::string key = scripted.readKey(timeoutMs);
    if (!key.empty() && ++keysRead == flow.keysToUpdate.size())
      state.callsBeforeUpdate = state.log->calls.size();
    return key;
  };
  Listing listing = ListingOver(LogCalls(run->faulty.service, run->log), MakeClock(run->term));
  run->status = RunHued(con, listing);
  return run;
}

// The calls of the update: from its last key to the redraw's first probe.
std::vector<size_t> UpdateCalls(const FlowRun& run) {
  std::vector<size_t> positions;
  for (size_t i = run.callsBeforeUpdate; i < run.log->calls.size(); ++i) {
    const LoggedCall& call = run.log->calls[i];
    if (call.call == FileCall::Open && call.mode == OpenMode::ReadExisting) break;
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

// The faulty run's writes are the fault-free run's first ones, the last
// perhaps cut short, and nothing else changed the files.
void ExpectOnlyEarlierWrites(const FlowRun& run, const FlowRun& reference, const UpdateFlow& flow) {
  const std::vector<LoggedWrite>& writes = run.faulty.state->writes;
  const std::vector<LoggedWrite>& all = reference.faulty.state->writes;
  ASSERT_LE(writes.size(), all.size());
  for (size_t i = 0; i < writes.size(); ++i) {
    SCOPED_TRACE("write " + std::to_string(i + 1));
    EXPECT_EQ(writes[i].name, all[i].name);
    EXPECT_EQ(writes[i].offset, all[i].offset);
    const Bytes& whole = all[i].bytes;
    if (i + 1 < writes.size()) {
      EXPECT_EQ(writes[i].bytes, whole);
    } else {
      ASSERT_LE(writes[i].bytes.size(), whole.size());
      EXPECT_TRUE(std::equal(writes[i].bytes.begin(), writes[i].bytes.end(), whole.begin()));
    }
  }
  if (flow.replacesFiles) return;
  EXPECT_EQ(run.FileBytes("HUE.IDX"), ApplyLoggedWrites(flow.before.index, run.faulty, "HUE.IDX"));
  EXPECT_EQ(run.FileBytes("HUE.DAT"), ApplyLoggedWrites(flow.before.data, run.faulty, "HUE.DAT"));
}

struct FaultSweepTest : ::testing::TestWithParam<UpdateFlow> {};

TEST_P(FaultSweepTest, WithoutAFaultTheUpdateWritesExactlyTheNewListing) {
  const UpdateFlow& flow = GetParam();
  const std::unique_ptr<FlowRun> run = RunFlow(flow, std::nullopt);
  EXPECT_EQ(run->status, 0);
  ExpectFiles(*run, flow.after);
  EXPECT_FALSE(UpdateCalls(*run).empty());
}

TEST_P(FaultSweepTest, EachFailingCallEndsInItsReportAndLeavesOnlyEarlierWrites) {
  const UpdateFlow& flow = GetParam();
  const std::unique_ptr<FlowRun> reference = RunFlow(flow, std::nullopt);
  ASSERT_EQ(reference->status, 0);
  const std::vector<size_t> updateCalls = UpdateCalls(*reference);

  for (const FailureKind& kind : kKinds) {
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
      if (message) {
        ExpectFatalReport(*run, *message);
      } else {
        EXPECT_EQ(run->status, 0);
        ExpectFiles(*run, flow.after);
      }
      ExpectOnlyEarlierWrites(*run, *reference, flow);
      EXPECT_EQ(ListingProblem(run->dir, flow.counts), "");
    }
    // Every kind of failure meets at least one call of every update.
    EXPECT_GT(runs, 0) << kind.name;
  }
}

INSTANTIATE_TEST_SUITE_P(UpdateFlows, FaultSweepTest, ::testing::ValuesIn(Flows()),
                         [](const ::testing::TestParamInfo<UpdateFlow>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (ch == ' ') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace hued::test
