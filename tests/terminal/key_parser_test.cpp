// The key parser fed raw bytes at given times: what each key press of a
// terminal becomes. Events are written as texts: a key as its key text,
// "<refused>", "<paste:first line>" with "|cut" when a line break dropped
// the rest and "|refused" when characters of the first line had no byte.

#include "terminal/key_parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/pc_keys.hpp"

namespace hued {
namespace {

// Expected text of a key that has no character of its own, built from its PC code: Scan(72) is the
// Up arrow, whether it came as ESC [ A or as ESC O A.
std::string Scan(unsigned char code) {
  return key::Extended(code);
}

// Stands for input that was read whole but has no PC key, such as ESC [ 9 9 ~ or Alt with Ctrl A.
// It differs from a refusal, which is for characters and bytes that cannot become a key.
const std::string kUnknownKey = Scan(key::kUnknown);
const std::string kRefused = "<refused>";

// Flattens an event into one string, so that whole event lists compare with EXPECT_EQ and a
// failure prints both lists. Each field a test cares about has to show up here, or a wrong value
// would pass unnoticed.
std::string Describe(const InputEvent& event) {
  switch (event.kind) {
    case InputKind::Key:
      return KeyText(event.key);
    case InputKind::Refused:
      return kRefused;
    case InputKind::Paste:
      // The flags are independent and keep this order in the text: a paste of "ab" with a dropped
      // second line gives "<paste:ab|cut>".
      return "<paste:" + event.text + (event.cut ? "|cut" : "") + (event.refusedSome ? "|refused" : "") + ">";
    case InputKind::None:
      break;
  }
  // No case expects this text, so an event of kind None handed out by the parser fails the
  // comparison.
  return "<none>";
}

// Bytes that arrive in one read. Splitting a sequence over several feeds tests that the parser
// keeps its unfinished part between reads.
struct Feed {
  // Time on the test's own clock, counted from 0 and not from the previous feed; feeds are listed
  // in rising order because Parse takes the last one as the latest.
  int64_t atMs;
  std::string bytes;
};

struct ParseCase {
  // Also becomes the test's name through CaseName, so names within one suite must still differ
  // once spaces and punctuation are gone.
  std::string name;
  std::vector<Feed> feeds;
  std::vector<std::string> events;  // everything decided, the escape delay long past the last feed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Without it, failure messages would show the parameter as a dump of its raw object
// bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << c.name;
}

// Plays the feeds through the parser and collects every event as text. The parser belongs to the
// caller and keeps its state, which lets a test discard input or set options first and then go on
// with the same parser.
std::vector<std::string> Parse(KeyParser& parser, const std::vector<Feed>& feeds) {
  std::vector<std::string> events;
  for (const Feed& feed : feeds) {
    // Each feed is drained at its own time, before the next arrives. An Esc at 0 ms therefore
    // yields nothing yet: x at 20 ms turns it into Alt X, while x at 200 ms finds the delay over
    // and leaves two keys.
    FeedInput(parser, feed.bytes, feed.atMs);
    while (auto event = NextInput(parser, feed.atMs)) events.push_back(Describe(*event));
  }
  // A last drain 10 seconds on settles what was only waiting for time, such as a lone Esc or a
  // sequence left unfinished. Without feeds the time is plain 0, as the addition belongs to the
  // other branch.
  const int64_t later = feeds.empty() ? 0 : feeds.back().atMs + 10'000;
  while (auto event = NextInput(parser, later)) events.push_back(Describe(*event));
  return events;
}

// Shorthand for a case with a single read at time 0. A literal passed as bytes ends at its first
// NUL, hence std::string(1, '\0') for Ctrl Space. A hex escape swallows all hex digits after it,
// so ESC followed by a, 0 or 1 has to be written as two adjacent literals.
ParseCase At0(std::string name, std::string bytes, std::vector<std::string> events) {
  return {std::move(name), {{0, std::move(bytes)}}, std::move(events)};
}

// GoogleTest accepts only letters, digits and underscores in these names and insists that they be
// unique. Separators are dropped and the next word capitalised: "past U+10FFFF" becomes
// "PastU10FFFF". Names that differ only in punctuation or in a word's first letter's case collide,
// as "alt x" and "alt X" would.
std::string CaseName(const ::testing::TestParamInfo<ParseCase>& info) {
  std::string name;
  bool upper = true;
  for (const char ch : info.param.name) {
    // Plain ASCII ranges do not depend on the locale, and they also cope with a negative char,
    // which std::isalnum must not be given.
    const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (!alnum) {
      upper = true;
      continue;
    }
    // A digit or capital is copied unchanged but still uses up the pending capital, so "0xFF
    // before q" gives "0xFFBeforeQ" with its x left small.
    name += upper && ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    upper = false;
  }
  return name;
}

class KeyParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(KeyParsing, BytesBecomeTheirEvents) {
  // A fresh parser for each case, with the default escape delay. The Alt cases need that default
  // to be above 20 ms and at most 200 ms.
  KeyParser parser;
  EXPECT_EQ(Parse(parser, GetParam().feeds), GetParam().events);
}

// Ordinary keys and typed characters.
INSTANTIATE_TEST_SUITE_P(Characters, KeyParsing,
                         ::testing::Values(At0("letter", "v", {"v"}), At0("enter", "\r", {"\r"}),
                                           At0("tab", "\t", {"\t"}), At0("backspace as DEL", "\x7f", {"\b"}),
                                           At0("backspace as ctrl h", "\b", {"\b"}),
                                           At0("ctrl c", "\x03", {"\x03"}), At0("ctrl z", "\x1a", {"\x1a"}),
                                           At0("ctrl space", std::string(1, '\0'), {Scan(3)}),
                                           At0("e acute", "\xc3\xa9", {"\x82"}),
                                           At0("light shade", "\xe2\x96\x91", {"\xB0"}),
                                           At0("pi", "\xcf\x80", {"\xE3"}),
                                           At0("euro sign has no byte", "\xe2\x82\xac", {kRefused}),
                                           At0("C1 control", "\xc2\x9b", {kRefused}),
                                           At0("left arrow glyph is ESC's byte", "\xe2\x86\x90", {kRefused}),
                                           At0("several keys at once", "ab\r", {"a", "b", "\r"})),
                         CaseName);

// Bytes that are not UTF-8: each is refused and the next byte read afresh.
INSTANTIATE_TEST_SUITE_P(
    InvalidBytes, KeyParsing,
    ::testing::Values(At0("latin-1 e acute between letters", "x\xe9y", {"x", kRefused, "y"}),
                      At0("0xFF before q", "\xffq", {kRefused, "q"}),
                      At0("lone continuation byte", "\x80z", {kRefused, "z"}),
                      At0("lead then ASCII", "\xc3(", {kRefused, "("}),
                      At0("three-byte lead cut short", "\xe2\x82q", {kRefused, "q"}),
                      At0("overlong slash", "\xc0\xaf", {kRefused, kRefused}),
                      At0("surrogate", "\xed\xa0\x80", {kRefused, kRefused, kRefused}),
                      At0("past U+10FFFF", "\xf4\x90\x80\x80", {kRefused, kRefused, kRefused, kRefused}),
                      At0("lead then Esc key", "\xe9\x1b[A", {kRefused, Scan(72)}),
                      ParseCase{
                          "lead left alone, then a key later", {{0, "\xe9"}, {500, "y"}}, {kRefused, "y"}},
                      At0("lead at the end of input", "\xe9", {kRefused})),
    CaseName);

// Esc with another key within the escape delay is one Alt key.
INSTANTIATE_TEST_SUITE_P(
    AltKeys, KeyParsing,
    ::testing::Values(At0("lone Esc", "\x1b", {"\x1b"}), At0("alt x", "\x1bx", {Scan(45)}),
                      At0("alt Q", "\x1bQ", {Scan(16)}),
                      At0("alt a",
                          "\x1b"
                          "a",
                          {Scan(30)}),
                      At0("alt 1",
                          "\x1b"
                          "1",
                          {Scan(120)}),
                      At0("alt 0",
                          "\x1b"
                          "0",
                          {Scan(129)}),
                      At0("alt enter", "\x1b\r", {Scan(28)}), At0("alt backspace", "\x1b\x7f", {Scan(14)}),
                      At0("alt space", "\x1b ", {Scan(57)}), At0("alt minus", "\x1b-", {Scan(130)}),
                      At0("alt exclamation", "\x1b!", {Scan(120)}), At0("alt tab", "\x1b\t", {Scan(165)}),
                      At0("alt esc", "\x1b\x1b", {Scan(1)}), At0("alt ctrl a", "\x1b\x01", {kUnknownKey}),
                      At0("alt e acute", "\x1b\xc3\xa9", {kUnknownKey}),
                      At0("esc then an invalid byte", "\x1b\xff", {"\x1b", kRefused}),
                      At0("alt [ alone", "\x1b[", {Scan(26)}), At0("alt O alone", "\x1bO", {Scan(24)}),
                      ParseCase{"Esc, then x after the delay", {{0, "\x1b"}, {200, "x"}}, {"\x1b", "x"}},
                      ParseCase{"Esc and x split but within the delay", {{0, "\x1b"}, {20, "x"}}, {Scan(45)}},
                      At0("alt up as ESC before the sequence", "\x1b\x1b[A", {Scan(152)}),
                      At0("alt before ctrl up has no PC code", "\x1b\x1b[1;5A", {kUnknownKey})),
    CaseName);

// Cursor, editing and function keys in both cursor modes, with modifiers.
INSTANTIATE_TEST_SUITE_P(
    ControlSequences, KeyParsing,
    ::testing::Values(
        At0("up normal mode", "\x1b[A", {Scan(72)}), At0("up application mode", "\x1bOA", {Scan(72)}),
        At0("down", "\x1b[B", {Scan(80)}), At0("right", "\x1bOC", {Scan(77)}),
        At0("left", "\x1b[D", {Scan(75)}), At0("home", "\x1b[H", {Scan(71)}),
        At0("home ss3", "\x1bOH", {Scan(71)}), At0("end", "\x1b[F", {Scan(79)}),
        At0("end ss3", "\x1bOF", {Scan(79)}), At0("home vt220", "\x1b[1~", {Scan(71)}),
        At0("end vt220", "\x1b[4~", {Scan(79)}), At0("home rxvt", "\x1b[7~", {Scan(71)}),
        At0("end rxvt", "\x1b[8~", {Scan(79)}), At0("insert", "\x1b[2~", {Scan(82)}),
        At0("delete", "\x1b[3~", {Scan(83)}), At0("page up", "\x1b[5~", {Scan(73)}),
        At0("page down", "\x1b[6~", {Scan(81)}), At0("F1", "\x1bOP", {Scan(59)}),
        At0("F4", "\x1bOS", {Scan(62)}), At0("F1 vt220", "\x1b[11~", {Scan(59)}),
        At0("F1 linux", "\x1b[[A", {Scan(59)}), At0("F5 linux", "\x1b[[E", {Scan(63)}),
        At0("F5", "\x1b[15~", {Scan(63)}), At0("F10", "\x1b[21~", {Scan(68)}),
        At0("F11", "\x1b[23~", {Scan(133)}), At0("F12", "\x1b[24~", {Scan(134)}),
        At0("shift tab", "\x1b[Z", {Scan(15)}), At0("ctrl left", "\x1b[1;5D", {Scan(115)}),
        At0("ctrl right", "\x1b[1;5C", {Scan(116)}), At0("ctrl end", "\x1b[1;5F", {Scan(117)}),
        At0("ctrl end vt220", "\x1b[4;5~", {Scan(117)}), At0("ctrl left rxvt", "\x1bOd", {Scan(115)}),
        At0("ctrl right rxvt", "\x1bOc", {Scan(116)}), At0("ctrl end rxvt", "\x1b[8^", {Scan(117)}),
        At0("shift left rxvt", "\x1b[d", {Scan(75)}), At0("shift left", "\x1b[1;2D", {Scan(75)}),
        At0("shift left ss3", "\x1bO2D", {Scan(75)}), At0("shift F1", "\x1b[1;2P", {Scan(84)}),
        At0("shift F1 old form", "\x1bO2P", {Scan(84)}), At0("shift F2", "\x1b[1;2Q", {Scan(85)}),
        At0("shift F5", "\x1b[15;2~", {Scan(88)}), At0("ctrl F1", "\x1b[1;5P", {Scan(94)}),
        At0("alt F1", "\x1b[1;3P", {Scan(104)}), At0("shift F12", "\x1b[24;2~", {Scan(136)}),
        At0("ctrl home", "\x1b[1;5H", {Scan(119)}), At0("ctrl up", "\x1b[1;5A", {Scan(141)}),
        At0("ctrl down", "\x1b[1;5B", {Scan(145)}), At0("alt left", "\x1b[1;3D", {Scan(155)}),
        At0("meta left", "\x1b[1;9D", {Scan(155)}), At0("ctrl page up", "\x1b[5;5~", {Scan(132)}),
        At0("ctrl page down", "\x1b[6;5~", {Scan(118)}), At0("ctrl delete", "\x1b[3;5~", {Scan(147)}),
        At0("ctrl insert", "\x1b[2;5~", {Scan(146)}), At0("alt delete", "\x1b[3;3~", {Scan(163)}),
        At0("keypad enter", "\x1bOM", {"\r"}), At0("keypad 7", "\x1bOw", {"7"}),
        At0("keypad minus", "\x1bOm", {"-"})),
    CaseName);

// Sequences without an entry are one unknown key each, read whole.
INSTANTIATE_TEST_SUITE_P(
    UnknownSequences, KeyParsing,
    ::testing::Values(
        At0("ctrl alt up", "\x1b[1;7A", {kUnknownKey}), At0("F13 number", "\x1b[25~", {kUnknownKey}),
        At0("no such number", "\x1b[99~", {kUnknownKey}), At0("device reply", "\x1b[?1;2c", {kUnknownKey}),
        At0("keypad 5", "\x1b[E", {kUnknownKey}),
        At0("a key of the kitty protocol", "\x1b[97;5u", {kUnknownKey}),
        At0("shift left twice", "\x1b[1;2D\x1b[1;2D", {Scan(75), Scan(75)}),
        At0("a key after a sequence", "\x1b[1;2Dy", {Scan(75), "y"}),
        At0("unknown then a key", "\x1b[1;7Aq", {kUnknownKey, "q"}),
        At0("a sequence broken by a control character", "\x1b[1;\x03", {kUnknownKey, "\x03"}),
        At0("a sequence broken by Esc", "\x1b[1\x1b[B", {kUnknownKey, Scan(80)}),
        At0("an endless parameter list", "\x1b[" + std::string(100, '1') + "~x", {kUnknownKey, "x"}),
        At0("a sequence left unfinished", "\x1b[1;5", {kUnknownKey}),
        ParseCase{"a sequence split across reads", {{0, "\x1b[1;"}, {5, "5D"}}, {Scan(115)}}),
    CaseName);

// Bracketed paste: one event with the first line.
INSTANTIATE_TEST_SUITE_P(
    Pastes, KeyParsing,
    ::testing::Values(
        At0("one line", "\x1b[200~hello\x1b[201~", {"<paste:hello>"}),
        At0("line breaks", "\x1b[200~first\rv\rq\r\x1b[201~", {"<paste:first|cut>"}),
        At0("newline", "\x1b[200~ab\ncd\x1b[201~", {"<paste:ab|cut>"}),
        At0("characters without a byte", "\x1b[200~\xc3\xa9\xe2\x82\xac!\x1b[201~",
            {"<paste:\x82!|refused>"}),
        At0("an invalid byte", "\x1b[200~a\xffz\x1b[201~", {"<paste:az|refused>"}),
        At0("refusals after the line break do not count", "\x1b[200~a\r\xff\x1b[201~", {"<paste:a|cut>"}),
        At0("Esc and a near end mark are text", "\x1b[200~a\x1b[20x\x1b[201~", {"<paste:a\x1b[20x>"}),
        At0("keys after the paste", "\x1b[200~ab\x1b[201~q", {"<paste:ab>", "q"}),
        At0("empty paste", "\x1b[200~\x1b[201~", {"<paste:>"}),
        // Esc pressed just before the paste is the lone Esc, not Alt with it.
        At0("Esc just before a paste", "\x1b\x1b[200~w\rq\x1b[201~", {"\x1b", "<paste:w|cut>"}),
        ParseCase{"Esc within the escape delay of a paste",
                  {{0, "\x1b"}, {20, "\x1b[200~v\rq\x1b[201~x"}},
                  {"\x1b", "<paste:v|cut>", "x"}},
        ParseCase{"split anywhere, even in the end mark",
                  {{0, "\x1b[20"}, {1, "0~ab"}, {2, "c\x1b[2"}, {3, "01~"}},
                  {"<paste:abc>"}},
        ParseCase{"a paste waits for its end however long",
                  {{0, "\x1b[200~ab"}, {60'000, "c\x1b[201~"}},
                  {"<paste:abc>"}}),
    CaseName);

TEST(KeyParserTiming, ALoneEscIsDecidedOnceTheEscapeDelayHasPassed) {
  KeyParser parser;
  // Set here so that the times below do not hang on the default: Esc comes at 1000 and is due at
  // 1050.
  parser.escDelayMs = 50;
  FeedInput(parser, "\x1b", 1000);
  EXPECT_FALSE(NextInput(parser, 1010));
  // Ten of the 50 ms have gone, which leaves 40. The NextInput call before it must not have
  // restarted the wait.
  EXPECT_EQ(MsUntilDecided(parser, 1010), 40);
  EXPECT_FALSE(NextInput(parser, 1049));
  // The limit is inclusive: at 1049 the Esc is still open, at 1050 exactly 50 ms have passed and
  // it is handed out.
  const std::optional<InputEvent> esc = NextInput(parser, 1050);
  // ASSERT ends the test here if there is no event, since the next line dereferences the optional.
  ASSERT_TRUE(esc);
  EXPECT_EQ(Describe(*esc), "\x1b");
  // With the Esc taken nothing is pending, and -1 says that no passing of time will decide
  // anything.
  EXPECT_EQ(MsUntilDecided(parser, 1050), -1);
}

TEST(KeyParserTiming, NothingWaitsOnTimeDuringAPaste) {
  KeyParser parser;
  FeedInput(parser, "\x1b[200~abc", 0);
  // Asked before any NextInput call, so the answer has to take account of a paste start that was
  // only just fed.
  EXPECT_EQ(MsUntilDecided(parser, 0), -1);
  // Even 100 seconds later the three characters are neither handed out as keys nor closed off as a
  // paste; only the end mark can do that.
  EXPECT_FALSE(NextInput(parser, 100'000));
}

TEST(KeyParserTerminalKeys, TheTerminalsOwnSequencesWinOverTheStandardForms) {
  KeyParser parser;
  // Entries are written without their leading ESC. "OP" is normally F1, Scan(59), and is given to
  // F2 here to force a conflict.
  parser.terminalKeys = {{"[5z", NamedKey(KeyName::PgUp)}, {"OP", NamedKey(KeyName::F2)}};
  // PgUp and the first F2 come from the terminal's own table. ESC O Q has no entry there and still
  // gives F2, so the table adds to the standard forms and does not replace them.
  EXPECT_EQ(Parse(parser, {{0, "\x1b[5z\x1bOP\x1bOQ"}}),
            (std::vector<std::string>{Scan(73), Scan(60), Scan(60)}));
}

TEST(KeyParserDiscard, DropsWhatWasTypedAheadAndTheRestOfAPasteUnderWay) {
  KeyParser parser;
  FeedInput(parser, "abc\x1b[200~pasted", 0);
  // The three keys and the pasted text go, but the parser must remember that the paste is still
  // open. Otherwise its remainder would arrive as typed keys, with the line break acting as Enter.
  DiscardInput(parser);
  // Everything up to the end mark is swallowed without a paste event, and q is the first key
  // again.
  EXPECT_EQ(Parse(parser, {{1, "more\rtext\x1b[201~q"}}), std::vector<std::string>{"q"});
  FeedInput(parser, "\x1b[1;", 2);
  DiscardInput(parser);
  // An unfinished control sequence is forgotten outright, unlike a paste. Its tail is read as
  // three typed keys, where without the discard "5D" would have completed Ctrl Left.
  EXPECT_EQ(Parse(parser, {{3, "5Dx"}}), (std::vector<std::string>{"5", "D", "x"}));
}

}  // namespace
}  // namespace hued
