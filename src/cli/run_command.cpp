// The commands. The reading ones (list, export) take the shared lock, which
// first plays back a journal an unfinished update left; "check" takes the
// shared lock without playing anything back, since reporting what it finds
// is its whole job. The writing ones (import, compact, restore) are each one
// update through RunListingUpdate, planned from the files as they are under
// the exclusive lock.

#include "cli/run_command.hpp"

#include <functional>
#include <vector>

#include "base/clock.hpp"
#include "base/errors.hpp"
#include "base/exit_status.hpp"
#include "base/failure_text.hpp"
#include "cli/check_listing.hpp"
#include "cli/list_lines.hpp"
#include "cli/listing_plans.hpp"
#include "cli/listing_reading.hpp"
#include "cli/text_codec.hpp"
#include "cli/text_sink.hpp"
#include "cli/transfer_format.hpp"
#include "listing/listing_scan.hpp"
#include "listing/listing_update.hpp"

namespace hued {

namespace {

constexpr int kCheckUnreadable = 2;

int Fail(CommandIo& io, const std::string& message) {
  io.err("hued: " + message + "\n");
  return kExitFailure;
}

int Print(CommandIo& io, std::string_view text) {
  if (!io.out(text)) return Fail(io, "cannot write to standard output");
  return kExitQuit;
}

std::string FailureText(const ServiceFailure& failure) {
  return DescribeFailure(failure);
}

int RunList(const CommandRequest& r, Listing& listing, CommandIo& io) {
  ListFilter filter{.activeOnly = r.activeOnly, .inactiveOnly = r.inactiveOnly, .handlePart = std::nullopt};
  bool nothingMatches = false;
  if (r.handlePart) {
    std::string why;
    filter.handlePart = ToCp437(*r.handlePart, why);
    // A text no handle can hold matches no handle.
    nothingMatches = !filter.handlePart;
  }
  const bool color =
      r.color == ColorChoice::Always || (r.color == ColorChoice::Auto && io.outIsTerminal && !io.noColor);
  TextSink lines;
  {
    // The lines are made under the lock and written after it, so a slow
    // reader of the output never holds up another copy's update.
    const ListingReadLock lock(listing);
    ListingScan scan(listing);
    ListWidths widths;
    if (filter.handlePart || nothingMatches) {
      ForEachShownRecord(scan, [&](const ShownView& record) {
        if (!nothingMatches && PassesFilter(record, filter)) widths.Measure(record);
      });
    } else {
      // Without a handle to find, the records need only be measured.
      ForEachSoundRecord(scan, [&](const RecordBytes& record) {
        if (PassesActiveFilter(record.Active, filter)) widths.Measure(record);
      });
    }
    lines.Reserve(ListBytesBound(widths, color));
    if (widths.records > 0) {
      ForEachShownRecord(scan, [&](const ShownView& record) {
        if (PassesFilter(record, filter)) AppendListLine(lines, record, widths, color);
      });
    }
    scan.Finish();
  }
  return Print(io, lines.View());
}

// The shared lock without the play-back of a journal that ListingReadLock
// does first. Without a lock the files are read all the same.
struct SharedLockOnly {
  explicit SharedLockOnly(Listing& listing) : files(listing.files) {
    if (!files.lock) return;
    const OpenResult taken = files.lock(LockKind::Shared);
    if (taken.error == 0) handle = taken.handle;
  }
  ~SharedLockOnly() {
    if (handle >= 0) files.unlock(handle);
  }
  SharedLockOnly(const SharedLockOnly&) = delete;
  SharedLockOnly& operator=(const SharedLockOnly&) = delete;

