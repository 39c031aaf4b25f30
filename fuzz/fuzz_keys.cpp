// Fuzz target for the key parser: arbitrary bytes are fed as terminal input,
// once all at once and once cut into reads at times taken from the input.
//
// Input layout:
//   byte 0      the length of each read in the cut-up run (1-256)
//   byte 1      milliseconds between reads (0-255): at 50 and more a lone
//               Esc or an unfinished sequence is decided between reads
//   then        the bytes the terminal sends
//
// Every run checks that each key is the one value of its key text, which is
// one character or a zero byte and a scan code, that a paste's first line holds no line break, that nothing
// is left undecided long after the last byte (except an unended paste), and
// that reads cut anywhere within the escape delay give exactly the events
// of one read of everything.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kit/scripted_terminal.hpp"
#include "terminal/key_parser.hpp"

namespace {

using hued::InputEvent;
using hued::InputKind;
using hued::KeyParser;

constexpr int64_t kLongAfter = 1'000'000;

void Check(bool holds) {
  if (!holds) std::abort();
}

std::string Describe(const InputEvent& event) {
  std::string text(1, static_cast<char>('0' + static_cast<int>(event.kind)));
  text += event.cut ? 'c' : '-';
  text += event.refusedSome ? 'r' : '-';
  return text + (event.kind == InputKind::Key ? hued::KeyText(event.key) : event.text);
}

void CheckEvent(const InputEvent& event) {
  switch (event.kind) {
    case InputKind::Key: {
      const std::string text = hued::KeyText(event.key);
      Check(text.size() == 1 || (text.size() == 2 && text[0] == '\0'));
      Check(hued::test::KeyOfText(text) == event.key);
      Check(event.text.empty());
      break;
    }
    case InputKind::Paste:
      Check(event.text.find_first_of("\r\n") == std::string::npos);
      break;
    case InputKind::Refused:
      Check(event.text.empty());
      break;
    case InputKind::None:
      Check(false);
  }
}

std::vector<std::string> Run(std::string_view bytes, size_t readSize, int64_t gapMs) {
  KeyParser parser;
  std::vector<std::string> events;
  int64_t now = 0;
  for (size_t at = 0; at < bytes.size(); at += readSize) {
    FeedInput(parser, bytes.substr(at, readSize), now);
    while (auto event = NextInput(parser, now)) {
      CheckEvent(*event);
      events.push_back(Describe(*event));
    }
    now += gapMs;
  }
  now += kLongAfter;
  while (auto event = NextInput(parser, now)) {
    CheckEvent(*event);
    events.push_back(Describe(*event));
  }
  Check(MsUntilDecided(parser, now) == -1);
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t readSize = 1 + data[0];
  const int64_t gapMs = data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::vector<std::string> whole = Run(bytes, bytes.size() + 1, 0);
  const std::vector<std::string> cut = Run(bytes, readSize, gapMs);
  if (gapMs < KeyParser{}.escDelayMs) Check(cut == whole);
  return 0;
}
