// Reading records to import: every field rule, in CSV and in JSON, with the
// exact message that names the line or element and the field. A faulty file
// gives no records at all.

#include <gtest/gtest.h>

#include "cli/transfer_format.hpp"

namespace hued {

// Stands outside the unnamed namespace so that EXPECT_EQ finds it through the namespace of its
// arguments. A field left out of this comparison could differ without failing a case.
bool operator==(const ImportRecord& a, const ImportRecord& b) {
  return a.Handle == b.Handle && a.ActiveValue == b.ActiveValue && a.ColorKode == b.ColorKode &&
         a.LastChanged == b.LastChanged;
}
// GoogleTest calls this to print a record when a comparison fails. The texts go out as their
// stored code page 437 bytes, so glyphs may look odd on a UTF-8 terminal.
void PrintTo(const ImportRecord& r, std::ostream* os) {
  *os << "{" << r.Handle << ", " << r.ActiveValue << ", " << r.ColorKode << ", " << r.LastChanged << "}";
}

namespace {

// Handed to the reader as the date for records that bring none: an empty CSV field, a column left
// out, a JSON null or a missing key all end up with it. Cases that give a valid date use a
// different one, so the two can't be confused.
constexpr const char* kToday = "12-22-2026";

struct RowCase {
  // Becomes the last part of the test's name, so it must be unique within its suite and made of
  // letters, digits and underscores.
  const char* name;
  std::string text;                    // the whole file
  // None together with an empty error stands for input that is valid but holds no records, as the
  // empty JSON array does.
  std::optional<ImportRecord> record;  // the one record expected, or none
  std::string error;
};

// Compares the error in every case, so a good row also proves that no message was set, and a
// faulty one that no record came along with the message. Both formats share it, which keeps their
// cases in the same form.
void ExpectReading(TransferFormat format, const RowCase& c) {
  const ImportReading reading = ReadImport(c.text, format, kToday);
  EXPECT_EQ(reading.error, c.error);
  if (c.record) {
    // Fatal, so that a reading without records ends here instead of being indexed below.
    ASSERT_EQ(reading.records.size(), 1u);
    EXPECT_EQ(reading.records[0], *c.record);
  } else {
    EXPECT_TRUE(reading.records.empty());
  }
}

const std::string kHeader = "handle,active,colorkode,last_changed\r\n";
// One character over the longest handle accepted, which is the 35 below. The letters are lower
// case so that the accepted one also shows the change to capitals.
const std::string k36 = std::string(36, 'x');
const std::string k35 = std::string(35, 'x');

class CsvRows : public ::testing::TestWithParam<RowCase> {};
TEST_P(CsvRows, FollowTheFieldRules) {
  ExpectReading(TransferFormat::Csv, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CsvRows,
    ::testing::Values(
        RowCase{"plain", kHeader + "abc,Yes,|15|04,01-02-2026\r\n",
                ImportRecord{"ABC", 0, "|15|04", "01-02-2026"}, ""},
        RowCase{"no_and_number", kHeader + "a,no,,\r\n", ImportRecord{"A", -1, "", kToday}, ""},
        RowCase{"active_number", kHeader + "a,5,|01,\r\n", ImportRecord{"A", 5, "|01", kToday}, ""},
        RowCase{"active_negative", kHeader + "a,-32768,|01,\r\n", ImportRecord{"A", -32768, "|01", kToday},
                ""},
        RowCase{"empty_active_is_yes", kHeader + "a,,|01,\r\n", ImportRecord{"A", 0, "|01", kToday}, ""},
        RowCase{"quoted_comma_and_quote", kHeader + "\"a,\"\"b\"\"\",Yes,|01,\r\n",
                ImportRecord{"A,\"B\"", 0, "|01", kToday}, ""},
        RowCase{"glyphs_upper_case_ascii_only", kHeader + "caf\xC3\xA9\xE2\x98\xBA,Yes,\xE2\x96\x91,\r\n",
                ImportRecord{"CAF\x82\x01", 0, "\xB0", kToday}, ""},
        RowCase{"byte_order_mark", "\xEF\xBB\xBF" + kHeader + "a,Yes,,\r\n", ImportRecord{"A", 0, "", kToday},
                ""},
        RowCase{"columns_in_any_order", "colorkode,HANDLE\r\n|03,bob\r\n",
                ImportRecord{"BOB", 0, "|03", kToday}, ""},
        RowCase{"handle_35", kHeader + k35 + ",,,\r\n", ImportRecord{std::string(35, 'X'), 0, "", kToday},
                ""},
        RowCase{"handle_36", kHeader + k36 + ",,,\r\n", std::nullopt,
                "line 2, handle: 36 characters, at most 35"},
        RowCase{"handle_36_bytes_35_chars_ok", kHeader + std::string(34, 'x') + "\xC3\xA9,,,\r\n",
                ImportRecord{std::string(34, 'X') + "\x82", 0, "", kToday}, ""},
        RowCase{"colorkode_26", kHeader + "a,," + std::string(26, '|') + ",\r\n", std::nullopt,
                "line 2, colorkode: 26 characters, at most 25"},
        RowCase{"line_break_in_handle", kHeader + "\"a\r\nb\",,,\r\n", std::nullopt,
                "line 2, handle: U+000D has no code page 437 character"},
        RowCase{"no_cp437", kHeader + "\xE2\x82\xAC,,,\r\n", std::nullopt,
                "line 2, handle: U+20AC has no code page 437 character"},
        RowCase{"not_utf8", kHeader + "a,,caf\xE9,\r\n", std::nullopt, "line 2, colorkode: not valid UTF-8"},
        RowCase{"bad_active", kHeader + "a,maybe,,\r\n", std::nullopt,
                "line 2, active: \"maybe\" is not Yes, No or a number from -32768 to 32767"},
        RowCase{"active_too_big", kHeader + "a,32768,,\r\n", std::nullopt,
                "line 2, active: \"32768\" is not Yes, No or a number from -32768 to 32767"},
        RowCase{"bad_month", kHeader + "a,,,13-01-2026\r\n", std::nullopt,
                "line 2, last_changed: \"13-01-2026\" is not a date mm-dd-yyyy"},
        RowCase{"no_february_30", kHeader + "a,,,02-30-2026\r\n", std::nullopt,
                "line 2, last_changed: \"02-30-2026\" is not a date mm-dd-yyyy"},
        RowCase{"leap_day", kHeader + "a,,,02-29-2024\r\n", ImportRecord{"A", 0, "", "02-29-2024"}, ""},
        RowCase{"not_leap_1900", kHeader + "a,,,02-29-1900\r\n", std::nullopt,
                "line 2, last_changed: \"02-29-1900\" is not a date mm-dd-yyyy"},
        RowCase{"iso_date", kHeader + "a,,,2026-12-22\r\n", std::nullopt,
                "line 2, last_changed: \"2026-12-22\" is not a date mm-dd-yyyy"},
        RowCase{"too_few_fields", kHeader + "a,Yes\r\n", std::nullopt, "line 2: 2 fields, the header has 4"},
        RowCase{"fault_on_a_later_line", kHeader + "a,,,\r\nb,,,\r\nc,bad,,\r\n", std::nullopt,
                "line 4, active: \"bad\" is not Yes, No or a number from -32768 to 32767"},
        RowCase{"unknown_column", "handle,color\r\n", std::nullopt,
                "line 1: unknown column \"color\" (the header is handle,active,colorkode,last_changed)"},
        RowCase{"no_handle_column", "active\r\nYes\r\n", std::nullopt,
                "line 1: no handle column (the header is handle,active,colorkode,last_changed)"},
        RowCase{"column_twice", "handle,handle\r\n", std::nullopt, "line 1: column \"handle\" given twice"},
        RowCase{"empty_file", "", std::nullopt,
                "line 1: no header line (handle,active,colorkode,last_changed)"},
        RowCase{"unclosed_quote", kHeader + "a,\"Yes\r\n", std::nullopt,
                "line 2: a quoted field is not closed"}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes the same RowCase as the CSV suite; case names may repeat between the two, since each suite
// has its own prefix.
class JsonElements : public ::testing::TestWithParam<RowCase> {};
TEST_P(JsonElements, FollowTheFieldRules) {
  ExpectReading(TransferFormat::Json, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, JsonElements,
    ::testing::Values(
        RowCase{"plain", R"([{"handle":"abc","active":true,"colorkode":"|15","last_changed":"01-02-2026"}])",
                ImportRecord{"ABC", 0, "|15", "01-02-2026"}, ""},
        RowCase{"false_is_no", R"([{"handle":"a","active":false}])", ImportRecord{"A", -1, "", kToday}, ""},
        RowCase{"number", R"([{"handle":"a","active":7}])", ImportRecord{"A", 7, "", kToday}, ""},
        RowCase{"text_yes", R"([{"handle":"a","active":"No"}])", ImportRecord{"A", -1, "", kToday}, ""},
        RowCase{"nulls_are_empty", R"([{"handle":"a","active":null,"colorkode":null,"last_changed":null}])",
                ImportRecord{"A", 0, "", kToday}, ""},
        RowCase{"escapes_and_glyphs", R"([{"handle":"\"q\",\u263a"}])",
                ImportRecord{"\"Q\",\x01", 0, "", kToday}, ""},
        RowCase{"byte_order_mark", "\xEF\xBB\xBF[{\"handle\":\"a\"}]", ImportRecord{"A", 0, "", kToday}, ""},
        RowCase{"line_break", R"([{"handle":"a\nb"}])", std::nullopt,
                "element 1, handle: U+000A has no code page 437 character"},
        RowCase{"handle_missing", R"([{"active":true}])", std::nullopt, "element 1, handle: missing"},
        RowCase{"handle_number", R"([{"handle":12}])", std::nullopt, "element 1, handle: 12 is not a text"},
        RowCase{"over_long", "[{\"handle\":\"" + k36 + "\"}]", std::nullopt,
                "element 1, handle: 36 characters, at most 35"},
        RowCase{"active_too_big", R"([{"handle":"a","active":40000}])", std::nullopt,
                "element 1, active: 40000 is not Yes, No or a number from -32768 to 32767"},
        RowCase{"active_fraction", R"([{"handle":"a","active":1.5}])", std::nullopt,
                "element 1, active: 1.5 is not Yes, No or a number from -32768 to 32767"},
        RowCase{"bad_date", R"([{"handle":"a","last_changed":"12/22/2026"}])", std::nullopt,
                "element 1, last_changed: \"12/22/2026\" is not a date mm-dd-yyyy"},
        RowCase{"unknown_key", R"([{"handle":"a","color":"|01"}])", std::nullopt,
                "element 1, unknown key \"color\" (the keys are handle,active,colorkode,last_changed)"},
        RowCase{"not_an_object", R"([["a"]])", std::nullopt,
                "element 1, not an object with the keys handle,active,colorkode,last_changed"},
        RowCase{"not_an_array", R"({"handle":"a"})", std::nullopt, "not a JSON array of records"},
        RowCase{"empty_array", "[]", std::nullopt, ""},
        RowCase{
            "broken", R"([{"handle":"a"})", std::nullopt,
            "not valid JSON: parse error at line 1, column 16: syntax error while parsing array - unexpected "
            "end of input; expected ']'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The fault is in the last of three elements, so two good ones have been passed by then; neither
// may be left in the result. The 7 is refused although it could be written as a text: a number is
// not converted.
TEST(ImportReading, NamesTheFirstFaultyElementAndKeepsNoRecord) {
  const ImportReading reading = ReadImport(R"([{"handle":"a"},{"handle":"b"},{"handle":"c","colorkode":7}])",
                                           TransferFormat::Json, kToday);
  EXPECT_EQ(reading.error, "element 3, colorkode: 7 is not a text");
  EXPECT_TRUE(reading.records.empty());
}

TEST(ImportReading, KeepsTheRecordsInTheirOrder) {
  // The handles are neither in rising nor in falling order, so a reader that sorted or reversed
  // them would fail.
  const ImportReading reading = ReadImport(kHeader + "c,,,\r\na,,,\r\nb,,,\r\n", TransferFormat::Csv, kToday);
  ASSERT_EQ(reading.error, "");
  // Fatal, as the lines below index three records.
  ASSERT_EQ(reading.records.size(), 3u);
  EXPECT_EQ(reading.records[0].Handle, "C");
  EXPECT_EQ(reading.records[1].Handle, "A");
  EXPECT_EQ(reading.records[2].Handle, "B");
}

}  // namespace
}  // namespace hued
