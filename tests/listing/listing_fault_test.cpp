// Failing file calls, made to fail one at a time through the file-service
// seam: for every operation and every call it makes, the failure must give
// its fatal-report message, every write made before it must be in the files
// exactly, and nothing else may have changed them. An append that fails must
// never leave a count that names a record it did not write.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/program_exit.hpp"
#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "listing/listing.hpp"

namespace hued {
namespace {

using test::Bytes;
using test::Fault;
using test::FileCall;

struct Operation {
  const char* name;
  bool listingExists;  // three records, else no files at all
  std::function<void(Listing&)> run;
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
      {"create", false,
       [](Listing& l) {
         StartListing(l);
         WriteFirstRecord(l, "abc", "|15|04|07|09");
       }},
      {"wipe", true,
       [](Listing& l) {
         OpenListing(l);
         WipeListing(l);
       }},
  };
}

struct FaultCase {
  const char* what;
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
};

class ListingFaultTest : public ::testing::Test {
 protected:
  void Prepare(const Operation& op) {
    for (const char* name : {"HUE.IDX", "HUE.DAT"}) std::remove(dir.PathOf(name).c_str());
    if (op.listingExists) test::WriteListingFiles(dir, {{"A", "|01"}, {"B", "|02"}, {"C", "|03"}});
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
    return callsDuringOperation[static_cast<size_t>(call)];
  }

  // Each file holds what it held before with the writes that went through
  // laid over it, or is gone exactly when its removal went through.
  void ExpectOnlyLoggedChanges(const test::FaultyFiles& faulty) const {
    for (const auto& [name, before] : {std::pair{"HUE.IDX", indexBefore}, std::pair{"HUE.DAT", dataBefore}}) {
      SCOPED_TRACE(name);
      const auto& removed = faulty.state->removed;
      if (std::find(removed.begin(), removed.end(), name) != removed.end()) {
        EXPECT_FALSE(Contents(name).has_value());
        continue;
      }
      const std::optional<Bytes> now = Contents(name);
      EXPECT_EQ(now.value_or(Bytes{}), test::ApplyLoggedWrites(before.value_or(Bytes{}), faulty, name));
      EXPECT_TRUE(!before.has_value() || now.has_value());
    }
  }

  const std::vector<Operation> operations = Operations();
  test::ScratchDir dir;
  std::optional<Bytes> indexBefore;
  std::optional<Bytes> dataBefore;
  std::array<int, test::kFileCallKinds> callsDuringOperation{};
};

TEST_F(ListingFaultTest, EachFailingCallGivesItsMessageAndKeepsEarlierWrites) {
  for (const Operation& op : operations) {
    for (const FaultCase& c : kFaultCases) {
      const int calls = CleanCalls(op, c.fault.call);
      for (int nth = 1; nth <= calls; ++nth) {
        SCOPED_TRACE(std::string(op.name) + ", " + c.what + ", call " + std::to_string(nth));
        Prepare(op);
        test::FaultyFiles faulty = test::InjectFaults(PosixFileService(dir.path));
        Fault fault = c.fault;
        fault.nth = nth;
        test::ArmFault(faulty, fault);
        EXPECT_EQ(Run(op, faulty), c.message);
        EXPECT_EQ(test::FaultsFired(faulty), 1);
        ExpectOnlyLoggedChanges(faulty);
      }
    }
  }
}

TEST_F(ListingFaultTest, AnyFailingCallOverallEndsTheOperation) {
  for (const Operation& op : operations) {
    const int calls = CleanCalls(op, FileCall::Any);
    ASSERT_GT(calls, 0);
    for (int nth = 1; nth <= calls; ++nth) {
      SCOPED_TRACE(std::string(op.name) + ", call " + std::to_string(nth));
      Prepare(op);
      test::FaultyFiles faulty = test::InjectFaults(PosixFileService(dir.path));
      test::ArmFault(faulty, Fault{FileCall::Any, nth, EIO});
      EXPECT_EQ(Run(op, faulty), "Path/File access error");
      EXPECT_EQ(test::FaultsFired(faulty), 1);
      ExpectOnlyLoggedChanges(faulty);
    }
  }
}

// A file that may only be read: every operation that writes it fails, and
// one that does not (deleting the last record copies no data) completes.
TEST_F(ListingFaultTest, FileOpenedReadOnlyRefusesWrites) {
  for (const Operation& op : operations) {
    const int opens = CleanCalls(op, FileCall::Open);
    for (int nth = 1; nth <= opens; ++nth) {
      SCOPED_TRACE(std::string(op.name) + ", open " + std::to_string(nth));
      Prepare(op);
      test::FaultyFiles faulty = test::InjectFaults(PosixFileService(dir.path));
      test::ArmFault(faulty, Fault{FileCall::Open, nth, 0, false, true});
      const std::string message = Run(op, faulty);
      EXPECT_EQ(test::FaultsFired(faulty), 1);
      ExpectOnlyLoggedChanges(faulty);
      EXPECT_TRUE(message.empty() || message == "Path/File access error") << message;
    }
  }
  Prepare(operations[2]);
  test::FaultyFiles faulty = test::InjectFaults(PosixFileService(dir.path));
  test::ArmFault(faulty, Fault{FileCall::Open, 2, 0, false, true});  // the data file
  EXPECT_EQ(Run(operations[2], faulty), "");
  EXPECT_EQ(Contents("HUE.DAT"), dataBefore);
}

TEST_F(ListingFaultTest, FailedAppendNeverCountsAnUnwrittenRecord) {
  const Operation& append = operations[0];
  Prepare(append);
  test::FaultyFiles clean = test::InjectFaults(PosixFileService(dir.path));
  ASSERT_EQ(Run(append, clean), "");
  const Bytes indexAfter = *Contents("HUE.IDX");
  const Bytes dataAfter = *Contents("HUE.DAT");
  const int writes = callsDuringOperation[static_cast<size_t>(FileCall::Write)];
  for (int nth = 1; nth <= writes; ++nth) {
    for (const bool shortWrite : {false, true}) {
      SCOPED_TRACE("write " + std::to_string(nth) + (shortWrite ? ", short" : ""));
      Prepare(append);
      test::FaultyFiles faulty = test::InjectFaults(PosixFileService(dir.path));
      test::ArmFault(faulty, Fault{FileCall::Write, nth, ENOSPC, shortWrite});
      EXPECT_EQ(Run(append, faulty), "Disk full");
      const Bytes index = *Contents("HUE.IDX");
      const Bytes data = *Contents("HUE.DAT");
      const int count = index[0] | index[1] << 8;
      if (count == 3) continue;
      ASSERT_EQ(count, 4);
      EXPECT_EQ(Bytes(index.begin() + 2, index.end()), Bytes(indexAfter.begin() + 2, indexAfter.end()));
      EXPECT_EQ(data, dataAfter);
    }
  }
}

}  // namespace
}  // namespace hued
