// The in-memory file system behind crash simulation. A name points at an
// inode; a file's flush makes its bytes durable, the directory's flush makes
// the names durable, much as ext4 orders them. Steps are counted only for
// calls that change something or flush it.

#include "kit/crash_files.hpp"

#include <algorithm>
#include <cerrno>

namespace hued::test {

namespace {

// True when the program is already dead: the call must do nothing.
bool Dead(const MemoryDisk& disk) {
  return disk.stopped;
}

// Counts a step that has just taken effect; the chosen one ends the program.
void Step(MemoryDisk& disk) {
  // Callers make their change before calling this, so the stopping step is already in the disk
  // when the exception leaves. `stopped` is set before the throw because unwinding code may call
  // the service again.
  ++disk.steps;
  if (disk.stopAfter != 0 && disk.steps == disk.stopAfter) {
    disk.stopped = true;
    throw CrashStop{};
  }
}

// The pointer goes into the `files` vector, so creating a file can invalidate it; use it within
// one call and do not store it.
MemoryDisk::File* FileOf(MemoryDisk& disk, FileHandle handle) {
  const auto found = disk.handles.find(handle);
  if (found == disk.handles.end()) return nullptr;
  return &disk.files[found->second];
}

OpenResult Open(MemoryDisk& disk, const std::string& name, OpenMode mode) {
  if (Dead(disk)) return OpenResult{-1, EIO};
  const auto found = disk.names.find(name);
  const bool exists = found != disk.names.end();
  size_t inode = exists ? found->second : 0;
  // These three modes never create, so a missing name gives ENOENT and counts no step.
  const bool creates = !exists && mode != OpenMode::ReadExisting && mode != OpenMode::ReadWriteExisting &&
                       mode != OpenMode::ReadWriteOwn;
  if (!exists && !creates) return OpenResult{-1, ENOENT};
  if (exists && mode == OpenMode::CreateNew) return OpenResult{-1, EEXIST};
  if (creates) {
    // The inode number is the index in `files`, which never shrinks, so numbers held by handles
    // and durable names stay valid. The new name enters `names` alone; until the directory is
    // flushed a power cut loses it.
    inode = disk.files.size();
    disk.files.push_back({});
    disk.names[name] = inode;
  }
  const bool empties = exists && mode == OpenMode::CreateEmpty;
  // The durable bytes stay, so a power cut before the next flush brings the old contents back.
  if (empties) disk.files[inode].now.clear();
  const FileHandle handle = disk.nextHandle++;
  disk.handles[handle] = inode;
  if (creates || empties) Step(disk);
  return OpenResult{handle, 0, mode == OpenMode::ReadExisting};
}

IoResult Write(MemoryDisk& disk, FileHandle handle, int64_t offset, const uint8_t* from, size_t size) {
  MemoryDisk::File* file = Dead(disk) ? nullptr : FileOf(disk, handle);
  if (file == nullptr) return IoResult{0, EIO};
  // Step raises the counter only after the bytes have landed, hence the + 1: with `stopAfter` 3
  // and two steps done, this write is the one that stops.
  const bool torn = disk.tornWriteKeeps && disk.stopAfter != 0 && disk.steps + 1 == disk.stopAfter;
  const size_t lands = torn ? std::min(size, *disk.tornWriteKeeps) : size;
  // A torn write puts its first bytes into both copies. The durable copy is patched in place, so
  // unflushed bytes from earlier writes remain undurable.
  for (std::vector<uint8_t>* bytes : {&file->now, torn ? &file->durable : nullptr}) {
    if (bytes == nullptr) continue;
    const size_t end = static_cast<size_t>(offset) + lands;
    // A write past the end fills the gap with zeros: 4 bytes at offset 10 of a 6-byte file make it
    // 14 long, with bytes 6 to 9 zero.
    if (bytes->size() < end) bytes->resize(end, 0);
    std::copy(from, from + lands, bytes->begin() + offset);
  }
  Step(disk);
  // The full size is right here, because a torn write always throws in Step and never gets this
  // far.
  return IoResult{static_cast<int64_t>(size), 0};
}

}  // namespace

// Uses a fresh inode even for a name already present, so handles opened earlier keep the old
// bytes. Counts no step.
void MemoryDisk::Put(const std::string& name, const std::vector<uint8_t>& bytes) {
  const size_t inode = files.size();
  files.push_back({bytes, bytes});
  names[name] = inode;
  durableNames[name] = inode;
}

// File contents and names are kept, so call PowerCut first if unflushed changes should be lost.
// `nextHandle` is not reset, so a handle from before the restart cannot match a newly opened file.
void MemoryDisk::Restart() {
  handles.clear();
  stopAfter = 0;
  steps = 0;
  stopped = false;
  tornWriteKeeps.reset();
}

std::map<std::string, std::vector<uint8_t>> MemoryDisk::Snapshot() const {
  std::map<std::string, std::vector<uint8_t>> all;
  for (const auto& [name, inode] : names) all[name] = files[inode].now;
  return all;
}

// Bytes and names revert separately. A new file whose directory was flushed but whose own bytes
// were not comes back empty, and a removed file whose directory was not flushed reappears.
void PowerCut(MemoryDisk& disk) {
  for (MemoryDisk::File& file : disk.files) file.now = file.durable;
  disk.names = disk.durableNames;
}

FileService MemoryFiles(std::shared_ptr<MemoryDisk> disk) {
  FileService service;
  service.open = [disk](const std::string& name, OpenMode mode) { return Open(*disk, name, mode); };
  service.read = [disk](FileHandle handle, int64_t offset, uint8_t* into, size_t size) {
    MemoryDisk::File* file = Dead(*disk) ? nullptr : FileOf(*disk, handle);
    if (file == nullptr) return IoResult{0, EIO};
    // Clamping the start makes a read past the end return 0 bytes without an error. Reading 4
    // bytes at offset 8 of a 10-byte file gives 2.
    const size_t start = std::min(file->now.size(), static_cast<size_t>(offset));
    const size_t got = std::min(size, file->now.size() - start);
    std::copy_n(file->now.begin() + static_cast<std::ptrdiff_t>(start), got, into);
    return IoResult{static_cast<int64_t>(got), 0};
  };
  service.write = [disk](FileHandle handle, int64_t offset, const uint8_t* from, size_t size) {
    return Write(*disk, handle, offset, from, size);
  };
  service.close = [disk](FileHandle handle) {
    disk->handles.erase(handle);
    return 0;
  };
  service.remove = [disk](const std::string& name) {
    if (Dead(*disk)) return EIO;
    // Only the name goes; the inode stays in `files`, so open handles go on working.
    if (disk->names.erase(name) == 0) return ENOENT;
    Step(*disk);
    return 0;
  };
  service.sync = [disk](FileHandle handle) {
    MemoryDisk::File* file = Dead(*disk) ? nullptr : FileOf(*disk, handle);
    if (file == nullptr) return EIO;
    // Makes the bytes durable but not the name, which needs syncDirectory.
    file->durable = file->now;
    Step(*disk);
    return 0;
  };
  service.syncDirectory = [disk] {
    if (Dead(*disk)) return EIO;
    disk->durableNames = disk->names;
    Step(*disk);
    return 0;
  };
  service.rename = [disk](const std::string& from, const std::string& to) {
    if (Dead(*disk)) return EIO;
    const auto found = disk->names.find(from);
    if (found == disk->names.end()) return ENOENT;
    // Copied out before the erase invalidates `found`. Both name changes fall within one step, so
    // no stop can land between them, and an existing target is replaced.
    const size_t inode = found->second;
    disk->names.erase(found);
    disk->names[to] = inode;
    Step(*disk);
    return 0;
  };
  service.truncate = [disk](FileHandle handle, int64_t length) {
    MemoryDisk::File* file = Dead(*disk) ? nullptr : FileOf(*disk, handle);
    if (file == nullptr) return EIO;
    file->now.resize(static_cast<size_t>(length), 0);
    Step(*disk);
    return 0;
  };
  service.size = [disk](FileHandle handle) {
    MemoryDisk::File* file = Dead(*disk) ? nullptr : FileOf(*disk, handle);
    if (file == nullptr) return IoResult{0, EIO};
    return IoResult{static_cast<int64_t>(file->now.size()), 0};
  };
  service.lock = [disk](LockKind) {
    // The number is not entered in `handles`, so reading or writing through it gives EIO. Locks
    // never conflict here and count no step.
    return Dead(*disk) ? OpenResult{-1, EIO} : OpenResult{disk->nextHandle++, 0};
  };
  service.unlock = [](FileHandle) { return 0; };
  return service;
}

}  // namespace hued::test
