// The command line's own files and streams: standard output written in full
// and flushed (a full disk or closed pipe is reported, not hidden), input
// files and standard input read whole, output files written in full. These
// are plain files of the operator's, never listing files: an output name
// that reaches one of the current directory's listing files by any path
// (absolute, through "..", a symbolic or hard link) is refused before the
// file is opened, since opening it would already cut the listing short.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/listing_plans.hpp"
#include "cli/run_command.hpp"
#include "listing/listing_update.hpp"

namespace hued {

namespace {

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

std::optional<std::string> ReadAll(int fd, std::string& why) {
  std::string text;
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = std::strerror(errno);
      return std::nullopt;
    }
    if (got == 0) return text;
    text.append(buffer, static_cast<size_t>(got));
  }
}

std::optional<std::string> ReadInput(const std::string& name, std::string& why) {
  if (name == "-") return ReadAll(STDIN_FILENO, why);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::optional<std::string> text = ReadAll(fd, why);
  ::close(fd);
  return text;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

constexpr const char* kListingNames[] = {kIndexFileName, kDataFileName, kJournalFileName, kIndexBackupName,
                                         kDataBackupName};

// Whether `name` is, or would be created as, one of the listing's files.
bool ReachesListingFile(const std::string& name) {
  struct stat target {};
  if (::stat(name.c_str(), &target) == 0) {
    for (const char* own : kListingNames) {
      struct stat listed {};
      if (::stat(own, &listed) == 0 && SameFile(target, listed)) return true;
    }
  }
  // A name not there yet: its directory and last component decide.
  const size_t slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::string parent = slash == std::string::npos ? "." : name.substr(0, slash == 0 ? 1 : slash);
  struct stat here {};
  struct stat there {};
  if (::stat(".", &here) != 0 || ::stat(parent.c_str(), &there) != 0 || !SameFile(here, there)) return false;
  for (const char* own : kListingNames) {
    if (base == own) return true;
  }
  return false;
}

bool WriteOutput(const std::string& name, std::string_view text, std::string& why) {
  if (ReachesListingFile(name)) {
    why = "it is one of the listing's own files";
    return false;
  }
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  const bool written = WriteAll(fd, text);
  if (!written) why = errno == 0 ? "short write" : std::strerror(errno);
  if (::close(fd) != 0 && written) {
    why = std::strerror(errno);
    return false;
  }
  return written;
}

}  // namespace

CommandIo StandardCommandIo() {
  CommandIo io;
  io.out = [](std::string_view text) { return WriteAll(STDOUT_FILENO, text); };
  io.err = [](std::string_view text) { WriteAll(STDERR_FILENO, text); };
  io.readInput = ReadInput;
  io.writeOutput = WriteOutput;
  io.outIsTerminal = ::isatty(STDOUT_FILENO) != 0;
  io.noColor = std::getenv("NO_COLOR") != nullptr;
  return io;
}

}  // namespace hued
