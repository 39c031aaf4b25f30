// Writing records out. Every byte of a text goes through a table of its
// UTF-8 form, so a record costs a few copies and nothing is allocated per
// record. The JSON is written directly, one object per line so that a large
// export can still be read and compared line by line, in exactly the form
// nlohmann-json dumps it: keys in this order, no blanks, true or false for
// Active 0 and -1 and the number for any other value, and the escapes
// nlohmann-json uses.

#include <algorithm>

#include "cli/text_codec.hpp"
#include "cli/transfer_format.hpp"

namespace hued {

namespace {

// Room for one record: at most six bytes per glyph (an escape), the keys,
// the number and the separators.
constexpr size_t kFramingBound = 96;
constexpr size_t kMostBytesPerGlyph = 6;

size_t RecordBound(const ShownView& r) {
  return (r.Handle.size() + r.ColorKode.size() + r.LastChanged.size()) * kMostBytesPerGlyph + kFramingBound;
}

void PutCsvField(TextSink& out, std::string_view bytes) {
  const uint8_t needs = GlyphNeedsOf(bytes);
  if ((needs & kGlyphCsvQuote) == 0) {
    PutText(out, bytes, Utf8Glyphs(), needs & kGlyphNotAscii);
    return;
  }
  out.Put('"');
  PutGlyphs(out, bytes, CsvQuotedGlyphs());
  out.Put('"');
}

void PutCsvField(TextSink& out, std::string_view bytes, bool plain) {
  if (plain) {
    out.Put(bytes);
  } else {
    PutCsvField(out, bytes);
  }
}

void PutCsvRecord(TextSink& out, const ShownView& r) {
  PutCsvField(out, r.Handle, r.plain);
  out.Put(',');
  PutActiveText(out, r.ActiveValue);
  out.Put(',');
  PutCsvField(out, r.ColorKode, r.plain);
  out.Put(',');
  PutCsvField(out, r.LastChanged, r.plain);
  out.Put("\r\n");
}

void PutJsonString(TextSink& out, std::string_view bytes, bool plain) {
  out.Put('"');
  if (plain) {
    out.Put(bytes);
  } else {
    PutText(out, bytes, JsonGlyphs(), GlyphNeedsOf(bytes) & (kGlyphNotAscii | kGlyphJsonEscape));
  }
  out.Put('"');
}

void PutJsonRecord(TextSink& out, const ShownView& r) {
  out.Put("{\"handle\":");
  PutJsonString(out, r.Handle, r.plain);
  out.Put(",\"active\":");
  if (r.ActiveValue == 0) {
    out.Put("true");
  } else if (r.ActiveValue == -1) {
    out.Put("false");
  } else {
    out.PutNumber(r.ActiveValue);
  }
  out.Put(",\"colorkode\":");
  PutJsonString(out, r.ColorKode, r.plain);
  out.Put(",\"last_changed\":");
  PutJsonString(out, r.LastChanged, r.plain);
  out.Put('}');
}

std::string Export(TransferFormat format, const std::vector<ShownRecord>& records) {
  size_t bound = kCsvHeader.size() + kFramingBound;
  for (const ShownRecord& r : records) bound += RecordBound(ViewOf(r));
  TextSink out(bound);
  ExportWriter writer(format, out);
  for (const ShownRecord& r : records) writer.Add(ViewOf(r));
  writer.Finish();
  return out.Text();
}

}  // namespace

size_t ExportBytesBound(int32_t records) {
  return kCsvHeader.size() + kFramingBound +
         static_cast<size_t>(std::max(records, 0)) *
             ((kHandleWidth + kColorKodeWidth + kLastChangedWidth) * kMostBytesPerGlyph + kFramingBound);
}

ExportWriter::ExportWriter(TransferFormat format, TextSink& out) : format_(format), out_(out) {
  if (format_ == TransferFormat::Json) return;
  out_.Reserve(kCsvHeader.size() + 2);
  out_.Put(kCsvHeader);
  out_.Put("\r\n");
}

void ExportWriter::Add(const ShownView& record) {
  out_.Reserve(RecordBound(record));
  if (format_ == TransferFormat::Csv) {
    PutCsvRecord(out_, record);
    return;
  }
  out_.Put(first_ ? "[\n  " : ",\n  ");
  first_ = false;
  PutJsonRecord(out_, record);
}

void ExportWriter::Finish() {
  if (format_ == TransferFormat::Csv) return;
  out_.Reserve(4);
  out_.Put(first_ ? "[]\n" : "\n]\n");
}

std::string ExportCsv(const std::vector<ShownRecord>& records) {
  return Export(TransferFormat::Csv, records);
}

std::string ExportJson(const std::vector<ShownRecord>& records) {
  return Export(TransferFormat::Json, records);
}

}  // namespace hued
