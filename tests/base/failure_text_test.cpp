// The exit's one line about a failure: each part shows only when it is
// known, and the system's reason is the system's own text.

#include "base/failure_text.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace hued {
namespace {

// Compares the line DescribeFailure builds with the expected text, for failures made of an error
// kind and, optionally, a file name and an errno value.
struct DescribeCase {
  const char* name;
  ServiceFailure failure;
  const char* expected;
};

// GoogleTest finds this overload through the type's namespace and shows the case name in its
// messages instead of a dump of the struct's bytes.
void PrintTo(const DescribeCase& c, std::ostream* out) {
  *out << c.name;
}

struct Describe : ::testing::TestWithParam<DescribeCase> {};

TEST_P(Describe, NamesWhatIsKnown) {
  EXPECT_EQ(DescribeFailure(GetParam().failure), GetParam().expected);
}

// With an errno value the reason comes first and the kind follows in parentheses; without one the
// kind stands alone, as in "HUE.DAT: Disk full". ENXIO is expected as "Not a regular file".
INSTANTIATE_TEST_SUITE_P(
    Failures, Describe,
    ::testing::Values(
        DescribeCase{"FileAndReason", ServiceFailure{FileError::AccessError, "HUE.IDX", EISDIR},
                     "HUE.IDX: Is a directory (Path/File access error)"},
        DescribeCase{"NotARegularFile", ServiceFailure{FileError::AccessError, "HUE.IDX", ENXIO},
                     "HUE.IDX: Not a regular file (Path/File access error)"},
        DescribeCase{"ReadOnlyFileSystem", ServiceFailure{FileError::PermissionDenied, "HUE.DAT", EROFS},
                     "HUE.DAT: Read-only file system (Permission denied)"},
        DescribeCase{"RefusedByTheProgram", ServiceFailure{FileError::DiskFull, "HUE.DAT"},
                     "HUE.DAT: Disk full"},
        DescribeCase{"NoFile", ServiceFailure{FileError::TooManyFiles, "", EMFILE},
                     "Too many open files (Too many files)"},
        DescribeCase{"NothingButTheKind", ServiceFailure{FileError::BadRecordNumber}, "Bad record number"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hued
