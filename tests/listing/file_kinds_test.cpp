// The POSIX file service on names that are no regular files, and on files it
// may only read. A FIFO, a socket, a device or a directory is refused in
// every open mode without waiting and without being changed; a symbolic link
// to a regular file is followed and the file handed out in blocking mode. A
// file opened read-only keeps the system's reason, and the listing refuses
// writes to it by that reason: "Permission denied" for a read-only file
// system, the access error otherwise, with the write never sent.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/errors.hpp"
#include "kit/listing_support.hpp"
#include "listing/file_service.hpp"
#include "listing/listing.hpp"
#include "listing/listing_io.hpp"

namespace hued {
namespace {

using test::Bytes;

enum class Kind { Fifo, Socket, Device, Directory };

struct KindCase {
  Kind kind;
  OpenMode mode;
};

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::Fifo:
      return "Fifo";
    case Kind::Socket:
      return "Socket";
    case Kind::Device:
      return "Device";
    case Kind::Directory:
      return "Directory";
  }
  return "";
}

const char* NameOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::ReadWriteCreate:
      return "ReadWriteCreate";
    case OpenMode::ReadExisting:
      return "ReadExisting";
    case OpenMode::CreateEmpty:
      return "CreateEmpty";
    case OpenMode::CreateNew:
      return "CreateNew";
    case OpenMode::ReadWriteExisting:
      return "ReadWriteExisting";
    case OpenMode::ReadWriteOwn:
      return "ReadWriteOwn";
  }
  return "";
}

void PrintTo(const KindCase& c, std::ostream* out) {
  *out << NameOf(c.kind) << "/" << NameOf(c.mode);
}

void Plant(const std::string& path, Kind kind) {
  switch (kind) {
    case Kind::Fifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
      break;
    case Kind::Socket: {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(fd, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.size(), sizeof address.sun_path);
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      close(fd);
      break;
    }
    case Kind::Device:
      ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
      break;
    case Kind::Directory:
      ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
      break;
  }
}

mode_t TypeOf(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & S_IFMT;
}

// An open that waits (a FIFO without a writer) ends the test by SIGALRM
// instead of hanging it.
struct NoWaiting {
  NoWaiting() { alarm(10); }
  ~NoWaiting() { alarm(0); }
};

struct NotARegularFile : ::testing::TestWithParam<KindCase> {
  test::ScratchDir dir;
  FileService files = PosixFileService(dir.path);
};

TEST_P(NotARegularFile, IsRefusedAtOnceAndLeftAsItIs) {
  const KindCase& c = GetParam();
  Plant(dir.PathOf("HUE.IDX"), c.kind);
  const mode_t before = TypeOf(dir.PathOf("HUE.IDX"));
  OpenResult opened;
  {
    const NoWaiting guard;
    opened = files.open("HUE.IDX", c.mode);
  }
  EXPECT_EQ(opened.handle, -1);
  EXPECT_EQ(opened.error, c.kind == Kind::Directory ? EISDIR : ENXIO);
  EXPECT_EQ(TypeOf(dir.PathOf("HUE.IDX")), before);
  EXPECT_EQ(test::FilesIn(dir.path), std::vector<std::string>{"HUE.IDX"});
}

