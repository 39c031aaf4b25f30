// Helpers for sweeping file failures through the program's update flows: a
// file service wrapper that logs every call in order (what kind, which file,
// the open mode and the handle), and a check that a listing left behind
// after a failure is one the viewer can show without inventing data.
//
//   auto log = std::make_shared<CallLog>();
//   listing.files = LogCalls(faulty.service, log);   // same order as the faults count
//   ...
//   EXPECT_EQ(ListingProblem(dir, {3, 4}), "");

#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/listing_support.hpp"
#include "listing/file_service.hpp"

namespace hued::test {

struct LoggedCall {
  FileCall call = FileCall::Any;
  std::string name;                           // of the file the call worked on ("" when unknown)
  OpenMode mode = OpenMode::ReadWriteCreate;  // of an open
  FileHandle handle = -1;                     // opened, or worked on
};

struct CallLog {
  std::vector<LoggedCall> calls;
};

FileService LogCalls(FileService inner, std::shared_ptr<CallLog> log);

// What is wrong with the listing in `dir`, or an empty text. A listing the
// viewer would open (both files with a non-zero byte among their first 52)
// must hold one of `counts` and, for every record 1..count, an index record
// inside HUE.IDX whose data record starts inside HUE.DAT. A listing with a file
// missing or empty is refused by the viewer and shows nothing.
std::string ListingProblem(const ScratchDir& dir, const std::set<int>& counts);

}  // namespace hued::test
