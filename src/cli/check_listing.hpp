// What "hued check" finds in the listing files: every problem one finding,
// naming the file and, where there is one, the record; and, as information
// only, the bytes of "HUE.DAT" that no record uses. The findings come in a
// fixed order: the files, then the records by number, then a journal left
// behind, then the information.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "listing/listing_scan.hpp"

namespace hued {

struct Finding {
  bool problem = true;  // false: information only
  std::string file;     // "HUE.IDX", "HUE.DAT" or the journal's name
  int32_t record = 0;   // 0: the file as a whole
  std::string kind;     // a short fixed word for programs ("active", "date", ...)
  std::string message;  // the reason, in words
};

struct CheckInput {
  std::optional<std::string> index;    // the bytes of "HUE.IDX"; nullopt: not found
  std::optional<std::string> data;     // the bytes of "HUE.DAT"; nullopt: not found
  std::optional<std::string> journal;  // the name of a journal left behind
};

std::vector<Finding> CheckListing(CheckInput input);
// The same over a scan of the files; `journal` names a journal left behind.
std::vector<Finding> CheckScannedListing(ListingScan& scan, const std::optional<std::string>& journal);
// What is left to say of a listing whose file could not be read at all:
// "HUE.IDX: cannot be read: Is a directory".
std::vector<Finding> UnreadableListing(const ServiceFailure& failure);
// Whether a listing file is missing or could not be read at all.
bool ListingFileUnusable(const std::vector<Finding>& findings);

bool AnyProblem(const std::vector<Finding>& findings);

// One line per finding: "record 3: Active is 5, not 0 or -1",
// "HUE.IDX: not found", "info: HUE.DAT: 37 bytes used by no record".
std::string FindingLines(const std::vector<Finding>& findings);
// {"problems": n, "findings": [{"severity", "file", "record", "kind",
// "message"}, ...]}, "record" only where there is one.
std::string FindingsJson(const std::vector<Finding>& findings);

}  // namespace hued