std::vector<KindCase> KindCases() {
  std::vector<KindCase> cases;
  for (Kind kind : {Kind::Fifo, Kind::Socket, Kind::Device, Kind::Directory}) {
    for (OpenMode mode : {OpenMode::ReadWriteCreate, OpenMode::ReadExisting, OpenMode::CreateEmpty}) {
      cases.push_back({kind, mode});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile, ::testing::ValuesIn(KindCases()), [](const auto& info) {
  return std::string(NameOf(info.param.kind)) + "_" + NameOf(info.param.mode);
});

struct RegularFileBehindALink : ::testing::TestWithParam<OpenMode> {};

TEST_P(RegularFileBehindALink, IsOpenedInBlockingMode) {
  test::ScratchDir dir;
  test::WriteFileBytes(dir.PathOf("target"), {0x01, 0x00});
  ASSERT_EQ(symlink(dir.PathOf("target").c_str(), dir.PathOf("HUE.IDX").c_str()), 0);
  FileService files = PosixFileService(dir.path);
  const OpenResult opened = files.open("HUE.IDX", GetParam());
  ASSERT_EQ(opened.error, 0);
  EXPECT_EQ(fcntl(opened.handle, F_GETFL) & O_NONBLOCK, 0);
  uint8_t count[2] = {};
  EXPECT_EQ(files.read(opened.handle, 0, count, 2).bytes, 2);
  EXPECT_EQ(count[0], 0x01);
  EXPECT_EQ(files.close(opened.handle), 0);
  EXPECT_EQ(TypeOf(dir.PathOf("HUE.IDX")), static_cast<mode_t>(S_IFLNK));
}

INSTANTIATE_TEST_SUITE_P(Modes, RegularFileBehindALink,
                         ::testing::Values(OpenMode::ReadWriteCreate, OpenMode::ReadExisting),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// The journal is opened for its own name only: a link in its place is never
// followed, so nothing is ever written through one.
TEST(OwnFile, ALinkInItsPlaceIsRefusedAndItsTargetLeftAlone) {
  test::ScratchDir dir;
  test::WriteFileBytes(dir.PathOf("target"), {0x01, 0x00});
  ASSERT_EQ(symlink(dir.PathOf("target").c_str(), dir.PathOf("HUE.JNL").c_str()), 0);
  FileService files = PosixFileService(dir.path);
  const OpenResult opened = files.open("HUE.JNL", OpenMode::ReadWriteOwn);
  EXPECT_EQ(opened.handle, -1);
  EXPECT_EQ(opened.error, ELOOP);
  EXPECT_EQ(test::ReadFileBytes(dir.PathOf("target")), (Bytes{0x01, 0x00}));
  test::WriteFileBytes(dir.PathOf("HUE.JNL.real"), {0x02});
  ASSERT_EQ(rename(dir.PathOf("HUE.JNL.real").c_str(), dir.PathOf("HUE.JNL").c_str()), 0);
  const OpenResult own = files.open("HUE.JNL", OpenMode::ReadWriteOwn);
  ASSERT_EQ(own.error, 0);
  EXPECT_FALSE(own.readOnly);
  EXPECT_EQ(files.close(own.handle), 0);
}

// A write to a file the system would only open read-only, at the seam: the
// listing answers by the reason the open was given, and never asks the
// system to write.
struct RefusalCase {
  const char* name;
  int writeRefusal;
  FileError kind;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

struct ReadOnlyOpen : ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReadOnlyOpen, WriteFailsByTheReasonWithoutReachingTheFile) {
  test::ScratchDir dir;
  test::WriteFileBytes(dir.PathOf("HUE.IDX"), {0x02, 0x00});
  test::WriteFileBytes(dir.PathOf("HUE.DAT"), {});
  const FileService inner = PosixFileService(dir.path);
  int writes = 0;
  FileService files = inner;
  const int refusal = GetParam().writeRefusal;
  files.open = [inner, refusal](const std::string& name, OpenMode mode) {
    OpenResult opened = inner.open(name, mode);
    if (name == kIndexFileName && mode == OpenMode::ReadWriteCreate) {
      opened.readOnly = true;
      opened.writeRefusal = refusal;
    }
    return opened;
  };
  files.write = [inner, &writes](FileHandle file, int64_t offset, const uint8_t* from, size_t size) {
    ++writes;
    return inner.write(file, offset, from, size);
  };
  Listing listing = test::ListingOver(files);
  OpenListing(listing);
  try {
    WriteRecordCount(listing, 3);
    ADD_FAILURE() << "the write went through";
  } catch (const ServiceFailure& failure) {
    EXPECT_EQ(failure.kind, GetParam().kind);
    EXPECT_EQ(failure.file, kIndexFileName);
    EXPECT_EQ(failure.systemError, refusal);
  }
  EXPECT_EQ(writes, 0);
  CloseListing(listing);
  EXPECT_EQ(test::ReadFileBytes(dir.PathOf("HUE.IDX")), (Bytes{0x02, 0x00}));
}

INSTANTIATE_TEST_SUITE_P(Reasons, ReadOnlyOpen,
                         ::testing::Values(RefusalCase{"ReadOnlyFileSystem", EROFS,
                                                       FileError::PermissionDenied},
                                           RefusalCase{"NoWritePermission", EACCES, FileError::AccessError},
                                           RefusalCase{"NotPermitted", EPERM, FileError::AccessError},
                                           RefusalCase{"NoReasonGiven", 0, FileError::AccessError}),
                         [](const auto& info) { return std::string(info.param.name); });

// The real thing: a tmpfs remounted read-only, in a child process with a
// mount namespace of its own. Returns 0 when every check held, 77 when the
// system does not let the child mount.
int OnReadOnlyFileSystem(const std::string& dir) {
  if (unshare(CLONE_NEWNS) != 0) return 77;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
  if (mount("hued-ro", dir.c_str(), "tmpfs", 0, "size=16k") != 0) return 77;
  test::WriteFileBytes(dir + "/HUE.IDX", {0x02, 0x00});
  test::WriteFileBytes(dir + "/HUE.DAT", {});
  if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return 77;
  const OpenResult opened = PosixFileService(dir).open("HUE.IDX", OpenMode::ReadWriteCreate);
  if (opened.error != 0 || !opened.readOnly || opened.writeRefusal != EROFS) return 1;
  Listing listing = test::ListingOver(PosixFileService(dir));
  OpenListing(listing);
  try {
    WriteRecordCount(listing, 3);
    return 2;
  } catch (const ServiceFailure& failure) {
    if (failure.kind != FileError::PermissionDenied || failure.systemError != EROFS) return 3;
  }
  return test::ReadFileBytes(dir + "/HUE.IDX") == Bytes{0x02, 0x00} ? 0 : 4;
}

TEST(ReadOnlyFileSystem, RefusesTheWriteWithPermissionDenied) {
  test::ScratchDir dir;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(OnReadOnlyFileSystem(dir.path));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for a read-only tmpfs here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace hued
