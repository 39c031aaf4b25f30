// The completion scripts of bash, zsh and fish for this command line,
// written from the command line table: the commands, the options each point
// of the line takes, the values of an option with a fixed set of them, and
// file or directory names where an option or argument takes one. Options
// the table hides are left out. The build writes the installed scripts with
// "hued --completion SHELL".

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.hpp"

namespace hued {

// The script for "bash", "zsh" or "fish"; empty for any other name.
std::string CompletionScript(std::string_view shell);

// A point of the command line: before any command, or after one.
struct CompletionContext {
  std::string_view command{};  // empty before a command
  std::string_view summary{};
  std::vector<const OptionSpec*> options{};    // the options taken there, in the help's order
  std::vector<const OptionSpec*> arguments{};  // in the order they are given
};

// The program's own point first, then each command's.
std::vector<CompletionContext> CompletionContexts(const CommandLineSpec& table);

std::string BashCompletion(const std::vector<CompletionContext>& contexts);
std::string ZshCompletion(const std::vector<CompletionContext>& contexts);
std::string FishCompletion(const std::vector<CompletionContext>& contexts);

// The names of an option that start with one "-" and with two.
std::vector<std::string_view> ShortNamesOf(const OptionSpec& option);
std::vector<std::string_view> LongNamesOf(const OptionSpec& option);
bool TakesValue(const OptionSpec& option);

// What the three scripts share: their opening comment, a text in single
// quotes for bash and zsh, and words with a blank between each two.
std::string ScriptHeader(std::string_view shell);
std::string SingleQuoted(std::string_view text);
template <typename Words>
std::string JoinedWords(const Words& words) {
  std::string joined;
  for (const auto& word : words) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

}  // namespace hued
