// Which options and arguments each point of the command line takes, as the
// parser reads them: before a command, the program's options; after one,
// its help flag, its own options and the program's ordinary options, which
// CLI11 hands up to the program from there.

#include "cli/shell_completion.hpp"

namespace hued {

namespace {

// Derives the completion contexts from the command line table and passes them to the writer for
// the requested shell. CompletionContexts handles the program's own options first, collecting the
// ordinary ones so that each command's context can end with them. The contexts hold pointers into
// the table, which must outlive them. The other functions sort option names by their dashes, tell
// which options take a value, and supply the scripts' header and quoting.
bool Completed(const OptionSpec& option) {
  return !option.hidden;
}

}  // namespace

std::vector<CompletionContext> CompletionContexts(const CommandLineSpec& table) {
  std::vector<CompletionContext> contexts;
  CompletionContext program;
  std::vector<const OptionSpec*> inherited;
  for (const OptionSpec& option : table.program.options) {
    if (!Completed(option)) continue;
    program.options.push_back(&option);
    // Options of any other role are offered only before a command.
    if (option.role == OptionRole::Ordinary) inherited.push_back(&option);
  }
  contexts.push_back(program);
  for (const CommandSpec& command : table.commands) {
    CompletionContext context{.command = command.name, .summary = command.summary};
    context.options.push_back(&table.commandHelp);
    for (const OptionSpec& option : command.options) {
      if (!Completed(option)) continue;
      (IsArgument(option) ? context.arguments : context.options).push_back(&option);
    }
    context.options.insert(context.options.end(), inherited.begin(), inherited.end());
    contexts.push_back(context);
  }
  return contexts;
}

std::string CompletionScript(std::string_view shell) {
  const std::vector<CompletionContext> contexts = CompletionContexts(CommandLineTable());
  if (shell == "bash") return BashCompletion(contexts);
  if (shell == "zsh") return ZshCompletion(contexts);
  if (shell == "fish") return FishCompletion(contexts);
  return {};
}

std::vector<std::string_view> ShortNamesOf(const OptionSpec& option) {
  std::vector<std::string_view> names;
  for (std::string_view name : NamesOf(option)) {
    // Exactly one character after the dash: "-h" passes, "--" does not, and "-ab" lands in neither
    // this list nor the long one.
    if (name.size() == 2 && name[0] == '-' && name[1] != '-') names.push_back(name);
  }
  return names;
}

std::vector<std::string_view> LongNamesOf(const OptionSpec& option) {
  std::vector<std::string_view> names;
  for (std::string_view name : NamesOf(option)) {
    if (name.starts_with("--")) names.push_back(name);
  }
  return names;
}

bool TakesValue(const OptionSpec& option) {
  return option.flag == nullptr && option.role == OptionRole::Ordinary;
}

std::string ScriptHeader(std::string_view shell) {
  return "# " + std::string(shell) +
         " completion for hued: its commands, the options each takes, the\n"
         "# values of the options that take a fixed set, and file and directory\n"
         "# names. Written by hued from its own command line, as it reads it.\n"
         "\n";
}

std::string SingleQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // A backslash does not escape inside single quotes, so the quote is closed, an escaped one
      // added, and a new one opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace hued
