// Failing file calls, made to fail one at a time through the file-service
// seam: for every operation and every call it makes, the failure must give
// its fatal-report message and leave the listing files exactly as they were
// before the operation (its earlier writes played back), with no journal
// left behind. An append that fails must never leave a count that names a
// record it did not write. Each operation, and each pairing of an operation
// with a kind of failure, runs as a test of its own; the calls within it are
// swept in turn.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console/program_exit.hpp"
#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "listing/listing.hpp"
#include "support/named_cases.hpp"

namespace hued {
namespace {

using test::Bytes;
using test::Fault;
using test::FileCall;
using test::PrintTo;

// What stands in HUE.JNL's place before the operation: nothing, the idle
// journal an earlier update kept, or a symbolic link (no journal of the
// program's, which the update removes).
enum class JournalBefore { None, Kept, Link };

struct Operation {
  const char* name;
  bool listingExists;  // three records, else no files at all
  std::function<void(Listing&)> run;
  bool reads = true;     // a first entry and a wipe read nothing
  bool renames = false;  // only the wipe moves files
  JournalBefore journal = JournalBefore::None;
  bool removes = false;  // only a link in the journal's place is removed
};

std::vector<Operation> Operations() {
  return {
      {"append", true, [](Listing& l) { AppendRecord(l, "d", "|04"); }},
      {"delete 1 of 3", true, [](Listing& l) { DeleteRecord(l, 1); }},
      {"delete 3 of 3", true, [](Listing& l) { DeleteRecord(l, 3); }},
      {"update", true,
       [](Listing& l) {
         UpdateRecord(l, 2, {"NEW", "No", -1, "|09", "01-01-1999"});
       }},
      {"create", false, [](Listing& l) { WriteFirstRecord(l, "abc", "|15|04|07|09"); }, false},
      {"wipe", true,
       [](Listing& l) {
         OpenListing(l);
         WipeListing(l);
       },
       false, true},
      {"update over a kept journal", true,
       [](Listing& l) {
         UpdateRecord(l, 2, {"NEW", "No", -1, "|09", "01-01-1999"});
       },
       true, false, JournalBefore::Kept},
      {"delete 1 of 3 over a kept journal", true, [](Listing& l) { DeleteRecord(l, 1); }, true, false,
       JournalBefore::Kept},
      {"append with a link as the journal", true, [](Listing& l) { AppendRecord(l, "d", "|04"); }, true,
       false, JournalBefore::Link, true},
  };
}

struct FaultCase {
  const char* name;
  Fault fault;  // nth is swept
  const char* message;
};

const FaultCase kFaultCases[] = {
    {"missing directory", {FileCall::Open, 1, ENOENT}, "Path not found"},
    {"full directory", {FileCall::Open, 1, ENOSPC}, "Too many files"},
    {"write-protected open", {FileCall::Open, 1, EROFS}, "Permission denied"},
    {"refused open", {FileCall::Open, 1, EACCES}, "Path/File access error"},
    {"no free handle", {FileCall::Open, 1, EMFILE}, "Path/File access error"},
    {"read error", {FileCall::Read, 1, EIO}, "Path/File access error"},
    {"disk full", {FileCall::Write, 1, ENOSPC}, "Disk full"},
    {"short write", {FileCall::Write, 1, 0, true}, "Disk full"},
    {"write-protected write", {FileCall::Write, 1, EROFS}, "Permission denied"},
    {"refused write", {FileCall::Write, 1, EIO}, "Path/File access error"},
    {"refused close", {FileCall::Close, 1, EIO}, "Path/File access error"},
    {"write-protected delete", {FileCall::Remove, 1, EROFS}, "Permission denied"},
    {"refused delete", {FileCall::Remove, 1, EACCES}, "Path/File access error"},
    {"busy delete", {FileCall::Remove, 1, EBUSY}, "File already open"},
    {"refused flush", {FileCall::Sync, 1, EIO}, "Path/File access error"},
    {"disk full on flush", {FileCall::Sync, 1, ENOSPC}, "Disk full"},
    {"refused rename", {FileCall::Rename, 1, EACCES}, "Path/File access error"},
    {"write-protected rename", {FileCall::Rename, 1, EROFS}, "Permission denied"},
};

class ListingFaultTest : public ::testing::Test {
 protected:
  void Prepare(const Operation& op) {
    for (const char* name : {"HUE.IDX", "HUE.DAT", "HUE.JNL"}) std::remove(dir.PathOf(name).c_str());
    if (op.listingExists) test::WriteListingFiles(dir, {{"A", "|01"}, {"B", "|02"}, {"C", "|03"}});
    if (op.journal == JournalBefore::Kept) {
      // Record 1 saved as it is: the files stay, the journal is kept.
      Listing earlier = test::ScratchListing(dir);
      UpdateRecord(earlier, 1, {"A", "Yes", 0, "|01", test::kListingTestDate});
    }
    if (op.journal == JournalBefore::Link) {
      test::WriteFileBytes(dir.PathOf("elsewhere"), {'k', 'e', 'e', 'p'});
      ASSERT_EQ(symlink(dir.PathOf("elsewhere").c_str(), dir.PathOf("HUE.JNL").c_str()), 0);
    }
    indexBefore = Contents("HUE.IDX");
    dataBefore = Contents("HUE.DAT");
  }

