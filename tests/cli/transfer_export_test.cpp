// Exporting the listing: texts as the viewer shows them, in UTF-8, quoted
// where CSV needs it, and read back by the import to the same records.

#include <gtest/gtest.h>

#include "cli/transfer_format.hpp"
#include "cli_images.hpp"

namespace hued {
namespace {

using test::EntryImage;

const ListingImage kListing = test::ImageOf({
    {"ABC", "|15|04|07|09", 0, "12-22-2026"},
    {"SMITH, JR \"J\"", "|01", -1, "01-02-2025"},
    {"CAF\x82\x01", "\xB0\xB1", 5, "02-29-2024"},
    {"  PADDED  ", "", 0, "03-04-2025"},
});

TEST(ExportCsv, WritesTheHeaderAndOneQuotedWhereNeededLinePerRecord) {
  EXPECT_EQ(ExportCsv(test::ShownRecordsOf(kListing)),
            "handle,active,colorkode,last_changed\r\n"
            "ABC,Yes,|15|04|07|09,12-22-2026\r\n"
            "\"SMITH, JR \"\"J\"\"\",No,|01,01-02-2025\r\n"
            "CAF\xC3\xA9\xE2\x98\xBA,5,\xE2\x96\x91\xE2\x96\x92,02-29-2024\r\n"
            "PADDED,Yes,,03-04-2025\r\n");
}

TEST(ExportJson, WritesOneObjectPerLineWithActiveAsTrueFalseOrNumber) {
  EXPECT_EQ(
      ExportJson(test::ShownRecordsOf(kListing)),
      "[\n"
      "  "
      "{\"handle\":\"ABC\",\"active\":true,\"colorkode\":\"|15|04|07|09\",\"last_changed\":\"12-22-2026\"},\n"
      "  {\"handle\":\"SMITH, JR "
      "\\\"J\\\"\",\"active\":false,\"colorkode\":\"|01\",\"last_changed\":\"01-02-2025\"},\n"
      "  {\"handle\":\"CAF\xC3\xA9\xE2\x98\xBA\",\"active\":5,\"colorkode\":\"\xE2\x96\x91\xE2\x96\x92\","
      "\"last_changed\":\"02-29-2024\"},\n"
      "  {\"handle\":\"PADDED\",\"active\":true,\"colorkode\":\"\",\"last_changed\":\"03-04-2025\"}\n"
      "]\n");
  EXPECT_EQ(ExportJson({}), "[]\n");
}

class RoundTrip : public ::testing::TestWithParam<TransferFormat> {};

TEST_P(RoundTrip, ImportOfTheExportGivesTheSameRecords) {
  const std::vector<ShownRecord> shown = test::ShownRecordsOf(kListing);
  const std::string text = GetParam() == TransferFormat::Csv ? ExportCsv(shown) : ExportJson(shown);
  const ImportReading reading = ReadImport(text, GetParam(), "01-01-2000");
  ASSERT_EQ(reading.error, "");
  ASSERT_EQ(reading.records.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reading.records[i].Handle, shown[i].Handle);
    EXPECT_EQ(reading.records[i].ActiveValue, shown[i].ActiveValue);
    EXPECT_EQ(reading.records[i].ColorKode, shown[i].ColorKode);
    EXPECT_EQ(reading.records[i].LastChanged, shown[i].LastChanged);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::Values(TransferFormat::Csv, TransferFormat::Json));

}  // namespace
}  // namespace hued
