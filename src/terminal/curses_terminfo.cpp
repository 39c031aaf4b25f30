// Terminfo strings as bytes, and bytes written around curses. Every string
// from the terminal description goes through tputs, so its padding ($<n>)
// is honoured rather than printed; bytes written here go out after
// whatever curses has already sent. Bracketed paste is the terminal's
// BE/BD pair, or xterm's mode 2004 where TERM names a terminal family known
// to have it and the description does not say.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/curses_device.hpp"
#include "terminal/curses_terminal.hpp"
// Last: its many short macros must not reach the headers above.
#include <term.h>

namespace hued {

namespace {

constexpr const char* kPasteOn = "\033[?2004h";
constexpr const char* kPasteOff = "\033[?2004l";
constexpr std::string_view kPasteFamilies[] = {"xterm", "screen",  "tmux",  "rxvt",      "vte",
                                               "gnome", "konsole", "kitty", "alacritty", "foot"};

// tputs takes a plain function: it appends to this while one call runs.
std::string* gTputsTarget = nullptr;

int AppendToTarget(int ch) {
  gTputsTarget->push_back(static_cast<char>(ch));
  return ch;
}

std::string CapabilityText(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool TermInPasteFamily() {
  const char* term = std::getenv("TERM");
  if (term == nullptr) return false;
  const std::string_view name(term);
  for (std::string_view family : kPasteFamilies) {
    if (name.starts_with(family)) return true;
  }
  return false;
}

}  // namespace

std::string TerminfoBytes(std::string_view capability) {
  if (capability.empty()) return {};
  std::string bytes;
  const std::string text(capability);
  gTputsTarget = &bytes;
  tputs(text.c_str(), 1, AppendToTarget);
  gTputsTarget = nullptr;
  return bytes;
}

void WriteTerminalBytes(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void FindBracketedPaste(CursesTerminal& terminal) {
  std::string on = CapabilityText("BE");
  std::string off = CapabilityText("BD");
  if (on.empty() || off.empty()) {
    if (!TermInPasteFamily()) return;
    on = kPasteOn;
    off = kPasteOff;
  }
  terminal.pasteOn = TerminfoBytes(on);
  terminal.pasteOff = TerminfoBytes(off);
}

void SetBracketedPaste(CursesTerminal& terminal, bool on) {
  if (terminal.pasteOn.empty() || terminal.lost || terminal.pasteMode == on) return;
  WriteTerminalBytes(on ? terminal.pasteOn : terminal.pasteOff);
  terminal.pasteMode = on;
}

}  // namespace hued