  std::optional<Bytes> Contents(const char* name) const {
    const std::string path = dir.PathOf(name);
    if (!test::FileExists(path)) return std::nullopt;
    return test::ReadFileBytes(path);
  }

  // The message the operation fails with ("" if it succeeds), the listing
  // closed afterwards as the fatal report would.
  std::string Run(const Operation& op, test::FaultyFiles& faulty) {
    Listing listing = test::ListingOver(faulty.service);
    std::string message;
    try {
      op.run(listing);
    } catch (const ServiceFailure& failure) {
      message = failure.message();
    } catch (const ListingChanged&) {
      message = "refused: the listing changed";
    }
    callsDuringOperation = faulty.state->calls;
    faulty.state->faults.clear();
    CloseListing(listing);
    return message;
  }

  int CleanCalls(const Operation& op, FileCall call) {
    Prepare(op);
    test::FaultyFiles faulty = test::InjectFaults(PosixFileService(dir.path));
    EXPECT_EQ(Run(op, faulty), "");
    indexAfter = Contents("HUE.IDX");
    dataAfter = Contents("HUE.DAT");
    return callsDuringOperation[static_cast<size_t>(call)];
  }

  // An open that only asks whether a name is there (or whether a journal is
  // kept there) reads "missing" as an answer, so the operation may go either
  // way, but never halfway.
  static bool AsksWhetherThere(const test::FaultyFiles& faulty, const Fault& fault) {
    const auto& modes = faulty.state->openModes;
    if (fault.call != FileCall::Open || fault.error != ENOENT || fault.nth > static_cast<int>(modes.size()))
      return false;
    const OpenMode mode = modes[static_cast<size_t>(fault.nth - 1)];
    return mode == OpenMode::ReadExisting || mode == OpenMode::ReadWriteOwn;
  }

  // A link in the journal's place is never written through.
  void ExpectNothingWrittenElsewhere() const {
    if (test::FileExists(dir.PathOf("elsewhere"))) {
      EXPECT_EQ(test::ReadFileBytes(dir.PathOf("elsewhere")), (Bytes{'k', 'e', 'e', 'p'}));
    }
  }

  // The wipe moves each file it finds, so one it was told is missing stays.
  void ExpectBeforeOrAfter(const Operation& op) const {
    EXPECT_FALSE(test::JournalPendingIn(dir.path));
    ExpectNothingWrittenElsewhere();
    const bool indexBeforeNow = Contents("HUE.IDX") == indexBefore;
    const bool dataBeforeNow = Contents("HUE.DAT") == dataBefore;
    const bool indexAfterNow = Contents("HUE.IDX") == indexAfter;
    const bool dataAfterNow = Contents("HUE.DAT") == dataAfter;
    if (std::string(op.name) == "wipe") {
      EXPECT_TRUE((indexBeforeNow || indexAfterNow) && (dataBeforeNow || dataAfterNow));
      return;
    }
    EXPECT_TRUE((indexBeforeNow && dataBeforeNow) || (indexAfterNow && dataAfterNow));
  }

  // A failed operation leaves each file as it was, or still missing; one
  // that went through leaves no journal either.
  void ExpectAsBefore(const std::string& message) const {
    EXPECT_FALSE(test::JournalPendingIn(dir.path));
    ExpectNothingWrittenElsewhere();
    if (message.empty()) return;
    EXPECT_EQ(Contents("HUE.IDX"), indexBefore);
    EXPECT_EQ(Contents("HUE.DAT"), dataBefore);
  }

