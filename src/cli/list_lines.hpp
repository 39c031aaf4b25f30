// The lines of "hued list": one per record, number, handle, Active, last
// changed and ColorKode, in aligned columns two blanks apart, in UTF-8.
// With color, each character of the handle is drawn in the color the
// preview would give it (colors 16-31 blink, as SGR 5), and the padding
// after the handle is never colored.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/listing_image.hpp"
#include "cli/text_sink.hpp"

namespace hued {

struct ListFilter {
  bool activeOnly = false;    // Active 0
  bool inactiveOnly = false;  // Active -1
  // A part of the handle, code page 437, compared without regard to ASCII case.
  std::optional<std::string> handlePart;
};

bool PassesFilter(const ShownRecord& record, const ListFilter& filter);
// The filter's part about Active alone.
bool PassesActiveFilter(int16_t active, const ListFilter& filter);
bool PassesFilter(const ShownView& record, const ListFilter& filter);

std::string ListLines(const std::vector<ShownRecord>& records, bool color);

// The columns are as wide as the widest of the records listed, so the lines
// are written in two passes: every record is measured, then written.
struct ListWidths {
  size_t number = 0;
  size_t handle = 0;
  size_t active = 0;
  size_t date = 0;
  size_t records = 0;

  void Measure(const ShownView& record);
  // The same from the record as stored, for less work than showing it.
  void Measure(const RecordBytes& record);
};
void AppendListLine(TextSink& out, const ShownView& record, const ListWidths& widths, bool color);
// Room for the lines of the records measured (more than they take when
// no ColorKode is longer than the listing's field, and never touched).
size_t ListBytesBound(const ListWidths& widths, bool color);

// The escape sequence that sets PC color 0-31 as the foreground.
std::string SgrOf(int color);
// `text` (code page 437) in UTF-8 with the colors `colorKode` gives it,
// ending with the attributes reset.
std::string ColoredText(std::string_view text, std::string_view colorKode);

}  // namespace hued
