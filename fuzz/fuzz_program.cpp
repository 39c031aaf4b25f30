// Fuzz target for the whole program in-process: the input is a key stream
// played to RunHued on the scripted device, with every file operation real
// on the listing files of a scratch directory.
//
// Byte 0 chooses the listing the run starts from (see MakeStartListings). Every
// further byte is one key:
//   0x00        a wait that times out (the clock moves on)
//   0x01-0x7F   the key of that byte as a terminal sends it: letters,
//               digits, "|", blanks, commas and quotes for fields, Enter
//               (13), Esc (27), Backspace (8 and 127), Tab (9), Ctrl+C (3)
//               and the other control characters
//   0x80-0x9F   a key without a character from kExtendedKeys
//   0xA0-0xEF   that code page 437 character
//   0xF0        a key without a character whose scan code is the next byte
//               (the unknown key for a scan code no key has)
//   0xF1-0xFF   that code page 437 character
//
// Besides the sanitizers, every run checks that the program ended through
// Quit (0), the fatal report or a break (1), or the script running out, and
// that a listing the program left behind is one it could have written: a
// count of at least 1 whose records all have their data in HUE.DAT, and no
// journal.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "kit/pc_keys.hpp"
#include "listing/journal.hpp"
#include "listing/records.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// The fuzzing process's scratch directory: libFuzzer calls the target again
// and again in one process, so it lives from the first call to exit.
std::string scratchDirectory;

void RemoveScratchAtExit() {
  hued::fuzz::RemoveScratch(scratchDirectory);
}

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "fuzz_program: %s\n", what);
  std::abort();
}

namespace key = hued::key;

constexpr std::array<unsigned char, 32> kExtendedKeys = {
    key::kHome,     key::kUp,       key::kPgUp,     key::kLeft,
    key::kRight,    key::kEnd,      key::kDown,     key::kPgDn,
    key::kIns,      key::kDel,      key::kCtrlLeft, key::kCtrlRight,
    key::kCtrlEnd,  key::kF1,       key::kF1 + 1,   key::kF1 + 2,
    key::kF1 + 3,   key::kF1 + 4,   key::kF1 + 5,   key::kF1 + 6,
    key::kF1 + 7,   key::kF1 + 8,   key::kF1 + 9,   key::kF11,
    key::kF12,      30 /* Alt+A */, 32 /* Alt+D */, 18 /* Alt+E */,
    16 /* Alt+Q */, 47 /* Alt+V */, 17 /* Alt+W */, 0 /* a scan code no key has */,
};

// The fields of one record of a start listing.
struct Entry {
  const char* handle;
  int16_t active;
  const char* colorKode;
  const char* lastChanged;
};

void PutIndexRecord(Bytes& index, int n, int32_t dataPos, const char* handle) {
  const auto packed = hued::PackIndexRecord({dataPos, hued::FitField(handle, hued::kHandleWidth)});
  const size_t at = static_cast<size_t>(hued::kIndexRecordSize) * static_cast<size_t>(n) - 1;
  if (index.size() < at + packed.size()) index.resize(at + packed.size(), 0);
  std::copy(packed.begin(), packed.end(), index.begin() + static_cast<std::ptrdiff_t>(at));
}

void PutDataRecord(Bytes& data, const Entry& entry) {
  const auto packed =
      hued::PackDataRecord({entry.active, hued::FitField(entry.colorKode, hued::kColorKodeWidth),
                            hued::FitField(entry.lastChanged, hued::kLastChangedWidth)});
  data.insert(data.end(), packed.begin(), packed.end());
}

struct StartListing {
  bool hasIndex = false;
  bool hasData = false;
  Bytes index;
  Bytes data;
};

// `count` stored at the head; `slots` index records written, data consecutive.
StartListing ListingOf(int16_t count, const std::vector<Entry>& slots, bool hasData = true) {
  StartListing start{true, hasData, Bytes(2, 0), {}};
  start.index[0] = static_cast<uint8_t>(count & 0xFF);
  start.index[1] = static_cast<uint8_t>((count >> 8) & 0xFF);
  for (size_t i = 0; i < slots.size(); ++i) {
    PutIndexRecord(start.index, static_cast<int>(i + 1), static_cast<int32_t>(1 + 37 * i), slots[i].handle);
    PutDataRecord(start.data, slots[i]);
  }
  return start;
}

