// The program's few command-line options. With no argument the program is
// the editor; "--help" and "--version" print to standard output and end
// with status 0; anything else is refused with a one-line message and the
// usage hint, for standard error, and status 2. The options are read before
// the terminal is looked at, so they work without one.

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hued {

enum class CommandLineAction { RunEditor, ShowHelp, ShowVersion, Refuse };

struct CommandLineChoice {
  CommandLineAction action = CommandLineAction::RunEditor;
  // For Refuse: the message line and the hint, each ending its line.
  std::string refusal;
};

// `args` are the arguments after the program name.
CommandLineChoice ReadCommandLine(const std::vector<std::string_view>& args);

std::string UsageText();
// "hued 1.0.0" and a line end.
std::string VersionText(std::string_view version);

}  // namespace hued
