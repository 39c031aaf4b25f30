// Exporting the listing: texts as the viewer shows them, in UTF-8, quoted
// where CSV needs it, and read back by the import to the same records.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/cp437.hpp"
#include "cli/csv.hpp"
#include "cli/transfer_format.hpp"
#include "cli_images.hpp"

namespace hued {
namespace {

using test::EntryImage;

// The four records cover the three ways active is written (0 as Yes, -1 as No, any other value as
// its number), a comma and quotes in a handle, bytes above and below ASCII text, outer blanks and
// an empty ColorKode. Both literal texts below are spelled out from this table, so a change here
// must be carried into each of them.
const ListingImage kListing = test::ImageOf({
    {"ABC", "|15|04|07|09", 0, "12-22-2026"},
    {"SMITH, JR \"J\"", "|01", -1, "01-02-2025"},
    {"CAF\x82\x01", "\xB0\xB1", 5, "02-29-2024"},
    {"  PADDED  ", "", 0, "03-04-2025"},
});

// Only the handle with a comma and quotes is put in quotes, its inner quotes doubled; an empty
// ColorKode leaves nothing between its commas.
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
  // No records give the brackets on one line, not an opening and a closing line with nothing
  // between.
  EXPECT_EQ(ExportJson({}), "[]\n");
}

// Every byte a text can hold, in the handle (with a quote or not beside
// it) and in the ColorKode.
std::vector<ShownRecord> EveryByte() {
  std::vector<ShownRecord> records;
  // Starts at 1, so NUL is in none of the texts.
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    // The active value runs from -127 to 127 along with the byte: 127 gives -1 and 128 gives 0, so
    // both truth values and plain numbers occur.
    records.push_back({b, "A" + byte + "B", static_cast<int16_t>(b - 128), byte, "12-22-2026"});
    records.push_back({b, "\"" + byte, 0, "|" + byte + "|", byte + "-" + byte});
  }
  return records;
}

TEST(ExportJson, EscapesEveryByteAsNlohmannJsonDumpsIt) {
  const std::vector<ShownRecord> records = EveryByte();
  std::string expected = "[\n";
  for (size_t i = 0; i < records.size(); ++i) {
    const ShownRecord& r = records[i];
    // The ordered variant keeps the keys as inserted; the default json type would sort them and
    // put active before handle.
    nlohmann::ordered_json item = {{"handle", Cp437ToUtf8(r.Handle)}};
    if (r.ActiveValue == 0 || r.ActiveValue == -1) {
      item["active"] = r.ActiveValue == 0;
    } else {
      item["active"] = r.ActiveValue;
    }
    item["colorkode"] = Cp437ToUtf8(r.ColorKode);
    item["last_changed"] = Cp437ToUtf8(r.LastChanged);
    expected += "  " + item.dump() + (i + 1 < records.size() ? ",\n" : "\n");
  }
  EXPECT_EQ(ExportJson(records), expected + "]\n");
}

TEST(ExportCsv, QuotesEveryByteAsTheCsvWriterDoes) {
  const std::vector<ShownRecord> records = EveryByte();
  std::string expected = "handle,active,colorkode,last_changed\r\n";
  for (const ShownRecord& r : records) {
    // CsvLine ends the line itself, so nothing is added between records.
    expected += CsvLine({Cp437ToUtf8(r.Handle), ActiveTextOf(r.ActiveValue), Cp437ToUtf8(r.ColorKode),
                         Cp437ToUtf8(r.LastChanged)});
  }
  EXPECT_EQ(ExportCsv(records), expected);
}

class RoundTrip : public ::testing::TestWithParam<TransferFormat> {};

TEST_P(RoundTrip, ImportOfTheExportGivesTheSameRecords) {
  const std::vector<ShownRecord> shown = test::ShownRecordsOf(kListing);
  const std::string text = GetParam() == TransferFormat::Csv ? ExportCsv(shown) : ExportJson(shown);
  // The date passed here fills in an empty last_changed. It matches none in kListing, so a date
  // lost on the way shows as a difference.
  const ImportReading reading = ReadImport(text, GetParam(), "01-01-2000");
  ASSERT_EQ(reading.error, "");
  // Fatal, because the loop indexes both lists by the size of one.
  ASSERT_EQ(reading.records.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    // The import turns ASCII letters into capitals, so this holds only while the handles in
    // kListing have no lower-case ones.
    EXPECT_EQ(reading.records[i].Handle, shown[i].Handle);
    EXPECT_EQ(reading.records[i].ActiveValue, shown[i].ActiveValue);
    EXPECT_EQ(reading.records[i].ColorKode, shown[i].ColorKode);
    EXPECT_EQ(reading.records[i].LastChanged, shown[i].LastChanged);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::Values(TransferFormat::Csv, TransferFormat::Json));

}  // namespace
}  // namespace hued
