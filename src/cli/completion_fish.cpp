// The fish script: a "complete" line per option, command and argument, each
// under a condition saying at which point of the line it applies. The
// condition finds the command itself, knowing which options take a value,
// so that the value of -C or -o is never taken for a command or an argument.

#include <string>

#include "cli/shell_completion.hpp"

namespace hued {

namespace {

// Single-quoted for fish, where a backslash escapes in quotes too.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    // Both characters need the backslash: a bare quote would end the string, and a bare backslash
    // could escape the character after it. So it's becomes 'it\'s'.
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

std::string Condition(const CompletionContext& context, std::string_view argument = "") {
  // The program's own context needs a written '' as its argument; without it a number that follows
  // would be taken for the command. The whole condition is then quoted once more, because -n takes
  // it as a single word: argument 1 of import gives '__hued_at import 1'. Without a number the
  // condition holds however many arguments came before, which is what options need.
  std::string condition = "__hued_at " + (context.command.empty() ? "''" : std::string(context.command));
  if (!argument.empty()) condition += " " + std::string(argument);
  return Quoted(condition);
}

// What fish completes for a value: -x takes one and offers no file names
// unless its words do, -r -F takes a file name.
std::string ValueFlags(const OptionSpec& option) {
  // As in the bash script, choices go before the kind, because the options that have them are of
  // kind Text.
  if (!option.choices.empty()) {
    return " -x -a " + Quoted(JoinedWords(option.choices));
  }
  switch (option.value) {
    case ValueKind::File:
      return " -r -F";
    case ValueKind::Directory:
      // The single quotes keep fish from running the substitution when the script is loaded; it
      // runs at each completion and so lists the directories of that moment.
      return " -x -a '(__fish_complete_directories)'";
    default:
      return " -x";
  }
}

// All names of an option go on one line, so that fish knows them as spellings of the same option.
std::string OptionLine(const OptionSpec& option, const CompletionContext& context) {
  std::string line = "complete -c hued -n " + Condition(context);
  // Fish wants the names without their dashes: "-o" becomes -s o and "--output" becomes -l output.
  for (std::string_view name : ShortNamesOf(option)) line += " -s " + std::string(name.substr(1));
  for (std::string_view name : LongNamesOf(option)) line += " -l " + std::string(name.substr(2));
  // A flag gets neither -x nor -r, so fish does not expect a value after it.
  if (TakesValue(option)) line += ValueFlags(option);
  return line + " -d " + Quoted(option.help) + "\n";
}

std::string ArgumentLine(const OptionSpec& argument, size_t number, const CompletionContext& context) {
  std::string line = "complete -c hued -n " + Condition(context, std::to_string(number));
  if (!argument.choices.empty()) {
    line += " -a " + Quoted(JoinedWords(argument.choices));
  } else if (argument.value == ValueKind::File) {
    // Needed because the script turns file names off for the whole command with "complete -c hued
    // -f"; -F brings them back where this condition holds.
    line += " -F";
  } else if (argument.value == ValueKind::Directory) {
    line += " -a '(__fish_complete_directories)'";
  } else {
    // A free text has nothing to offer, so no line is written for it.
    return "";
  }
  return line + "\n";
}

std::string TakesValueFunction(const std::vector<CompletionContext>& contexts) {
  std::string cases;
  for (const CompletionContext& context : contexts) {
    for (const OptionSpec* option : context.options) {
      if (!TakesValue(*option)) continue;
      for (std::string_view name : NamesOf(*option)) {
        // The command is part of each pattern, as an option is looked up under the command found
        // so far: -C before a command is ":-C", -o after export is "export:-o". One case line
        // holds them all, since the answer is the same for each.
        cases += " " + Quoted(std::string(context.command) + ":" + std::string(name));
      }
    }
  }
  return "# Whether option $argv[2] after command $argv[1] ('' for none) takes a value.\n"
         "function __hued_takes_value\n"
         "    switch \"$argv[1]:$argv[2]\"\n"
         "        case" +
         cases +
         "\n"
         "            return 0\n"
         "    end\n"
         "    return 1\n"
         "end\n";
}

// The words are those before the cursor, without the one being completed, and the first, the
// program's name, is dropped. The test for a pending value must stay first, so that a value
// starting with "-" is not read as an option. In "hued -C /tmp import --format csv " the words
// /tmp and csv are skipped as values, import is the command and no argument is counted, so
// argument 1 matches. With "--format=csv" the value is in the word itself and the next word is not
// skipped.
constexpr std::string_view kAt =
    "# Whether the word being completed comes after command $argv[1] ('' for\n"
    "# none) and, given $argv[2], is that argument of it (from 1). After \"--\"\n"
    "# every word is an argument.\n"
    "function __hued_at\n"
    "    set -l words (commandline -opc)\n"
    "    set -e words[1]\n"
    "    set -l command ''\n"
    "    set -l arguments 0\n"
    "    set -l value 0\n"
    "    set -l rest 0\n"
    "    for word in $words\n"
    "        if test $value = 1\n"
    "            set value 0\n"
    "        else if test $rest = 0 -a \"$word\" = --\n"
    "            set rest 1\n"
    "        else if test $rest = 0; and string match -q -- '-?*' $word\n"
    "            if not string match -q -- '*=*' $word; and __hued_takes_value \"$command\" $word\n"
    "                set value 1\n"
    "            end\n"
    "        else if test -z \"$command\" -a $rest = 0\n"
    "            set command $word\n"
    "        else\n"
    "            set arguments (math $arguments + 1)\n"
    "        end\n"
    "    end\n"
    "    test \"$command\" = \"$argv[1]\"; or return 1\n"
    "    set -q argv[2]; or return 0\n"
    "    test (math $arguments + 1) = $argv[2]\n"
    "end\n"
    "\n";

}  // namespace

std::string FishCompletion(const std::vector<CompletionContext>& contexts) {
  std::string out = ScriptHeader("fish") + TakesValueFunction(contexts) + "\n" + std::string(kAt) +
                    "# No file names but where an option or argument takes one.\n"
                    "complete -c hued -f\n";
  for (const CompletionContext& context : contexts) {
    out +=
        "\n# " +
        (context.command.empty() ? std::string("Before a command") : "hued " + std::string(context.command)) +
        "\n";
    for (const OptionSpec* option : context.options) out += OptionLine(*option, context);
    // The names are offered under the program's own condition, so only while no command has been
    // found. Its own context is skipped in the inner loop, as it has no name.
    if (context.command.empty()) {
      for (const CompletionContext& command : contexts) {
        if (command.command.empty()) continue;
        out += "complete -c hued -n " + Condition(context) + " -a " + std::string(command.command) + " -d " +
               Quoted(command.summary) + "\n";
      }
    }
    for (size_t n = 0; n < context.arguments.size(); ++n) {
      // The condition counts from 1, the index from 0. An argument of free text adds nothing here
      // but still takes up its number.
      out += ArgumentLine(*context.arguments[n], n + 1, context);
    }
  }
  return out;
}

}  // namespace hued
