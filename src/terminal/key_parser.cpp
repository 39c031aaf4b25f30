// The input state machine. Every byte is taken exactly once, except the one
// byte that ends a broken sequence or character: it is read again from the
// ground state, so a fault in one key never eats the key after it.

#include "terminal/key_parser.hpp"

#include <algorithm>

#include "base/cp437.hpp"
#include "terminal/key_table.hpp"

namespace hued {

namespace {

using State = KeyParser::State;

constexpr unsigned char kEscByte = 0x1B;
constexpr std::string_view kPasteStart = "[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr size_t kLongestSequence = 32;

enum class Utf8Step { More, Done, Broken };

// Starts a character at a lead byte; false when the byte cannot start one.
bool StartCharacter(Utf8Reader& reader, unsigned char byte) {
  reader.lowest = 0x80;
  reader.highest = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    reader.codePoint = byte & 0x1Fu;
    reader.bytesLeft = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    reader.codePoint = byte & 0x0Fu;
    reader.bytesLeft = 2;
    if (byte == 0xE0) reader.lowest = 0xA0;   // no overlong forms
    if (byte == 0xED) reader.highest = 0x9F;  // no surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    reader.codePoint = byte & 0x07u;
    reader.bytesLeft = 3;
    if (byte == 0xF0) reader.lowest = 0x90;
    if (byte == 0xF4) reader.highest = 0x8F;  // nothing past U+10FFFF
  } else {
    return false;
  }
  return true;
}

Utf8Step ContinueCharacter(Utf8Reader& reader, unsigned char byte) {
  if (byte < reader.lowest || byte > reader.highest) return Utf8Step::Broken;
  reader.codePoint = (reader.codePoint << 6) | (byte & 0x3Fu);
  reader.lowest = 0x80;
  reader.highest = 0xBF;
  return --reader.bytesLeft == 0 ? Utf8Step::Done : Utf8Step::More;
}

InputEvent KeyEvent(Key key) {
  InputEvent event;
  event.kind = InputKind::Key;
  event.key = key;
  return event;
}

InputEvent Refusal() {
  InputEvent event;
  event.kind = InputKind::Refused;
  return event;
}

// Esc followed at once by the byte: Alt with the key of that byte.
Key AltKey(unsigned char byte) {
  return WithModifiers(KeyOfByte(byte), kAlt);
}

constexpr Key kEscKey = NamedKey(KeyName::Esc);
constexpr Key kUnknownKey = NamedKey(KeyName::Unknown);

// A typed character beyond ASCII: its code page 437 byte. A glyph of a
// control byte (such as the arrow of ESC) would act as that control key, so
// it is refused like a character without a glyph.
int Cp437CharacterByte(char32_t codePoint) {
  const int byte = Cp437ByteOf(codePoint);
  return byte < 0x80 ? -1 : byte;
}

void Emit(KeyParser& parser, InputEvent event) {
  parser.ready.push_back(std::move(event));
  parser.state = State::Ground;
  parser.alt = false;
}

// What an unfinished ESC [ or ESC O means when it goes no further.
Key UnfinishedSequenceKey(const KeyParser& parser) {
  if (!parser.alt && parser.sequence.size() == 1)
    return AltKey(static_cast<unsigned char>(parser.sequence[0]));
  return kUnknownKey;
}

void FinishSequence(KeyParser& parser) {
  const std::string& sequence = parser.sequence;
  if (parser.overlong) return Emit(parser, KeyEvent(kUnknownKey));
  if (sequence == kPasteStart) {
    // No key sends Alt with the paste mark: an Esc just before a paste is
    // the lone Esc, and the paste stays text.
    if (parser.alt) parser.ready.push_back(KeyEvent(kEscKey));
    parser.paste = PasteReader{};
    parser.state = State::Paste;
    parser.alt = false;
    return;
  }
  if (parser.alt) return Emit(parser, KeyEvent(AltControlSequenceKey(sequence)));
  const auto own = parser.terminalKeys.find(sequence);
  if (own != parser.terminalKeys.end()) return Emit(parser, KeyEvent(own->second));
  Emit(parser, KeyEvent(ControlSequenceKey(sequence)));
}

void PasteCharacterByte(PasteReader& paste, unsigned char byte) {
  if (paste.cut) return;
  if (paste.character.bytesLeft > 0) {
    switch (ContinueCharacter(paste.character, byte)) {
      case Utf8Step::More:
        return;
      case Utf8Step::Done: {
        const int cp437 = Cp437CharacterByte(paste.character.codePoint);
        if (cp437 < 0) {
          paste.refusedSome = true;
        } else {
          paste.firstLine += static_cast<char>(cp437);
        }
        return;
      }
      case Utf8Step::Broken:
        paste.character.bytesLeft = 0;
        paste.refusedSome = true;
        break;  // the byte is read afresh
    }
  }
  if (byte == '\r' || byte == '\n') {
    paste.cut = true;
  } else if (byte < 0x80) {
    paste.firstLine += static_cast<char>(byte);
  } else if (!StartCharacter(paste.character, byte)) {
    paste.refusedSome = true;
  }
}

// Returns true when the byte ended the paste.
bool PasteInputByte(PasteReader& paste, unsigned char byte) {
  if (byte == static_cast<unsigned char>(kPasteEnd[paste.endMatched])) {
    if (++paste.endMatched == kPasteEnd.size()) {
      if (paste.character.bytesLeft > 0 && !paste.cut) paste.refusedSome = true;
      return true;
    }
    return false;
  }
  // Only the first byte of the end mark is ESC, so a failed match is data
  // and the byte may start a new match.
  for (size_t i = 0; i < paste.endMatched; ++i) PasteCharacterByte(paste, kPasteEnd[i]);
  paste.endMatched = 0;
  if (byte == kEscByte) {
    paste.endMatched = 1;
  } else {
    PasteCharacterByte(paste, byte);
  }
  return false;
}

void GroundByte(KeyParser& parser, unsigned char byte) {
  if (byte == kEscByte) {
    parser.state = State::Escape;
  } else if (byte < 0x80) {
    Emit(parser, KeyEvent(KeyOfByte(byte)));
  } else if (StartCharacter(parser.character, byte)) {
    parser.state = State::Character;
  } else {
    Emit(parser, Refusal());
  }
}

void StartSequence(KeyParser& parser, unsigned char introducer, bool alt) {
  parser.state = State::Sequence;
  parser.sequence.assign(1, static_cast<char>(introducer));
  parser.alt = alt;
  parser.overlong = false;
}

// Each of these takes one byte in its state; false when the byte must be
// read again from the ground state.

bool EscapeByte(KeyParser& parser, unsigned char byte) {
  if (byte == '[' || byte == 'O') {
    StartSequence(parser, byte, false);
  } else if (byte == kEscByte) {
    parser.state = State::EscapeEscape;
  } else if (byte < 0x80) {
    Emit(parser, KeyEvent(AltKey(byte)));
  } else if (StartCharacter(parser.character, byte)) {
    parser.state = State::Character;
    parser.alt = true;
  } else {
    Emit(parser, KeyEvent(kEscKey));
    return false;
  }
  return true;
}

// Esc Esc: Alt before a control sequence, or Alt+Esc.
bool EscapeEscapeByte(KeyParser& parser, unsigned char byte) {
  if (byte == '[' || byte == 'O') {
    StartSequence(parser, byte, true);
    return true;
  }
  Emit(parser, KeyEvent(AltKey(kEscByte)));
  return false;
}

bool SequenceByte(KeyParser& parser, unsigned char byte) {
  std::string& sequence = parser.sequence;
  const bool csi = sequence[0] == '[';
  // The Linux console's F1-F5 are ESC [ [ letter.
  if (csi && sequence == "[" && byte == '[') {
    sequence += '[';
    return true;
  }
  const bool final = byte >= 0x40 && byte <= 0x7E;
  const bool parameter = csi ? (byte >= 0x20 && byte <= 0x3F) : (byte >= 0x30 && byte <= 0x3F);
  if (!final && !parameter) {
    Emit(parser, KeyEvent(UnfinishedSequenceKey(parser)));
    return false;
  }
  if (sequence.size() < kLongestSequence) {
    sequence += static_cast<char>(byte);
  } else {
    parser.overlong = true;
  }
  if (final) FinishSequence(parser);
  return true;
}

bool CharacterByte(KeyParser& parser, unsigned char byte) {
  switch (ContinueCharacter(parser.character, byte)) {
    case Utf8Step::More:
      return true;
    case Utf8Step::Done: {
      if (parser.alt) {
        Emit(parser, KeyEvent(kUnknownKey));
        return true;
      }
      const int cp437 = Cp437CharacterByte(parser.character.codePoint);
      Emit(parser, cp437 < 0 ? Refusal() : KeyEvent(KeyOfByte(static_cast<uint8_t>(cp437))));
      return true;
    }
    case Utf8Step::Broken:
      Emit(parser, Refusal());
      return false;
  }
  return true;
}

void PasteByte(KeyParser& parser, unsigned char byte) {
  if (!PasteInputByte(parser.paste, byte)) return;
  InputEvent event;
  event.kind = InputKind::Paste;
  event.text = std::move(parser.paste.firstLine);
  event.cut = parser.paste.cut;
  event.refusedSome = parser.paste.refusedSome;
  const bool dropped = parser.paste.dropped;
  parser.paste = PasteReader{};
  if (dropped) {
    parser.state = State::Ground;
  } else {
    Emit(parser, std::move(event));
  }
}

bool StepByte(KeyParser& parser, unsigned char byte) {
  switch (parser.state) {
    case State::Ground:
      GroundByte(parser, byte);
      return true;
    case State::Escape:
      return EscapeByte(parser, byte);
    case State::EscapeEscape:
      return EscapeEscapeByte(parser, byte);
    case State::Sequence:
      return SequenceByte(parser, byte);
    case State::Character:
      return CharacterByte(parser, byte);
    case State::Paste:
      PasteByte(parser, byte);
      return true;
  }
  return true;
}

// Decides what waited for the escape delay without a following byte.
void DecideByTime(KeyParser& parser, int64_t nowMs) {
  if (MsUntilDecided(parser, nowMs) != 0) return;
  switch (parser.state) {
    case State::Escape:
      Emit(parser, KeyEvent(kEscKey));
      break;
    case State::EscapeEscape:
      Emit(parser, KeyEvent(AltKey(kEscByte)));
      break;
    case State::Sequence:
      Emit(parser, KeyEvent(UnfinishedSequenceKey(parser)));
      break;
    case State::Character:
      Emit(parser, Refusal());
      break;
    case State::Ground:
    case State::Paste:
      break;
  }
}

}  // namespace

void FeedInput(KeyParser& parser, std::string_view bytes, int64_t nowMs) {
  if (bytes.empty()) return;
  DecideByTime(parser, nowMs);
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (!StepByte(parser, byte)) StepByte(parser, byte);
  }
  parser.lastByteMs = nowMs;
}

std::optional<InputEvent> NextInput(KeyParser& parser, int64_t nowMs) {
  if (parser.ready.empty()) DecideByTime(parser, nowMs);
  if (parser.ready.empty()) return std::nullopt;
  InputEvent event = std::move(parser.ready.front());
  parser.ready.pop_front();
  return event;
}

int MsUntilDecided(const KeyParser& parser, int64_t nowMs) {
  if (parser.state == State::Ground || parser.state == State::Paste) return -1;
  const int64_t left = parser.lastByteMs + parser.escDelayMs - nowMs;
  return static_cast<int>(std::clamp<int64_t>(left, 0, parser.escDelayMs));
}

void DiscardInput(KeyParser& parser) {
  parser.ready.clear();
  if (parser.state == State::Paste) {
    parser.paste.firstLine.clear();
    parser.paste.dropped = true;
    return;
  }
  parser.state = State::Ground;
  parser.alt = false;
}

}  // namespace hued
