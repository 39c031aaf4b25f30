// The two forms in which records leave and enter the listing: CSV with the
// header line "handle,active,colorkode,last_changed", and a JSON array of
// objects with the same keys. Texts are UTF-8; Active is "Yes", "No" or its
// number in CSV, true, false or its number in JSON.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/listing_image.hpp"
#include "cli/text_sink.hpp"

namespace hued {

enum class TransferFormat { Csv, Json };

inline constexpr std::string_view kCsvHeader = "handle,active,colorkode,last_changed";

// Every record in order, texts as the viewer shows them.
std::string ExportCsv(const std::vector<ShownRecord>& records);
std::string ExportJson(const std::vector<ShownRecord>& records);

// Room for the export of `records` records read from the listing (more
// than they take, and never touched).
size_t ExportBytesBound(int32_t records);
// The same written one record at a time into `out`: Add each record in
// order, then Finish.
class ExportWriter {
 public:
  ExportWriter(TransferFormat format, TextSink& out);
  void Add(const ShownView& record);
  void Finish();

 private:
  TransferFormat format_;
  TextSink& out_;
  bool first_ = true;
};

// A record ready to be stored: code page 437 texts within their widths, the
// handle upper-cased, the date filled in.
struct ImportRecord {
  std::string Handle;
  int16_t ActiveValue = 0;
  std::string ColorKode;
  std::string LastChanged;
};

struct ImportReading {
  std::vector<ImportRecord> records;
  // Empty when every row is sound; otherwise the first fault, naming the
  // line (CSV, the header being line 1) or the element (JSON, from 1) and
  // the field: "line 4, colorkode: 27 characters, at most 25".
  std::string error;
};

// `today` (mm-dd-yyyy) fills an empty date.
ImportReading ReadImport(std::string_view text, TransferFormat format, std::string_view today);

}  // namespace hued
