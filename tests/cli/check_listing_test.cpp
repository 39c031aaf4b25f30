// "hued check" on sound and damaged listings: the exact lines it prints, in
// order, and whether they count as a problem.

#include "cli/check_listing.hpp"

#include <gtest/gtest.h>

#include "cli_images.hpp"

namespace hued {
namespace {

using test::DataImage;
using test::SlotImage;
using test::Text;

// Runs CheckListing over in-memory images of the index and data files and compares its findings,
// joined into text, with the exact lines expected. Files builds both images from slots and
// records; WithIndexBytes and WithJournal then alter a copy, while cases with a missing file fill
// CheckInput directly. The parameterised test checks text and verdict together, and a last test
// covers the JSON form. Since the whole text is compared, a changed wording, byte count or order
// of findings fails a case.
struct CheckCase {
  const char* name;
  CheckInput input;
  std::string lines;
  // Info lines alone are no problem, so the two cases that expect nothing else pass false.
  bool problem = true;
};

// The count is given apart from the slots so that the two can disagree: 3 with one slot makes an
// index that ends too early, 2 with three slots one that still holds a slot past its count.
CheckInput Files(int16_t count, const std::vector<SlotImage>& slots, const std::vector<DataImage>& data) {
  const ListingImage image = test::ImageOf(count, slots, data);
  return {image.index, image.data, std::nullopt};
}

// Cuts or zero-pads the index, which must be set. At 100 bytes a two-record index, which needs
// 116, loses the end of its second record.
CheckInput WithIndexBytes(CheckInput input, size_t size) {
  input.index->resize(size, '\0');
  return input;
}

// The journal is passed as a name without content; its presence alone gives the finding.
CheckInput WithJournal(CheckInput input) {
  input.journal = "HUE.JNL";
  return input;
}

// A data record takes 37 bytes and DataPos counts from 1, so consecutive records start at 1, 38,
// 75 and 112. Active is 0 here and -1 in kB, the two values the check accepts.
const DataImage kA{0, "|01", "12-22-2026"};
const DataImage kB{-1, "|02", "01-02-2025"};

class CheckCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCases, PrintsEveryFindingOnALineOfItsOwn) {
  const CheckCase& c = GetParam();
  const std::vector<Finding> findings = CheckListing(c.input);
  EXPECT_EQ(FindingLines(findings), c.lines);
  EXPECT_EQ(AnyProblem(findings), c.problem);
}

// An index needs 38 bytes plus 39 per record: 77, 116, 155. Unused data bytes are those no usable
// index record covers: in overlapping_data, records at 1 and 20 cover bytes 1 to 56 of 74, leaving
// 18, and two blanks read as Active give 0x2020, which is 8224. In data_cut_short the 3 bytes left
// of record 2 still count as used, hence 0. Handles match regardless of case, and blank or
// zero-filled ones are reported as empty, not as duplicates of each other.
INSTANTIATE_TEST_SUITE_P(
    Listings, CheckCases,
    ::testing::Values(
        CheckCase{"sound", Files(2, {{1, "ABC"}, {38, "DEF"}}, {kA, kB}),
                  "info: HUE.DAT: 0 bytes used by no record\n", false},
        CheckCase{"after_a_delete",
                  Files(2, {{1, "ABC"}, {38, "DEF"}, {75, std::string(35, '\0')}}, {kA, kB, kB}),
                  "info: HUE.DAT: 37 bytes used by no record\n", false},
        CheckCase{"both_missing",
                  {std::nullopt, std::nullopt, std::nullopt},
                  "HUE.IDX: not found\nHUE.DAT: not found\n"},
        CheckCase{"data_missing",
                  {Text(test::IndexImage(1, {{1, "ABC"}})), std::nullopt, std::nullopt},
                  "HUE.DAT: not found\n"},
        CheckCase{"index_missing",
                  {std::nullopt, Text(test::DataFileImage({kA})), std::nullopt},
                  "HUE.IDX: not found\ninfo: HUE.DAT: 37 bytes used by no record\n"},
        CheckCase{
            "zero_index",
            {std::string(60, '\0'), Text(test::DataFileImage({kA})), std::nullopt},
            "HUE.IDX: holds no listing (its first 52 bytes are zero), so the editor takes it for missing\n"
            "HUE.IDX: record count 0 is outside 1 to 32767\n"
            "info: HUE.DAT: 37 bytes used by no record\n"},
        CheckCase{
            "negative_count", Files(-3, {{1, "ABC"}}, {kA}),
            "HUE.IDX: record count -3 is outside 1 to 32767\ninfo: HUE.DAT: 37 bytes used by no record\n"},
        CheckCase{"index_records_missing", Files(3, {{1, "ABC"}}, {kA}),
                  "record 2: index records 2 to 3 are missing: HUE.IDX is 77 bytes, 155 needed\n"
                  "info: HUE.DAT: 0 bytes used by no record\n"},
        CheckCase{"last_index_record_cut", WithIndexBytes(Files(2, {{1, "ABC"}, {38, "DEF"}}, {kA, kB}), 100),
                  "record 2: index record 2 is missing: HUE.IDX is 100 bytes, 116 needed\n"
                  "info: HUE.DAT: 37 bytes used by no record\n"},
        CheckCase{"no_data_position", Files(3, {{1, "ABC"}, {0, "DEF"}, {-5, "GHI"}}, {kA}),
                  "record 2: DataPos 0 is 0 or less\nrecord 3: DataPos -5 is 0 or less\n"
                  "info: HUE.DAT: 0 bytes used by no record\n"},
        CheckCase{"data_cut_short",
                  {Text(test::IndexImage(2, {{1, "ABC"}, {38, "DEF"}})),
                   Text(test::DataFileImage({kA, kB})).substr(0, 40), std::nullopt},
                  "record 2: data record at DataPos 38 does not fit in HUE.DAT (40 bytes)\n"
                  "info: HUE.DAT: 0 bytes used by no record\n"},
        CheckCase{"data_far_away", Files(1, {{1000, "ABC"}}, {kA}),
                  "record 1: data record at DataPos 1000 does not fit in HUE.DAT (37 bytes)\n"
                  "info: HUE.DAT: 37 bytes used by no record\n"},
        CheckCase{"shared_data", Files(4, {{1, "ABC"}, {38, "DEF"}, {1, "GHI"}, {38, "JKL"}}, {kA, kB}),
                  "record 3: shares data with record 1\nrecord 4: shares data with record 2\n"
                  "info: HUE.DAT: 0 bytes used by no record\n"},
        // Record 2's Active and date are read from the middle of record 1's
        // and 2's blanks, as the viewer would read them.
        CheckCase{"overlapping_data", Files(2, {{1, "ABC"}, {20, "DEF"}}, {kA, kB}),
                  "record 2: Active is 8224, not 0 or -1\n"
                  "record 2: last changed \"\" is not mm-dd-yyyy\n"
                  "record 2: shares data with record 1\n"
                  "info: HUE.DAT: 18 bytes used by no record\n"},
        CheckCase{"bad_fields", Files(1, {{1, "ABC"}}, {{5, "|15|45|-1", "1-2-2026"}}),
                  "record 1: Active is 5, not 0 or -1\n"
                  "record 1: last changed \"1-2-2026\" is not mm-dd-yyyy\n"
                  "record 1: ColorKode code 2 is 45, outside 0 to 31\n"
                  "record 1: ColorKode code 3 is -1, outside 0 to 31\n"
                  "info: HUE.DAT: 0 bytes used by no record\n"},
        CheckCase{
            "date_of_zero_bytes", Files(1, {{1, "ABC"}}, {{0, "|01", std::string(10, '\0')}}),
            "record 1: last changed \"\" is not mm-dd-yyyy\ninfo: HUE.DAT: 0 bytes used by no record\n"},
        CheckCase{
            "handles",
            Files(4, {{1, "abc"}, {38, "   "}, {75, "ABC"}, {112, std::string(35, '\0')}}, {kA, kA, kA, kA}),
            "record 2: empty handle\nrecord 3: same handle as record 1\nrecord 4: empty handle\n"
            "info: HUE.DAT: 0 bytes used by no record\n"},
        CheckCase{"journal_left", WithJournal(Files(1, {{1, "ABC"}}, {kA})),
                  "HUE.JNL: a journal was left behind by an update that did not finish\n"
                  "info: HUE.DAT: 0 bytes used by no record\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Record 2's DataPos 0 is the one problem, so the count is 1 although two findings are listed:
// info findings are left out of it. A finding about a whole file has no record key.
TEST(CheckJson, GivesTheSameFindingsWithTheirKinds) {
  const std::vector<Finding> findings = CheckListing(Files(2, {{1, "ABC"}, {0, "DEF"}}, {kA}));
  EXPECT_EQ(FindingsJson(findings),
            "{\n"
            "  \"problems\": 1,\n"
            "  \"findings\": [\n"
            "    {\n"
            "      \"severity\": \"problem\",\n"
            "      \"file\": \"HUE.IDX\",\n"
            "      \"record\": 2,\n"
            "      \"kind\": \"datapos\",\n"
            "      \"message\": \"DataPos 0 is 0 or less\"\n"
            "    },\n"
            "    {\n"
            "      \"severity\": \"info\",\n"
            "      \"file\": \"HUE.DAT\",\n"
            "      \"kind\": \"unused\",\n"
            "      \"message\": \"0 bytes used by no record\"\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

}  // namespace
}  // namespace hued
