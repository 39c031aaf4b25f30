// A bracketed paste of 1 MB into a field, from the bytes the terminal sends
// to the value field entry returns: the key parser reads the whole paste
// (4 KB at a time, as the device reads it) into one paste event, and field
// entry types its first line. Goal: well under a second. Measured for a
// paste of short lines (only the first is typed, the rest dropped) and for
// one line of 1 MB (typed up to the field's 255 characters).

#include <benchmark/benchmark.h>

#include <string>

#include "console/field_entry.hpp"
#include "kit/scripted_terminal.hpp"
#include "terminal/key_parser.hpp"

namespace hued {
namespace {

constexpr size_t kPasteBytes = 1 << 20;
constexpr size_t kReadSize = 4096;

std::string PasteBytes(bool lineBreaks) {
  std::string text;
  text.reserve(kPasteBytes);
  while (text.size() < kPasteBytes) {
    text += "pasted words and more words line after line of them";
    text += lineBreaks ? '\r' : ' ';
  }
  text.resize(kPasteBytes);
  return "\x1b[200~" + text + "\x1b[201~";
}

void PasteIntoField(benchmark::State& state, bool lineBreaks) {
  const std::string bytes = PasteBytes(lineBreaks);
  size_t typed = 0;
  for (auto _ : state) {
    KeyParser parser;
    test::ScriptedTerminal term;
    Console con = test::MakeConsole(term);
    for (size_t at = 0; at < bytes.size(); at += kReadSize) {
      FeedInput(parser, std::string_view(bytes).substr(at, kReadSize), 0);
      while (auto event = NextInput(parser, 0)) term.input.push_back(std::move(*event));
    }
    test::TypeKeys(term, "\r");
    typed = ReadField(con, "Handle> ").size();
    benchmark::DoNotOptimize(typed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["typed"] = static_cast<double>(typed);
}

void BM_PasteOneMegabyteOfLinesIntoAField(benchmark::State& state) {
  PasteIntoField(state, true);
}
void BM_PasteOneMegabyteLineIntoAField(benchmark::State& state) {
  PasteIntoField(state, false);
}
BENCHMARK(BM_PasteOneMegabyteOfLinesIntoAField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteOneMegabyteLineIntoAField)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hued