  const FileService& files;
  FileHandle handle = -1;
};

// A pending journal, seen without playing it back; the idle one kept
// between updates is no finding.
std::optional<std::string> JournalLeftBehind(Listing& listing) {
  if (!JournalPending(listing)) return std::nullopt;
  return std::string(kJournalFileName);
}

int RunCheck(const CommandRequest& r, Listing& listing, CommandIo& io) {
  std::vector<Finding> findings;
  try {
    const SharedLockOnly lock(listing);
    const std::optional<std::string> journal = JournalLeftBehind(listing);
    try {
      ListingScan scan(listing);
      findings = CheckScannedListing(scan, journal);
      scan.Finish();
    } catch (const ServiceFailure& failure) {
      findings = UnreadableListing(failure);
    }
  } catch (const ServiceFailure& failure) {
    io.err("hued: cannot read the listing: " + FailureText(failure) + "\n");
    return kCheckUnreadable;
  }
  const int printed = Print(io, r.json ? FindingsJson(findings) : FindingLines(findings));
  if (printed != kExitQuit) return printed;
  if (ListingFileUnusable(findings)) return kCheckUnreadable;
  return AnyProblem(findings) ? kExitFailure : kExitQuit;
}

bool IsListingName(const std::string& name) {
  for (const char* own :
       {kIndexFileName, kDataFileName, kJournalFileName, kIndexBackupName, kDataBackupName}) {
    if (name == own || name == std::string("./") + own) return true;
  }
  return false;
}

int RunExport(const CommandRequest& r, Listing& listing, CommandIo& io) {
  if (IsListingName(r.outputFile))
    return Fail(io, "will not export over the listing's own file " + r.outputFile);
  TextSink text;
  {
    const ListingReadLock lock(listing);
    ListingScan scan(listing);
    text.Reserve(ExportBytesBound(scan.Count()));
    ExportWriter writer(r.format.value_or(TransferFormat::Csv), text);
    ForEachShownRecord(scan, [&](const ShownView& record) { writer.Add(record); });
    writer.Finish();
    scan.Finish();
  }
  // "-" is standard output, as it is standard input for an import.
  if (r.outputFile.empty() || r.outputFile == "-") return Print(io, text.View());
  std::string why;
  if (!io.writeOutput(r.outputFile, text.View(), why))
    return Fail(io, "cannot write " + r.outputFile + ": " + why);
  return kExitQuit;
}

// The listing files as the planner sees them under the exclusive lock.
ListingFiles LockedFiles(Listing& locked) {
  ListingFiles files;
  for (auto [name, into] : {std::pair{kIndexFileName, &files.index}, std::pair{kDataFileName, &files.data}}) {
    const std::optional<int64_t> length = FileLengthOf(locked, name);
    if (!length) continue;
    const std::vector<uint8_t> bytes = ReadFileRange(locked, name, 0, static_cast<size_t>(*length));
    *into = std::string(bytes.begin(), bytes.end());
  }
  return files;
}

int RunImport(const CommandRequest& r, Listing& listing, CommandIo& io) {
  std::string why;
  const std::optional<std::string> text = io.readInput(r.inputFile, why);
  const std::string source = r.inputFile == "-" ? "standard input" : r.inputFile;
  if (!text) return Fail(io, "cannot read " + source + ": " + why);
  const ImportReading reading =
      ReadImport(*text, r.format.value_or(TransferFormat::Csv), TodayText(listing.clock));
  if (!reading.error.empty()) return Fail(io, source + ": " + reading.error + "; nothing was imported");
  RunListingUpdate(listing, [&](Listing& locked) {
    const ListingFiles files = LockedFiles(locked);
    return r.replace ? ReplaceChange(files, reading.records) : AppendChange(files, reading.records);
  });
  const size_t count = reading.records.size();
  const std::string records = std::to_string(count) + (count == 1 ? " record" : " records");
  if (!r.replace) return Print(io, records + " appended\n");
  return Print(io, records + (count == 1 ? " now makes the listing\n" : " now make the listing\n"));
}

int RunCompact(Listing& listing, CommandIo& io) {
  CompactPlan plan;
  RunListingUpdate(listing, [&](Listing& locked) {
    plan = CompactChange(LockedFiles(locked));
    return plan.change;
  });
  const int64_t given = plan.oldIndexSize + plan.oldDataSize - plan.newIndexSize - plan.newDataSize;
  return Print(io, "Gave back " + std::to_string(given) + " bytes: HUE.IDX " +
                       std::to_string(plan.oldIndexSize) + " to " + std::to_string(plan.newIndexSize) +
                       ", HUE.DAT " + std::to_string(plan.oldDataSize) + " to " +
                       std::to_string(plan.newDataSize) + ".\n");
}

int RunRestore(Listing& listing, CommandIo& io) {
  bool listingReplaced = false;
  RunListingUpdate(listing, [&](Listing& locked) {
    const BackupState state{.index = FileLengthOf(locked, kIndexFileName).has_value(),
                            .data = FileLengthOf(locked, kDataFileName).has_value(),
                            .indexBackup = FileLengthOf(locked, kIndexBackupName).has_value(),
                            .dataBackup = FileLengthOf(locked, kDataBackupName).has_value()};
    listingReplaced = state.index || state.data;
    return RestoreChange(state);
  });
  return Print(io, listingReplaced ? "Restored the backup; the listing it replaced is now the backup.\n"
                                   : "Restored the backup; there was no listing to keep in its place.\n");
}

int Dispatch(const CommandRequest& r, Listing& listing, CommandIo& io) {
  switch (r.command) {
    case Command::List:
      return RunList(r, listing, io);
    case Command::Check:
      return RunCheck(r, listing, io);
    case Command::Export:
      return RunExport(r, listing, io);
    case Command::Import:
      return RunImport(r, listing, io);
    case Command::Compact:
      return RunCompact(listing, io);
    case Command::Restore:
      return RunRestore(listing, io);
    case Command::Editor:
      break;
  }
  return Fail(io, "no command to run");
}

}  // namespace

int RunCommand(const CommandRequest& request, Listing& listing, CommandIo& io) {
  try {
    return Dispatch(request, listing, io);
  } catch (const CommandRefused& refused) {
    return Fail(io, refused.message);
  } catch (const ServiceFailure& failure) {
    return Fail(io, FailureText(failure));
  }
}

}  // namespace hued