  const std::vector<Operation> operations = Operations();
  test::ScratchDir dir;
  std::optional<Bytes> indexBefore;
  std::optional<Bytes> dataBefore;
  std::optional<Bytes> indexAfter;
  std::optional<Bytes> dataAfter;
  std::array<int, test::kFileCallKinds> callsDuringOperation{};
};

struct FaultAtEachCall : ListingFaultTest, ::testing::WithParamInterface<std::tuple<Operation, FaultCase>> {};

TEST_P(FaultAtEachCall, GivesItsMessageAndLeavesTheListingAsBefore) {
  const auto& [op, c] = GetParam();
  const int calls = CleanCalls(op, c.fault.call);
  ASSERT_GT(calls, 0) << op.name << " no longer makes the call this fault is for";
  for (int nth = 1; nth <= calls; ++nth) {
    SCOPED_TRACE("call " + std::to_string(nth));
    Prepare(op);
    test::FaultyFiles faulty = test::InjectFaults(PosixFileService(dir.path));
    Fault fault = c.fault;
    fault.nth = nth;
    test::ArmFault(faulty, fault);
    const std::string message = Run(op, faulty);
    EXPECT_EQ(test::FaultsFired(faulty), 1);
    if (AsksWhetherThere(faulty, fault)) {
      ExpectBeforeOrAfter(op);
      continue;
    }
    EXPECT_EQ(message, c.message);
    ExpectAsBefore(message);
  }
}

// Every operation with every kind of failure its calls can meet.
std::vector<std::tuple<Operation, FaultCase>> FaultPairs() {
  std::vector<std::tuple<Operation, FaultCase>> pairs;
  for (const Operation& op : Operations()) {
    for (const FaultCase& c : kFaultCases) {
      if (c.fault.call == FileCall::Read && !op.reads) continue;
      if (c.fault.call == FileCall::Rename && !op.renames) continue;
      if (c.fault.call == FileCall::Remove && !op.removes) continue;
      pairs.emplace_back(op, c);
    }
  }
  return pairs;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultAtEachCall, ::testing::ValuesIn(FaultPairs()), [](const auto& info) {
  return test::TestNameOf(std::get<0>(info.param).name) + "_" +
         test::TestNameOf(std::get<1>(info.param).name);
});

struct OperationFaults : ListingFaultTest, ::testing::WithParamInterface<Operation> {};

TEST_P(OperationFaults, AnyFailingCallOverallEndsTheOperation) {
  const Operation& op = GetParam();
  const int calls = CleanCalls(op, FileCall::Any);
  ASSERT_GT(calls, 0);
  for (int nth = 1; nth <= calls; ++nth) {
    SCOPED_TRACE("call " + std::to_string(nth));
    Prepare(op);
    test::FaultyFiles faulty = test::InjectFaults(PosixFileService(dir.path));
    test::ArmFault(faulty, Fault{FileCall::Any, nth, EIO});
    const std::string message = Run(op, faulty);
    EXPECT_EQ(message, "Path/File access error");
    EXPECT_EQ(test::FaultsFired(faulty), 1);
    ExpectAsBefore(message);
  }
}

// A file that may only be read: every operation that writes it fails, and
// one that does not (deleting the last record copies no data) completes.
TEST_P(OperationFaults, FileOpenedReadOnlyRefusesWrites) {
  const Operation& op = GetParam();
  const int opens = CleanCalls(op, FileCall::Open);
  for (int nth = 1; nth <= opens; ++nth) {
    SCOPED_TRACE("open " + std::to_string(nth));
    Prepare(op);
    test::FaultyFiles faulty = test::InjectFaults(PosixFileService(dir.path));
    test::ArmFault(faulty, Fault{FileCall::Open, nth, 0, false, true});
    const std::string message = Run(op, faulty);
    EXPECT_EQ(test::FaultsFired(faulty), 1);
    ExpectAsBefore(message);
    EXPECT_TRUE(message.empty() || message == "Path/File access error") << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, OperationFaults, ::testing::ValuesIn(Operations()), test::ByName{});

TEST_F(ListingFaultTest, DeletingTheLastRecordCompletesWithTheDataFileReadOnly) {
  Prepare(operations[2]);
  test::FaultyFiles faulty = test::InjectFaults(PosixFileService(dir.path));
  test::ArmFault(faulty, Fault{FileCall::Open, 2, 0, false, true});  // the data file
  EXPECT_EQ(Run(operations[2], faulty), "");
  EXPECT_EQ(Contents("HUE.DAT"), dataBefore);
}

struct FailedAppend : ListingFaultTest, ::testing::WithParamInterface<bool> {};

TEST_P(FailedAppend, NeverCountsAnUnwrittenRecord) {
  const bool shortWrite = GetParam();
  const Operation& append = operations[0];
  Prepare(append);
  test::FaultyFiles clean = test::InjectFaults(PosixFileService(dir.path));
  ASSERT_EQ(Run(append, clean), "");
  const Bytes indexAfter = *Contents("HUE.IDX");
  const Bytes dataAfter = *Contents("HUE.DAT");
  const int writes = callsDuringOperation[static_cast<size_t>(FileCall::Write)];
  for (int nth = 1; nth <= writes; ++nth) {
    SCOPED_TRACE("write " + std::to_string(nth));
    Prepare(append);
    test::FaultyFiles faulty = test::InjectFaults(PosixFileService(dir.path));
    test::ArmFault(faulty, Fault{FileCall::Write, nth, ENOSPC, shortWrite});
    EXPECT_EQ(Run(append, faulty), "Disk full");
    const Bytes index = *Contents("HUE.IDX");
    const Bytes data = *Contents("HUE.DAT");
    const int count = index[0] | index[1] << 8;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(index, *indexBefore);
    EXPECT_EQ(data, *dataBefore);
    EXPECT_NE(index, indexAfter);
    EXPECT_NE(data, dataAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, FailedAppend, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "ShortWrite" : "DiskFull");
});

}  // namespace
}  // namespace hued
