// Texts between the listing's code page 437 bytes and the UTF-8 of files,
// terminals and JSON. Going out, every byte has a glyph (NUL shows as a
// blank, as on the editor's screen). Coming in, the conversion is strict: a
// text that is not valid UTF-8, or holds a character with no code page 437
// byte (a line break, a tab, most of Unicode), is refused, never replaced.

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hued {

// A stored field as the viewer shows it: NUL bytes as blanks, trimmed of
// surrounding blanks, in UTF-8.
std::string ShownText(std::string_view storedField);

// The stored field trimmed as the viewer trims it, still in code page 437
// (NUL bytes as blanks).
std::string ShownBytes(std::string_view storedField);

// The code page 437 bytes of a UTF-8 text, or nullopt with `why` set to a
// short reason ("not valid UTF-8", "U+000A has no code page 437 character").
std::optional<std::string> ToCp437(std::string_view utf8, std::string& why);

}  // namespace hued
