// Reading records in. Every row goes through one set of field rules, whatever
// the form it came in, and the first fault ends the reading: nothing of a
// faulty file is ever stored, so the caller writes only a clean result.

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/ascii.hpp"
#include "cli/csv.hpp"
#include "cli/text_codec.hpp"
#include "cli/transfer_format.hpp"
#include "listing/records.hpp"

namespace hued {

namespace {

// Active as a row gives it, before its rules are applied.
struct RawActive {
  // Empty is the default, so a row that says nothing about Active ends up as 0, the same as Yes.
  // Text still has to be parsed; Other marks a JSON value that can't be Active, such as 1.5 or an
  // array.
  enum class Form { Empty, Yes, No, Number, Text, Other } form = Form::Empty;
  int64_t number = 0;
  // For Text this is the value to parse. For Number and Other it is the JSON as written out,
  // needed only to quote the value in an error message.
  std::string text;
};

struct RawRecord {
  std::optional<std::string> handle;  // nullopt: the row has no handle at all
  RawActive active;
  std::string colorKode;
  std::string lastChanged;
};

// Converts first and measures afterwards, because `width` counts code page 437 bytes: 25 times "é"
// is 50 bytes of UTF-8 but fits a width of 25. On failure `error` starts with the field's name,
// and the callers put the line or element in front of it.
std::optional<std::string> FieldText(std::string_view field, std::string_view utf8, int width,
                                     std::string& error) {
  std::string why;
  std::optional<std::string> bytes = ToCp437(utf8, why);
  if (!bytes) {
    error = std::string(field) + ": " + why;
    return std::nullopt;
  }
  if (static_cast<int>(bytes->size()) > width) {
    error = std::string(field) + ": " + std::to_string(bytes->size()) + " characters, at most " +
            std::to_string(width);
    return std::nullopt;
  }
  return bytes;
}

// The test is made in 64 bits, before narrowing; a bare cast would turn 32768 into -32768.
std::optional<int16_t> NumberInRange(int64_t value) {
  if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
  return static_cast<int16_t>(value);
}

// Empty text counts as Yes. Words match in any ASCII case, and "-1" gives the same value as "No".
std::optional<int16_t> ActiveFromText(std::string_view text) {
  if (text.empty()) return int16_t{0};
  const std::string upper = AsciiUpper(text);
  if (upper == "YES") return int16_t{0};
  if (upper == "NO") return int16_t{-1};
  int64_t value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so the end must be checked too: "12x"
  // parses as 12 with one character left over and is refused. It accepts neither a leading blank
  // nor a plus sign, so " 5" and "+5" are refused as well.
  if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return NumberInRange(value);
}

std::optional<int16_t> ActiveOf(const RawActive& raw, std::string& error) {
  std::optional<int16_t> value;
  switch (raw.form) {
    case RawActive::Form::Empty:
    case RawActive::Form::Yes:
      return int16_t{0};
    case RawActive::Form::No:
      return int16_t{-1};
    case RawActive::Form::Number:
      value = NumberInRange(raw.number);
      break;
    case RawActive::Form::Text:
      value = ActiveFromText(raw.text);
      break;
    case RawActive::Form::Other:
      break;
  }
  // Reached with no value by Other, by text that doesn't parse and by numbers NumberInRange turns
  // down.
  if (!value) {
    // Only CSV fields and JSON strings get quotes here; the other forms already hold JSON
    // notation, so 40000 is shown bare and "maybe" in quotes.
    const std::string shown = raw.form == RawActive::Form::Text ? "\"" + raw.text + "\"" : raw.text;
    error = "active: " + shown + " is not Yes, No or a number from -32768 to 32767";
  }
  return value;
}

// Fields are checked in the order handle, active, colorkode, last_changed, and the first failure
// returns at once, so `error` describes a single fault even if the row has several.
std::optional<ImportRecord> RecordOf(const RawRecord& raw, std::string_view today, std::string& error) {
  // Only an absent handle is refused here; one that is present but empty goes on to FieldText.
  if (!raw.handle) {
    error = "handle: missing";
    return std::nullopt;
  }
  const auto handle = FieldText("handle", *raw.handle, kHandleWidth, error);
  if (!handle) return std::nullopt;
  const auto active = ActiveOf(raw.active, error);
  if (!active) return std::nullopt;
  const auto colorKode = FieldText("colorkode", raw.colorKode, kColorKodeWidth, error);
  if (!colorKode) return std::nullopt;
  // `today` is used as given, without a check, so the caller must pass it as mm-dd-yyyy. Only a
  // date from the row goes through IsListingDate.
  std::string date(today);
  if (!raw.lastChanged.empty()) {
    if (!IsListingDate(raw.lastChanged)) {
      error = "last_changed: \"" + raw.lastChanged + "\" is not a date mm-dd-yyyy";
      return std::nullopt;
    }
    date = raw.lastChanged;
  }
  return ImportRecord{
      .Handle = AsciiUpper(*handle), .ActiveValue = *active, .ColorKode = *colorKode, .LastChanged = date};
}

// The values index the `seen` array in ReadHeader, so a new column needs a larger array there,
// besides its cases in ColumnNamed and RawFromCsv.
enum class Column { Handle, Active, ColorKode, LastChanged };

// CSV column names match in any ASCII case, unlike JSON keys, which RawFromJson compares exactly.
std::optional<Column> ColumnNamed(std::string_view name) {
  const std::string upper = AsciiUpper(name);
  if (upper == "HANDLE") return Column::Handle;
  if (upper == "ACTIVE") return Column::Active;
  if (upper == "COLORKODE") return Column::ColorKode;
  if (upper == "LAST_CHANGED") return Column::LastChanged;
  return std::nullopt;
}

// Fills `columns` in the file's own order, so that columns[i] tells what field i of every row
// means: "last_changed,handle" gives LastChanged, Handle. Only handle is required; a row without
// the others gets Active 0, an empty colorkode and today's date.
bool ReadHeader(const CsvRow& header, std::vector<Column>& columns, std::string& error) {
  bool seen[4] = {};
  for (const std::string& name : header.fields) {
    const std::optional<Column> column = ColumnNamed(name);
    if (!column) {
      error = "line 1: unknown column \"" + name + "\" (the header is " + std::string(kCsvHeader) + ")";
      return false;
    }
    if (seen[static_cast<int>(*column)]) {
      error = "line 1: column \"" + name + "\" given twice";
      return false;
    }
    seen[static_cast<int>(*column)] = true;
    columns.push_back(*column);
  }
  if (!seen[static_cast<int>(Column::Handle)]) {
    error = "line 1: no handle column (the header is " + std::string(kCsvHeader) + ")";
    return false;
  }
  return true;
}

// The row must have at least as many fields as there are columns, since row.fields[i] isn't
// checked; ReadCsvImport compares the counts first.
RawRecord RawFromCsv(const CsvRow& row, const std::vector<Column>& columns) {
  RawRecord raw;
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::string& field = row.fields[i];
    switch (columns[i]) {
      case Column::Handle:
        raw.handle = field;
        break;
      case Column::Active:
        raw.active = {RawActive::Form::Text, 0, field};
        break;
      case Column::ColorKode:
        raw.colorKode = field;
        break;
      case Column::LastChanged:
        raw.lastChanged = field;
        break;
    }
  }
  return raw;
}

ImportReading ReadCsvImport(std::string_view text, std::string_view today) {
  ImportReading result;
  const CsvReading csv = ReadCsv(text);
  if (!csv.error.empty()) {
    result.error = "line " + std::to_string(csv.errorLine) + ": " + csv.error;
    return result;
  }
  if (csv.rows.empty()) {
    result.error = "line 1: no header line (" + std::string(kCsvHeader) + ")";
    return result;
  }
  std::vector<Column> columns;
  if (!ReadHeader(csv.rows.front(), columns, result.error)) return result;
  // The subtraction can't wrap, as an empty `rows` has returned above.
  result.records.reserve(csv.rows.size() - 1);
  for (size_t r = 1; r < csv.rows.size(); ++r) {
    const CsvRow& row = csv.rows[r];
    const std::string where = "line " + std::to_string(row.line);
    if (row.fields.size() != columns.size()) {
      result.error = where + ": " + std::to_string(row.fields.size()) + " fields, the header has " +
                     std::to_string(columns.size());
      // Records already accepted are dropped, so a result with an error never carries part of the
      // file.
      result.records.clear();
      return result;
    }
    std::string error;
    std::optional<ImportRecord> record = RecordOf(RawFromCsv(row, columns), today, error);
    if (!record) {
      result.error = where + ", " + error;
      result.records.clear();
      return result;
    }
    result.records.push_back(std::move(*record));
  }
  return result;
}

using Json = nlohmann::json;

// A text field of a JSON element: missing and null are empty.
bool JsonText(const Json& item, const char* key, std::string& into, std::string& error) {
  // `into` is left untouched for a missing or null value, so it must be empty on entry.
  const auto it = item.find(key);
  if (it == item.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = std::string(key) + ": " + it->dump() + " is not a text";
    return false;
  }
  into = it->get<std::string>();
  return true;
}

// Missing and null both give the default, Empty. Strings take the same path as CSV fields, so
// "yes" and "-1" work here too, while a fraction falls through to Other.
RawActive JsonActive(const Json& item) {
  const auto it = item.find("active");
  if (it == item.end() || it->is_null()) return {};
  if (it->is_boolean()) return {it->get<bool>() ? RawActive::Form::Yes : RawActive::Form::No, 0, {}};
  if (it->is_number_integer()) return {RawActive::Form::Number, it->get<int64_t>(), it->dump()};
  if (it->is_string()) return {RawActive::Form::Text, 0, it->get<std::string>()};
  return {RawActive::Form::Other, 0, it->dump()};
}

bool RawFromJson(const Json& item, RawRecord& raw, std::string& error) {
  if (!item.is_object()) {
    error = "not an object with the keys " + std::string(kCsvHeader);
    return false;
  }
  // Refusing unknown keys keeps a misspelled "colorcode" from passing as an empty colorkode.
  for (const auto& [key, value] : item.items()) {
    if (key != "handle" && key != "active" && key != "colorkode" && key != "last_changed") {
      error = "unknown key \"" + key + "\" (the keys are " + std::string(kCsvHeader) + ")";
      return false;
    }
  }
  // Tested apart from JsonText, which treats missing and null alike: a missing handle must stay
  // nullopt for RecordOf to refuse it, whereas null becomes an empty handle.
  if (item.contains("handle")) {
    std::string handle;
    if (!JsonText(item, "handle", handle, error)) return false;
    raw.handle = handle;
  }
  raw.active = JsonActive(item);
  return JsonText(item, "colorkode", raw.colorKode, error) &&
         JsonText(item, "last_changed", raw.lastChanged, error);
}

// The reader's message without its "[json.exception...] " prefix.
std::string JsonFault(const Json::exception& fault) {
  const std::string what = fault.what();
  // "[json.exception.parse_error.101] parse error at ..." is cut just after the first "] "; a
  // message without that mark is kept whole.
  const size_t end = what.find("] ");
  return end == std::string::npos ? what : what.substr(end + 2);
}

ImportReading ReadJsonImport(std::string_view text, std::string_view today) {
  ImportReading result;
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::exception& fault) {
    // Not only syntax: a number too large for any type is refused as well.
    result.error = "not valid JSON: " + JsonFault(fault);
    return result;
  }
  if (!document.is_array()) {
    result.error = "not a JSON array of records";
    return result;
  }
  result.records.reserve(document.size());
  for (size_t i = 0; i < document.size(); ++i) {
    // Fresh for each element, because keys an element leaves out are not reset and would otherwise
    // keep the previous element's values.
    RawRecord raw;
    std::string error;
    std::optional<ImportRecord> record;
    // If the element's shape is wrong, `record` stays empty and `error` is already set, so both
    // kinds of fault leave through the one exit below.
    if (RawFromJson(document[i], raw, error)) record = RecordOf(raw, today, error);
    if (!record) {
      result.error = "element " + std::to_string(i + 1) + ", " + error;
      result.records.clear();
      return result;
    }
    result.records.push_back(std::move(*record));
  }
  return result;
}

}  // namespace

// Callers must look at `error`, not at whether `records` is empty: the JSON text "[]" yields no
// records and no error.
ImportReading ReadImport(std::string_view text, TransferFormat format, std::string_view today) {
  if (format == TransferFormat::Csv) return ReadCsvImport(text, today);
  return ReadJsonImport(text, today);
}

}  // namespace hued
