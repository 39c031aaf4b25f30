// The viewer's response in a full listing (32767 records) on real files:
// from the key that the device hands over to the next frame it is shown,
// which is the redrawn viewer with its clock panels. Measured in-process
// with a device that takes keys from a list and counts the frames and the
// cells that changed between frames; the terminal's own output is not part
// of these figures. Each run enters the viewer afresh and ends when the
// list of keys is used up, so only the key-to-frame time is counted.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/program_exit.hpp"
#include "kit/listing_support.hpp"
#include "listing/listing.hpp"
#include "listing/records.hpp"
#include "screens/editor.hpp"

namespace hued {
namespace {

using BenchClock = std::chrono::steady_clock;

constexpr int kKeysUsedUp = 98;

struct BenchDevice {
  std::deque<Key> keys;
  bool keyPending = false;
  BenchClock::time_point keyTakenAt;
  double keyToFrameSeconds = 0;
  int framesAfterKey = 0;
  int changedCells = 0;
  CellGrid previous;
};

TerminalDevice MakeBenchDevice(BenchDevice& bench) {
  TerminalDevice device;
  device.show = [&bench](const CellGrid& grid, CursorView) {
    if (bench.keyPending) {
      bench.keyToFrameSeconds = std::chrono::duration<double>(BenchClock::now() - bench.keyTakenAt).count();
      bench.keyPending = false;
      ++bench.framesAfterKey;
      bench.changedCells = 0;
      for (size_t i = 0; i < grid.cells.size(); ++i)
        bench.changedCells += grid.cells[i] != bench.previous.cells[i];
    }
    bench.previous = grid;
  };
  device.readInput = [&bench](int) -> InputEvent {
    if (bench.keys.empty()) throw ProgramExit{kKeysUsedUp};
    InputEvent input;
    input.kind = InputKind::Key;
    input.key = bench.keys.front();
    bench.keys.pop_front();
    bench.keyPending = true;
    bench.keyTakenAt = BenchClock::now();
    return input;
  };
  device.discardInput = [] {};
  device.beep = [] {};
  return device;
}

Clock FixedClock() {
  return Clock{[] { return LocalTime{2026, 12, 22, 13, 45, 0, 0}; }};
}

// A listing of `count` records as the program lays it out.
struct FullListing {
  std::string index;
  std::string data;
};

FullListing MakeFullListing(int count) {
  FullListing files;
  files.index.assign(38, '\0');
  files.index[0] = static_cast<char>(count & 0xFF);
  files.index[1] = static_cast<char>((count >> 8) & 0xFF);
  for (int i = 1; i <= count; ++i) {
    const auto slot =
        PackIndexRecord(IndexRecord{1 + 37 * (i - 1), FitField("USER" + std::to_string(i), kHandleWidth)});
    const auto data = PackDataRecord(DataRecord{0, FitField("|15|04|07|09", kColorKodeWidth), "12-22-2026"});
    files.index.append(slot.begin(), slot.end());
    files.data.append(data.begin(), data.end());
  }
  return files;
}

// Arg 0: the machine's own disk (/var/tmp); arg 1: a tmpfs (/dev/shm).
std::string BenchParent(int64_t where) {
  return where == 1 ? "/dev/shm" : "/var/tmp";
}

struct ViewerRig {
  explicit ViewerRig(const std::string& parent = "/var/tmp")
      : directory(test::MakeScratchDirectoryIn(parent)) {
    console.device = MakeBenchDevice(bench);
    console.clock = FixedClock();
    listing.files = PosixFileService(directory);
    listing.clock = FixedClock();
    RestoreFiles();
  }

  std::string directory;
  FullListing files = MakeFullListing(kMaxRecordCount);
  BenchDevice bench;
  Console console;
  Listing listing;
  Editor editor{console, listing};

  ~ViewerRig() {
    CloseListing(listing);
    std::filesystem::remove_all(directory);
  }

  // In place and flushed, as the update before would have left the files.
  void RestoreFiles() {
    CloseListing(listing);
    test::RewriteFileInPlace(directory + "/" + kIndexFileName,
                             test::Bytes(files.index.begin(), files.index.end()));
    test::RewriteFileInPlace(directory + "/" + kDataFileName,
                             test::Bytes(files.data.begin(), files.data.end()));
  }

  // Enters the viewer, hands over `keys` and returns the time from the last
  // key taken to the frame after it.
  double Run(std::initializer_list<Key> keys) {
    bench.keys.assign(keys.begin(), keys.end());
    bench.framesAfterKey = 0;
    try {
      ShowViewer(editor);
    } catch (const ProgramExit& exit) {
      if (exit.status != kKeysUsedUp) throw;
    }
    return bench.keyToFrameSeconds;
  }
};

// With no journal present: the drawing only looks for one (a failed open)
// under the shared lock.
void BM_ForwardKeyToRedrawnViewer(benchmark::State& state) {
  ViewerRig rig(BenchParent(state.range(0)));
  rig.editor.CurrentRecord = 16000;
  int frames = 0;
  int changed = 0;
  for (auto _ : state) {
    state.SetIterationTime(rig.Run({CharKey(']')}));
    frames += rig.bench.framesAfterKey;
    changed += rig.bench.changedCells;
  }
  state.counters["frames_per_key"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["changed_cells"] = benchmark::Counter(changed, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ForwardKeyToRedrawnViewer)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Record 1 deleted: every later record moves one place forward in both
// files, journaled and flushed, before the viewer is drawn again.
void BM_DeleteRecord1KeyToRedrawnViewer(benchmark::State& state) {
  ViewerRig rig(BenchParent(state.range(0)));
  for (auto _ : state) {
    rig.RestoreFiles();
    rig.editor.CurrentRecord = 1;
    state.SetIterationTime(rig.Run({CharKey('d'), CharKey('y')}));
    if (rig.editor.RecordCount != kMaxRecordCount - 1) state.SkipWithError("the delete did not happen");
  }
}
BENCHMARK(BM_DeleteRecord1KeyToRedrawnViewer)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hued
