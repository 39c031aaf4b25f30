// The key table: every key without a character that the program knows, with
// the PC scan code it has alone and with Shift, Ctrl and Alt, and the ways a
// terminal sends it: the final byte of ESC [ ... or ESC O ..., the number of
// ESC [ n ~, and the terminfo name of the terminal's own sequence. Decoding a
// whole control sequence through this table always gives a key text: one the
// table names, or the unknown key's text. No curses here.

#pragma once

#include <span>
#include <string>
#include <string_view>

namespace hued {

struct KeyRow {
  const char* name;
  unsigned char plain;  // scan codes; 0: the PC has no such key
  unsigned char shift;
  unsigned char ctrl;
  unsigned char alt;
  char csiFinal;           // ESC [ <mods> final, or 0
  char ss3Final;           // ESC O final, or 0
  int tilde;               // ESC [ n <mods> ~, or 0
  int tildeToo;            // a second number some keypads send for the same key, or 0
  const char* capability;  // terminfo key name, or nullptr
};

std::span<const KeyRow> KeyTable();

// The key text of a complete control sequence, given without its ESC:
// "[A", "[1;5D", "OP", "[15;2~", "[[A" (the Linux console's F1). Unknown
// forms and modifiers the PC has no code for give the unknown key's text.
std::string ControlSequenceKey(std::string_view sequence);

// The key text of a whole sequence the same way, with Alt added, as a
// terminal sends ESC before a sequence for Alt.
std::string AltControlSequenceKey(std::string_view sequence);

// Esc followed at once by the ASCII byte `next`: the Alt key's text, or the
// unknown key's text when the PC has no such Alt key.
std::string AltKeyText(unsigned char next);

}  // namespace hued
