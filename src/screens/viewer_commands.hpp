// The viewer's commands beyond its legend's six: jumps to the first, the
// last and ten records on or back, going to a record by number and finding
// a record by part of its handle. Each one ends, as every viewer key does,
// with the viewer drawn again from the files.

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/key.hpp"
#include "screens/editor.hpp"

namespace hued {

// The record that Home, End, PgUp or PgDn leads to from `current` in a
// listing of `count` records; nothing for other keys. PgUp and PgDn stop at
// the first and the last record.
std::optional<int16_t> RecordAfterMove(Key key, int16_t current, int16_t count);

// A typed record number: optional "-" and decimal digits, nothing else.
std::optional<int32_t> RecordNumberOf(std::string_view text);

// "G": asks for a record number and shows that record; a number outside
// 1..RecordCount, or no number, changes nothing.
void GoToRecordCommand(Editor& editor);
// "/": asks for a text and shows the next record whose handle holds it.
void FindHandleCommand(Editor& editor);
// "N": the last search again, from the record on screen.
void RepeatFindCommand(Editor& editor);

}  // namespace hued
