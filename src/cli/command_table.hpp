// The command line as data: the program's own options and, for each
// command, its name, texts and options. The parser and its help
// (command_line.cpp) and the completion script of every shell
// (shell_completion.cpp) are built from this one table, so an option added
// here is parsed, listed by --help and completed by bash, zsh and fish
// without being written anywhere else.

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.hpp"

namespace hued {

// What an option's value is, for the completions: a flag takes none, a
// text any word, a file or a directory a name of one.
enum class ValueKind { None, Text, File, Directory };

// The parser's own flags, which CLI11 sets up apart from the others.
enum class OptionRole { Ordinary, Help, Version };

// Where a value goes in the request; called once the value is checked.
using StoreValue = void (*)(CommandRequest&, const std::string&);

struct OptionSpec {
  // As CLI11 takes them, "-o,--output"; a name without a leading "-" is an
  // argument, taken in the order the command lists them.
  std::string_view names{};
  std::string_view valueName{};  // FILE, WHEN, ... in the help; empty for a flag or an argument
  std::string_view help{};
  ValueKind value = ValueKind::None;
  std::vector<std::string> choices{};    // the only values taken; empty: any
  bool CommandRequest::*flag = nullptr;  // the field a flag sets
  StoreValue store = nullptr;            // for an option with a value or an argument
  std::string_view excludes{};           // a name of an option of the same command it cannot go with
  bool required = false;
  OptionRole role = OptionRole::Ordinary;
  bool hidden = false;  // read, but neither in the help nor in the completions
};

struct CommandSpec {
  Command command = Command::Editor;
  std::string_view name{};         // empty for the program itself
  std::string_view usage{};        // after "hued [-C DIR] "
  std::string_view summary{};      // its line in the program's help
  std::string_view description{};  // its help, before the option table
  std::vector<OptionSpec> options{};
};

struct CommandLineSpec {
  // The options before any command; the ordinary ones may follow a command too.
  CommandSpec program;
  std::vector<CommandSpec> commands;
  OptionSpec commandHelp;  // every command's -h,--help
};

const CommandLineSpec& CommandLineTable();

// The names of an option, split at the commas: {"-o", "--output"}.
std::vector<std::string_view> NamesOf(const OptionSpec& option);
bool IsArgument(const OptionSpec& option);

}  // namespace hued
