// The zsh script: one _arguments call for the program's own options and the
// command, and one per command for what follows it. Options that exclude
// each other, or are spellings of one option, leave each other out once one
// is on the line; the help and version flags leave everything else out.

#include <algorithm>
#include <string>

#include "cli/shell_completion.hpp"

namespace hued {

namespace {

// A text inside an _arguments spec, where these characters have a meaning.
std::string Escaped(std::string_view text, std::string_view special) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || special.find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string ValueAction(const OptionSpec& option) {
  if (!option.choices.empty()) {
    std::vector<std::string> words;
    for (const std::string& choice : option.choices) words.push_back(Escaped(choice, " ()':"));
    return "(" + JoinedWords(words) + ")";
  }
  switch (option.value) {
    case ValueKind::File:
      return "_files";
    case ValueKind::Directory:
      return "_files -/";
    default:
      return " ";
  }
}

// ":NAME:ACTION" after an option or argument that takes a value.
std::string ValueSpec(const OptionSpec& option, std::string_view name) {
  return ":" + Escaped(name, ":") + ":" + ValueAction(option);
}

bool IsNamed(const OptionSpec& option, std::string_view name) {
  const std::vector<std::string_view> names = NamesOf(option);
  return !name.empty() && std::find(names.begin(), names.end(), name) != names.end();
}

// The names at the same point that cannot follow the option: its own and
// those of the options it excludes or that exclude it.
std::vector<std::string_view> ExcludedBy(const OptionSpec& option, const CompletionContext& context) {
  std::vector<std::string_view> excluded = NamesOf(option);
  for (const OptionSpec* other : context.options) {
    if (IsNamed(*other, option.excludes) || IsNamed(option, other->excludes)) {
      for (std::string_view name : NamesOf(*other)) excluded.push_back(name);
    }
  }
  return excluded;
}

// One option's spec: what it leaves out, its spellings ("-o+" and
// "--output=" take the value in the same word or the next) and its help.
std::string OptionSpecText(const OptionSpec& option, const CompletionContext& context) {
  const std::string exclusion =
      option.role == OptionRole::Ordinary ? JoinedWords(ExcludedBy(option, context)) : "- *";
  std::vector<std::string> spellings;
  for (std::string_view name : ShortNamesOf(option)) {
    spellings.push_back(std::string(name) + (TakesValue(option) ? "+" : ""));
  }
  for (std::string_view name : LongNamesOf(option)) {
    spellings.push_back(std::string(name) + (TakesValue(option) ? "=" : ""));
  }
  std::string rest = "[" + Escaped(option.help, "[]") + "]";
  if (TakesValue(option)) rest += ValueSpec(option, option.valueName);
  if (spellings.size() == 1) return SingleQuoted("(" + exclusion + ")" + spellings.front() + rest);
  std::string names;
  for (const std::string& spelling : spellings) names += (names.empty() ? "" : ",") + spelling;
  return SingleQuoted("(" + exclusion + ")") + "{" + names + "}" + SingleQuoted(rest);
}

// The _arguments call of a point of the line; `states` are the specs that
// hand the words after the program's options to the states below.
std::string ArgumentsCall(const CompletionContext& context, std::string_view indent,
                          const std::vector<std::string>& states = {}) {
  std::string call = std::string(indent) + (states.empty() ? "_arguments -S" : "_arguments -C -S");
  for (const OptionSpec* option : context.options) {
    call += " \\\n" + std::string(indent) + "  " + OptionSpecText(*option, context);
  }
  for (size_t n = 0; n < context.arguments.size(); ++n) {
    const OptionSpec& argument = *context.arguments[n];
    call += " \\\n" + std::string(indent) + "  " +
            SingleQuoted(std::to_string(n + 1) + ValueSpec(argument, argument.names));
  }
  for (const std::string& spec : states) call += " \\\n" + std::string(indent) + "  " + spec;
  return call + " && ret=0\n";
}

constexpr std::string_view kStart =
    "_hued() {\n"
    "  local curcontext=$curcontext state state_descr line ret=1\n"
    "  typeset -A opt_args\n";

}  // namespace

std::string ZshCompletion(const std::vector<CompletionContext>& contexts) {
  std::string out = "#compdef hued\n" + ScriptHeader("zsh") + std::string(kStart);
  out += ArgumentsCall(contexts.front(), "  ", {"'1:command:->command'", "'*::argument:->argument'"});
  out +=
      "  case $state in\n"
      "    command)\n"
      "      local -a commands=(\n";
  for (const CompletionContext& context : contexts) {
    if (context.command.empty()) continue;
    out +=
        "        " + SingleQuoted(Escaped(context.command, ":") + ":" + Escaped(context.summary, "")) + "\n";
  }
  out +=
      "      )\n"
      "      _describe -t commands 'hued command' commands && ret=0\n"
      "      ;;\n"
      "    argument)\n"
      "      curcontext=${curcontext%:*:*}:hued-$words[1]:\n"
      "      case $words[1] in\n";
  for (const CompletionContext& context : contexts) {
    if (context.command.empty()) continue;
    out += "        (" + std::string(context.command) + ")\n" + ArgumentsCall(context, "          ") +
           "          ;;\n";
  }
  out +=
      "      esac\n"
      "      ;;\n"
      "  esac\n"
      "  return ret\n"
      "}\n"
      "\n"
      "# Autoloaded by compinit the file is the function; sourced, it registers it.\n"
      "if [[ $funcstack[1] == _hued ]]; then\n"
      "  _hued \"$@\"\n"
      "else\n"
      "  compdef _hued hued\n"
      "fi\n";
  return out;
}

}  // namespace hued
