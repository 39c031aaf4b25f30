// The bash script. It needs nothing of the bash-completion package: it
// finds the command and the word's place itself, from the same knowledge of
// which options take a value that the parser has, so that the value of -C
// or -o is never taken for a command or an argument. Bash breaks a word at
// "=", so "--color=al" arrives as three words and is joined again first.

#include <string>

#include "cli/shell_completion.hpp"

namespace hued {

namespace {

// What the completion offers for a value: dir, file, text or the words.
std::string ValueReply(const OptionSpec& option) {
  // The choices come before the kind, since --color and --format are of kind Text and would
  // otherwise offer nothing. The result is a piece of shell code, assignments that become the body
  // of a case arm.
  if (!option.choices.empty()) {
    return "_hued_kind=words _hued_words=" + SingleQuoted(JoinedWords(option.choices));
  }
  switch (option.value) {
    case ValueKind::File:
      return "_hued_kind=file";
    case ValueKind::Directory:
      return "_hued_kind=dir";
    default:
      // The kind "text" has no arm in _hued_reply, so a free text such as that of --handle gets no
      // candidates.
      return "_hued_kind=text";
  }
}

// Writes one case arm per context, with every spelling of its options as a single word list. The
// program's own context has an empty command and so becomes the '' pattern. The function only
// fills _hued_words; the main function filters the list by what has been typed.
std::string OptionsFunction(const std::vector<CompletionContext>& contexts) {
  std::string out =
      "# The options taken before a command ('') or after command $1.\n"
      "_hued_options() {\n"
      "  case $1 in\n";
  for (const CompletionContext& context : contexts) {
    std::vector<std::string_view> names;
    for (const OptionSpec* option : context.options) {
      for (std::string_view name : NamesOf(*option)) names.push_back(name);
    }
    out += "    " + SingleQuoted(context.command) + ") _hued_words=" + SingleQuoted(JoinedWords(names)) +
           " ;;\n";
  }
  return out + "  esac\n}\n";
}

// The script uses the function in two ways. While walking the line, its status alone tells whether
// the next word is a value; for the word being completed, the kind and words it sets are what
// _hued_reply reads. Kinds set during the walk do no harm, because the final lookup sets them
// again before the reply.
std::string ValueFunction(const std::vector<CompletionContext>& contexts) {
  std::string out =
      "# What the value of option $2 after command $1 ('' for none) is, in\n"
      "# _hued_kind and _hued_words; fails for a flag.\n"
      "_hued_value() {\n"
      "  case $1:$2 in\n";
  for (const CompletionContext& context : contexts) {
    for (const OptionSpec* option : context.options) {
      // A flag gets no arm and so falls to the last one, which returns 1; the word after it then
      // counts as a command or an argument.
      if (!TakesValue(*option)) continue;
      std::string patterns;
      for (std::string_view name : NamesOf(*option)) {
        // All spellings share one arm: -o and --output of export become the patterns export:-o and
        // export:--output, joined by " | ".
        patterns += (patterns.empty() ? "" : " | ") +
                    SingleQuoted(std::string(context.command) + ":" + std::string(name));
      }
      out += "    " + patterns + ") " + ValueReply(*option) + " ;;\n";
    }
  }
  return out + "    *) return 1 ;;\n  esac\n}\n";
}

std::string ArgumentFunction(const std::vector<CompletionContext>& contexts) {
  std::string out =
      "# What argument $2 (from 1) of command $1 is, as for _hued_value.\n"
      "_hued_argument() {\n"
      "  case $1:$2 in\n";
  for (const CompletionContext& context : contexts) {
    for (size_t n = 0; n < context.arguments.size(); ++n) {
      // The index runs from 0 but the script counts arguments from 1, so the FILE of import is
      // import:1. A second argument there matches no arm and gets no candidates.
      out += "    " + SingleQuoted(std::string(context.command) + ":" + std::to_string(n + 1)) + ") " +
             ValueReply(*context.arguments[n]) + " ;;\n";
    }
  }
  return out + "    *) return 1 ;;\n  esac\n}\n";
}

// Gives the command names as one quoted word, the list that compgen -W splits again. The program's
// own context is left out because it has no name to offer.
std::string CommandWords(const std::vector<CompletionContext>& contexts) {
  std::vector<std::string_view> names;
  for (const CompletionContext& context : contexts) {
    if (!context.command.empty()) names.push_back(context.command);
  }
  return SingleQuoted(JoinedWords(names));
}

// The prefix in $2 is needed when bash hands over "--color=al" as a single word: it replaces the
// whole word, so "always" must come back as "--color=always". The closing return 0 keeps an empty
// prefix, where the test before it fails, from looking like a failed completion.
constexpr std::string_view kReply =
    "# The candidates of kind _hued_kind that start with $1, each after $2.\n"
    "_hued_reply() {\n"
    "  case $_hued_kind in\n"
    "    dir)\n"
    "      compopt -o filenames 2>/dev/null\n"
    "      mapfile -t COMPREPLY < <(compgen -d -- \"$1\") ;;\n"
    "    file)\n"
    "      compopt -o filenames 2>/dev/null\n"
    "      mapfile -t COMPREPLY < <(compgen -f -- \"$1\") ;;\n"
    "    words) mapfile -t COMPREPLY < <(compgen -W \"$_hued_words\" -- \"$1\") ;;\n"
    "  esac\n"
    "  [[ -n $2 ]] && COMPREPLY=(\"${COMPREPLY[@]/#/$2}\")\n"
    "  return 0\n"
    "}\n"
    "\n";

// Before the main function's body: the commands.
constexpr std::string_view kMainStart =
    "_hued() {\n"
    "  local _hued_kind= _hued_words= word i cword=0\n"
    "  local -a words=()\n"
    "  COMPREPLY=()\n"
    "  for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do\n"
    "    word=${COMP_WORDS[i]}\n"
    "    if ((${#words[@]} > 1)) && [[ $word == = && ${words[-1]} == --* && ${words[-1]} != *=* ||\n"
    "      ${COMP_WORDS[i - 1]} == = && ${words[-1]} == --*= ]]; then\n"
    "      words[-1]+=$word\n"
    "    else\n"
    "      words+=(\"$word\")\n"
    "    fi\n"
    "    ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))\n"
    "  done\n"
    "  # The command, how many arguments it has, and an option whose value the\n"
    "  # word is; after \"--\" every word is an argument.\n"
    "  local cur=${words[cword]} command= option= arguments=0 rest=\n"
    "  for ((i = 1; i < cword; i++)); do\n"
    "    word=${words[i]}\n"
    "    if [[ -n $option ]]; then\n"
    "      option=\n"
    "    elif [[ -z $rest && $word == -- ]]; then\n"
    "      rest=1\n"
    "    elif [[ -z $rest && $word == -?* ]]; then\n"
    "      [[ $word != *=* ]] && _hued_value \"$command\" \"$word\" && option=$word\n"
    "    elif [[ -z $command && -z $rest ]]; then\n"
    "      command=$word\n"
    "    else\n"
    "      arguments=$((arguments + 1))\n"
    "    fi\n"
    "  done\n"
    "  if [[ -n $option ]]; then\n"
    "    _hued_value \"$command\" \"$option\" && _hued_reply \"$cur\" ''\n"
    "  elif [[ -z $rest && $cur == --*=* ]]; then\n"
    "    # Without \"=\" among the word breaks the word is whole and keeps its option.\n"
    "    local prefix=\n"
    "    [[ ${COMP_WORDS[COMP_CWORD]} == ?*=* ]] && prefix=${cur%%=*}=\n"
    "    _hued_value \"$command\" \"${cur%%=*}\" && _hued_reply \"${cur#*=}\" \"$prefix\"\n"
    "  elif [[ -z $rest && $cur == -* ]]; then\n"
    "    _hued_options \"$command\"\n"
    "    mapfile -t COMPREPLY < <(compgen -W \"$_hued_words\" -- \"$cur\")\n"
    "  elif [[ -z $command && -z $rest ]]; then\n";

// Carries on the if chain that kMainStart leaves open. The word at the cursor is one more than the
// arguments counted before it, so "hued import " with none yet asks for import:1. After "--"
// without a command neither this branch nor the one for commands applies, and nothing is offered.
constexpr std::string_view kMainEnd =
    "  elif [[ -n $command ]]; then\n"
    "    _hued_argument \"$command\" $((arguments + 1)) && _hued_reply \"$cur\" ''\n"
    "  fi\n"
    "  return 0\n"
    "}\n"
    "\n"
    "complete -F _hued hued\n";

}  // namespace

std::string BashCompletion(const std::vector<CompletionContext>& contexts) {
  // The line with the command names is the body of the last elif in kMainStart, so it has to stand
  // between the two constants; bash takes no empty branch. kReply ends with its own blank line and
  // needs none added here.
  return ScriptHeader("bash") + OptionsFunction(contexts) + "\n" + ValueFunction(contexts) + "\n" +
         ArgumentFunction(contexts) + "\n" + std::string(kReply) + std::string(kMainStart) +
         "    mapfile -t COMPREPLY < <(compgen -W " + CommandWords(contexts) + " -- \"$cur\")\n" +
         std::string(kMainEnd);
}

}  // namespace hued
