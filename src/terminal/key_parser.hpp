// Terminal input as a state machine: raw bytes go in with the time they
// arrived, input events come out. A UTF-8 character becomes the key of its
// code page 437 byte; a byte that cannot start or continue a character is
// one refusal and the byte after it is read afresh. Esc starts a key: Esc
// and another key within the escape delay are one Alt key, a lone Esc is
// seen once the delay has passed. ESC [ ... final byte and ESC O x are
// always read whole, in either cursor mode, and become one key (the unknown
// key when the key table has no entry). ESC [ 200 ~ ... ESC [ 201 ~ is one
// paste event carrying its first line. No curses here: time is passed in,
// so every decision can be tested without a terminal.

#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "console/terminal_device.hpp"

namespace hued {

// One UTF-8 character being read: the code point so far and what the next
// byte must be.
struct Utf8Reader {
  char32_t codePoint = 0;
  int bytesLeft = 0;
  unsigned char lowest = 0x80;  // range of the next continuation byte
  unsigned char highest = 0xBF;
};

struct PasteReader {
  std::string firstLine;  // code page 437 bytes
  bool cut = false;
  bool refusedSome = false;
  bool dropped = false;   // input was discarded during the paste
  size_t endMatched = 0;  // bytes of ESC [ 2 0 1 ~ seen so far
  Utf8Reader character;
};

struct KeyParser {
  int escDelayMs = 50;
  // The terminal's own key sequences from its description, without the
  // leading ESC ("OA", "[[A"), with their keys; they win over the standard
  // forms.
  std::unordered_map<std::string, Key> terminalKeys;

  enum class State { Ground, Escape, EscapeEscape, Sequence, Character, Paste };
  State state = State::Ground;
  std::string sequence;   // Sequence: the bytes after ESC so far
  bool alt = false;       // Sequence, Character: an Esc came first
  bool overlong = false;  // Sequence: too long to be any key
  Utf8Reader character;
  PasteReader paste;
  int64_t lastByteMs = 0;
  std::deque<InputEvent> ready;
};

// Takes in bytes that arrived at `nowMs` (a steady clock in milliseconds).
void FeedInput(KeyParser& parser, std::string_view bytes, int64_t nowMs);
// The next decided event: a complete one, or an Esc, sequence or character
// left undecided for the escape delay.
std::optional<InputEvent> NextInput(KeyParser& parser, int64_t nowMs);
// Milliseconds until undecided input is decided by time, or -1 when nothing
// waits on time (a paste waits for its end however long it takes).
int MsUntilDecided(const KeyParser& parser, int64_t nowMs);
// Drops every undecided and decided event; a paste under way is read to its
// end and dropped.
void DiscardInput(KeyParser& parser);

}  // namespace hued
