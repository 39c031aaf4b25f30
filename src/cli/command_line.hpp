// The command line: hued [-C DIR] [COMMAND] [OPTIONS]. Without a command the
// program is the editor; with one it is a command-line tool over the same
// listing files that needs no terminal. "-h"/"--help" (for the program or a
// command) and "-V"/"--version" print to standard output and end with status
// 0; a line that cannot be run is refused with one line and a hint on
// standard error and status 2. Reading the line touches nothing: no file, no
// directory, no terminal. The commands and options are those of the table
// in command_table.hpp.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/transfer_format.hpp"

namespace hued {

enum class Command { Editor, List, Check, Export, Import, Compact, Restore };
enum class ColorChoice { Auto, Always, Never };

struct CommandRequest {
  Command command = Command::Editor;
  std::string directory;  // -C DIR; empty: where the program was started
  // list
  ColorChoice color = ColorChoice::Auto;
  bool activeOnly = false;
  bool inactiveOnly = false;
  std::optional<std::string> handlePart;  // UTF-8, as typed
  // check
  bool json = false;
  // export and import; nullopt: from the file name, else CSV
  std::optional<TransferFormat> format;
  std::string outputFile;  // export; empty: standard output
  std::string inputFile;   // import; "-": standard input
  bool replace = false;    // import
  // --completion SHELL, left out of the help: print the script that
  // completes this command line in that shell instead of running anything.
  std::string completionShell;
};

enum class CommandLineAction { Run, Print, Refuse };

struct CommandLineChoice {
  CommandLineAction action = CommandLineAction::Run;
  CommandRequest request;  // for Run
  // For Print: the help or version text. For Refuse: the message line and
  // the hint, each ending its line.
  std::string text;
};

// The key summary of the program's help: the editor's key tables, which
// the command line does not reach, give it; it is made only for the help.
using EditorKeysText = std::string (*)();

// `args` are the arguments after the program name.
CommandLineChoice ReadCommandLine(const std::vector<std::string>& args, std::string_view version,
                                  EditorKeysText editorKeys);

// The format a file name suggests: JSON for a name ending in ".json" (any
// case), CSV for anything else.
TransferFormat FormatForName(std::string_view name);

}  // namespace hued
