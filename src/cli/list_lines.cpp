// Building the list. The column widths are measured in characters: every
// code page 437 byte is one character on the terminal, whatever the length
// of its UTF-8 form, so widths are counted on the bytes before conversion.

#include "cli/list_lines.hpp"

#include <algorithm>
#include <array>

#include "base/ascii.hpp"
#include "cli/field_blocks.hpp"
#include "cli/text_codec.hpp"
#include "listing/records.hpp"
#include "preview/color_codes.hpp"

namespace hued {

namespace {

constexpr std::string_view kGap = "  ";
constexpr std::string_view kReset = "\x1b[0m";
// The longest color change, "\x1b[0;5;97m".
constexpr size_t kSgrBound = 9;
// The widest record number.
constexpr size_t kNumberBound = 11;

// The most bytes one line can take: every glyph three bytes, a color change
// before every character of the handle, every column padded to its widest.
size_t LineBound(size_t handle, size_t date, size_t colorKode, const ListWidths& w, bool color) {
  return kNumberBound + w.number + handle * (color ? 3 + kSgrBound : 3) + kReset.size() + w.handle +
         kNumberBound + w.active + (date + colorKode) * 3 + w.date + 4 * kGap.size() + 1;
}

void Pad(TextSink& out, size_t shown, size_t width) {
  if (shown < width) out.PutBlanks(width - shown);
}

const std::string& SgrFor(int color) {
  static const std::array<std::string, 32> kTable = [] {
    std::array<std::string, 32> table;
    for (int c = 0; c < 32; ++c) table[static_cast<size_t>(c)] = SgrOf(c);
    return table;
  }();
  return kTable[static_cast<size_t>(color & 31)];
}

void PutColored(TextSink& out, std::string_view text, std::string_view colorKode) {
  const GlyphTable& glyphs = Utf8Glyphs();
  PreviewColoring coloring(colorKode);
  int current = kColorUnchanged;
  for (const char ch : text) {
    const int color = coloring.Next(ch);
    if (color != current) {
      current = color;
      out.Put(SgrFor(current));
    }
    PutGlyph(out, glyphs[static_cast<unsigned char>(ch)]);
  }
  if (current != kColorUnchanged) out.Put(kReset);
}

// `part` upper-cased, within `text` upper-cased.
bool HoldsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  const auto same = [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); };
  return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

}  // namespace

bool PassesActiveFilter(int16_t active, const ListFilter& filter) {
  return !(filter.activeOnly && active != 0) && !(filter.inactiveOnly && active != -1);
}

bool PassesFilter(const ShownView& record, const ListFilter& filter) {
  if (!PassesActiveFilter(record.ActiveValue, filter)) return false;
  if (filter.handlePart) return HoldsIgnoringCase(record.Handle, *filter.handlePart);
  return true;
}

bool PassesFilter(const ShownRecord& record, const ListFilter& filter) {
  return PassesFilter(ViewOf(record), filter);
}

void ListWidths::Measure(const ShownView& r) {
  number = std::max(number, DecimalWidth(r.number));
  handle = std::max(handle, r.Handle.size());
  active = std::max(active, ActiveTextWidth(r.ActiveValue));
  date = std::max(date, r.LastChanged.size());
  ++records;
}

void ListWidths::Measure(const RecordBytes& r) {
  number = std::max(number, DecimalWidth(r.number));
  handle = std::max(handle, ShownLength(r.Handle));
  active = std::max(active, ActiveTextWidth(r.Active));
  date = std::max(date, ShownLength(r.LastChanged));
  ++records;
}

size_t ListBytesBound(const ListWidths& widths, bool color) {
  return widths.records * LineBound(widths.handle, widths.date, kColorKodeWidth, widths, color);
}

void AppendListLine(TextSink& out, const ShownView& r, const ListWidths& w, bool color) {
  out.Reserve(LineBound(r.Handle.size(), r.LastChanged.size(), r.ColorKode.size(), w, color));
  const size_t start = out.Size();
  Pad(out, DecimalWidth(r.number), w.number);
  out.PutNumber(r.number);
  out.Put(kGap);
  if (color) {
    PutColored(out, r.Handle, r.ColorKode);
  } else {
    PutUtf8(out, r.Handle, r.plain);
  }
  Pad(out, r.Handle.size(), w.handle);
  out.Put(kGap);
  PutActiveText(out, r.ActiveValue);
  Pad(out, ActiveTextWidth(r.ActiveValue), w.active);
  out.Put(kGap);
  PutUtf8(out, r.LastChanged, r.plain);
  Pad(out, r.LastChanged.size(), w.date);
  out.Put(kGap);
  PutUtf8(out, r.ColorKode, r.plain);
  // An empty last column leaves no blanks at the end of the line (only a
  // blank or a NUL ends in a blank glyph).
  if (r.ColorKode.empty() || r.ColorKode.back() == ' ' || r.ColorKode.back() == '\0')
    out.TrimBlanksAfter(start);
  out.Put('\n');
}

std::string ListLines(const std::vector<ShownRecord>& records, bool color) {
  ListWidths widths;
  for (const ShownRecord& r : records) widths.Measure(ViewOf(r));
  TextSink out(ListBytesBound(widths, color));
  for (const ShownRecord& r : records) AppendListLine(out, ViewOf(r), widths, color);
  return out.Text();
}

std::string SgrOf(int color) {
  // PC colors 0-7 in ANSI order: black, blue, green, cyan, red, magenta, brown, grey.
  static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = color & 7;
  const bool bright = (color & 8) != 0;
  const bool blink = color >= 16;
  return "\x1b[0;" + std::string(blink ? "5;" : "") + std::to_string((bright ? 90 : 30) + kAnsi[base]) + "m";
}

std::string ColoredText(std::string_view text, std::string_view colorKode) {
  TextSink out(text.size() * (3 + kSgrBound) + kReset.size());
  PutColored(out, text, colorKode);
  return out.Text();
}

}  // namespace hued
