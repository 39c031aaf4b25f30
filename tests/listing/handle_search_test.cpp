// The handle search on listings written by hand: the order it searches in
// (after the given record, wrapping, the given record last), matching any
// part of the handle without regard to ASCII case but not the padding, and
// the one read of the index file it costs however long the listing is.

#include "listing/handle_search.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/call_log.hpp"
#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "listing/listing.hpp"

namespace hued {
namespace {

// Record 4 is stored in lower case, as a listing written elsewhere may be;
// 5 and 6 begin with code page 437 letters (\x8E and \xE1, whose low seven
// bits are an ASCII capital and a small letter).
const std::vector<test::EntryImage> kEntries = {
    {"RED FOX", "|01"},
    {"BLUE JAY", "|02"},
    {"GREEN ANT", "|03"},
    {"blue whale", "|04"},
    {"\x8E"
     "LF",
     "|05"},
    {"\xE1"
     "BC",
     "|06"},
};

struct SearchCase {
  const char* name;
  int32_t after;
  std::string text;
  int32_t found;
};

void PrintTo(const SearchCase& c, std::ostream* out) {
  *out << c.name;
}

class HandleSearch : public ::testing::TestWithParam<SearchCase> {
 protected:
  void SetUp() override {
    test::WriteListingFiles(dir, kEntries);
    OpenListing(listing);
  }
  test::ScratchDir dir;
  Listing listing = test::ScratchListing(dir);
};

TEST_P(HandleSearch, FindsTheFirstMatchAfterTheGivenRecord) {
  const SearchCase& c = GetParam();
  EXPECT_EQ(FindHandle(listing, 6, c.after, c.text), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandleSearch,
    ::testing::Values(
        SearchCase{"NextRecord", 1, "JAY", 2}, SearchCase{"FirstOfTwoLaterMatches", 1, "BLUE", 2},
        SearchCase{"GivenRecordIsPassedOver", 2, "BLUE", 4}, SearchCase{"WrapsPastTheLast", 4, "FOX", 1},
        SearchCase{"GivenRecordComesLast", 3, "GREEN", 3}, SearchCase{"LowerCaseText", 1, "green", 3},
        SearchCase{"LowerCaseHandle", 1, "WHALE", 4}, SearchCase{"MixedCaseBoth", 1, "bLuE wH", 4},
        SearchCase{"WholeHandle", 6, "RED FOX", 1}, SearchCase{"NoMatch", 1, "ZEBRA", 0},
        SearchCase{"PaddingIsNotPartOfTheHandle", 1, "FOX ", 0},
        SearchCase{"LeadingBlankInsideTheHandle", 1, " ANT", 3},
        SearchCase{"CodePageLettersOnlyMatchThemselves", 1,
                   "\x84"
                   "lf",
                   0},
        SearchCase{"CodePageLetterAsStored", 1,
                   "\x8E"
                   "lf",
                   5},
        SearchCase{"HighBytesAreNotCaseFolded", 1,
                   "\xC1"
                   "BC",
                   0},
        SearchCase{"HighByteBesideFoldedLetters", 1,
                   "\xE1"
                   "bc",
                   6},
        SearchCase{"AfterBeyondTheCountStartsAtOne", 9, "BLUE", 2},
        SearchCase{"AfterZeroStartsAtOne", 0, "RED", 1},
        SearchCase{"LongerThanAnyHandle", 1, std::string(36, 'E'), 0},
        SearchCase{"EmptyTextIsInTheNextRecord", 6, "", 1}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(HandleSearchCost, ReadsTheIndexOnceForTheWholeListing) {
  test::ScratchDir dir;
  std::vector<test::EntryImage> entries;
  for (int i = 1; i <= 300; ++i) entries.push_back({"USER " + std::to_string(i), "|07"});
  test::WriteListingFiles(dir, entries);
  auto log = std::make_shared<test::CallLog>();
  Listing listing = test::ListingOver(test::LogCalls(PosixFileService(dir.path), log));
  OpenListing(listing);
  log->calls.clear();
  EXPECT_EQ(FindHandle(listing, 300, 1, "NOBODY"), 0);
  ASSERT_EQ(log->calls.size(), 1u);
  EXPECT_EQ(log->calls[0].call, test::FileCall::Read);
  EXPECT_EQ(log->calls[0].name, "HUE.IDX");
}

TEST(HandleSearchCost, SlotsBehindTheEndOfTheFileMatchNothing) {
  test::ScratchDir dir;
  test::WriteListingFiles(dir, {{"ONLY", "|07"}});
  Listing listing = test::ScratchListing(dir);
  OpenListing(listing);
  // A count larger than the file holds: the missing slots read as zero bytes.
  EXPECT_EQ(FindHandle(listing, 3, 1, "ONLY"), 1);
  EXPECT_EQ(FindHandle(listing, 3, 1, "X"), 0);
}

}  // namespace
}  // namespace hued