const std::vector<Entry> kOne = {{"ABC", 0, "|15|04|07|09", "12-22-2026"}};
const std::vector<Entry> kThree = {{"ABC", 0, "|15|04|07|09", "12-22-2026"},
                                   {"NIGHT OWL", -1, "|12", "01-02-2025"},
                                   {"ZED", 0, "|01|02|03|04|05|06|07|08|09|10|11", "07-04-1999"}};

// What byte 0 chooses, by its value modulo the number of entries.
std::vector<StartListing> MakeStartListings() {
  return {
      StartListing{},               // no listing files
      ListingOf(1, kOne),           // a fresh one-record listing
      ListingOf(3, kThree),         // three records, one inactive
      ListingOf(2, kThree),         // a slot left behind by a delete
      ListingOf(32767, kThree),     // a count far past the records in the file
      ListingOf(3, kThree, false),  // the data file missing
  };
}

std::vector<StartListing> startListings;

hued::InputEvent KeyOfScan(unsigned char scan) {
  hued::InputEvent event;
  event.kind = hued::InputKind::Key;
  event.key = hued::test::KeyOfText(key::Extended(scan)).value_or(hued::NamedKey(hued::KeyName::Unknown));
  return event;
}

void TypeScript(hued::fuzz::KeyScript& script, const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = bytes[i];
    if (byte == 0) {
      script.input.emplace_back();
    } else if (byte >= 0x80 && byte <= 0x9F) {
      script.input.push_back(KeyOfScan(kExtendedKeys[byte - 0x80]));
    } else if (byte == 0xF0) {
      if (++i == size) break;
      script.input.push_back(KeyOfScan(bytes[i]));
    } else {
      hued::test::TypeKey(script, hued::KeyOfByte(byte));
    }
  }
}

bool ReadWhole(const std::string& name, Bytes& bytes) {
  std::ifstream in(scratchDirectory + "/" + name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int32_t Int32At(const Bytes& bytes, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
                              (static_cast<uint32_t>(bytes[at + 2]) << 16) |
                              (static_cast<uint32_t>(bytes[at + 3]) << 24));
}

// A listing that the program wrote itself (every start listing but the one
// with the far count is sound) must stay sound: a count of at least 1 and
// every record's data inside the data file.
void CheckListingLeftBehind() {
  Bytes journal;
  // Every update marks its journal idle before the program goes on.
  if (ReadWhole("HUE.JNL", journal) &&
      hued::ReadJournalHead(journal.data(), journal.size()).state == hued::JournalState::Pending)
    Finding("a journal was left pending");
  Bytes index;
  Bytes data;
  const bool hasIndex = ReadWhole(hued::kIndexFileName, index);
  const bool hasData = ReadWhole(hued::kDataFileName, data);
  if (!hasIndex || !hasData || index.size() < 2) return;
  const int16_t count = static_cast<int16_t>(index[0] | (index[1] << 8));
  if (count < 1) Finding("a count below 1 was left in HUE.IDX");
  for (int n = 1; n <= count; ++n) {
    const size_t at = static_cast<size_t>(hued::kIndexRecordSize) * static_cast<size_t>(n) - 1;
    if (at + hued::kIndexRecordSize > index.size()) Finding("the count points past the index records");
    const int32_t dataPos = Int32At(index, at);
    if (dataPos < 1 || static_cast<size_t>(dataPos) - 1 + hued::kDataRecordSize > data.size()) {
      Finding("an index record points past the data records");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratchDirectory = hued::fuzz::MakeScratchDirectory();
  std::atexit(RemoveScratchAtExit);
  startListings = MakeStartListings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return -1;
  const size_t startChoice = bytes[0] % startListings.size();
  const StartListing& start = startListings[startChoice];
  hued::fuzz::ClearScratch(scratchDirectory);
  if (start.hasIndex) {
    hued::fuzz::WriteScratchFile(scratchDirectory, hued::kIndexFileName, start.index.data(),
                                 start.index.size());
  }
  if (start.hasData) {
    hued::fuzz::WriteScratchFile(scratchDirectory, hued::kDataFileName, start.data.data(), start.data.size());
  }

  hued::fuzz::KeyScript script = hued::fuzz::NewKeyScript();
  TypeScript(script, bytes + 1, size - 1);
  const int status = hued::fuzz::RunScript(script, scratchDirectory);

  if (status != 0 && status != 1 && status != hued::fuzz::kScriptEnded) Finding("unexpected exit status");
  if (startChoice != 4) CheckListingLeftBehind();
  return 0;
}
