// The key table: every key without a character that a terminal sends as a
// control sequence, with the ways it does: the final byte of ESC [ ... or
// ESC O ..., the number of ESC [ n ~, and the terminfo name of the
// terminal's own sequence. Decoding a whole control sequence through this
// table always gives a key: one the table names, with the modifiers the
// sequence carries, or the unknown key. No curses here.

#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console/key.hpp"

namespace hued {

struct KeyRow {
  KeyName name;
  uint8_t modifiers;       // that the key has by itself: Shift for Shift+Tab
  char csiFinal;           // ESC [ <mods> final, or 0
  char ss3Final;           // ESC O final, or 0
  int tilde;               // ESC [ n <mods> ~, or 0
  int tildeToo;            // a second number some keypads send for the same key, or 0
  const char* capability;  // terminfo key name, or nullptr
};

std::span<const KeyRow> KeyTable();

// The key of a row as the terminal's own sequence for it stands.
Key KeyOfRow(const KeyRow& row);

// The key of a complete control sequence, given without its ESC: "[A",
// "[1;5D", "OP", "[15;2~", "[[A" (the Linux console's F1). Unknown forms and
// modifiers the PC has no code for give the unknown key.
Key ControlSequenceKey(std::string_view sequence);

// The key of a whole sequence the same way, with Alt added, as a terminal
// sends ESC before a sequence for Alt.
Key AltControlSequenceKey(std::string_view sequence);

}  // namespace hued
