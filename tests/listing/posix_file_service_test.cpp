// The POSIX file service on real files: whole-block transfers at offsets,
// short reads at the end, creation and emptying, a second handle on an open
// file, a file that may only be read opened read-only, and real errors (a
// missing directory, a full file system) reaching the listing's messages.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include "console/program_exit.hpp"
#include "kit/listing_support.hpp"
#include "listing/file_service.hpp"
#include "listing/listing.hpp"
#include "listing/listing_io.hpp"

namespace hued {
namespace {

using test::Bytes;

class PosixFileServiceTest : public ::testing::Test {
 protected:
  test::ScratchDir dir;
  FileService files = PosixFileService(dir.path);
};

TEST_F(PosixFileServiceTest, ReadsAndWritesBlocksAtOffsets) {
  const OpenResult opened = files.open("F", OpenMode::ReadWriteCreate);
  ASSERT_EQ(opened.error, 0);
  EXPECT_FALSE(opened.readOnly);
  const uint8_t block[3] = {7, 8, 9};
  EXPECT_EQ(files.write(opened.handle, 4, block, 3).bytes, 3);
  EXPECT_EQ(test::ReadFileBytes(dir.PathOf("F")), (Bytes{0, 0, 0, 0, 7, 8, 9}));
  uint8_t into[5] = {1, 1, 1, 1, 1};
  const IoResult tail = files.read(opened.handle, 5, into, 5);
  EXPECT_EQ(tail.error, 0);
  EXPECT_EQ(tail.bytes, 2);
  EXPECT_EQ(into[0], 8);
  EXPECT_EQ(into[1], 9);
  EXPECT_EQ(files.read(opened.handle, 100, into, 5).bytes, 0);
  EXPECT_EQ(files.close(opened.handle), 0);
}

TEST_F(PosixFileServiceTest, SecondHandleOnAnOpenFileSeesItsWrites) {
  const OpenResult first = files.open("F", OpenMode::ReadWriteCreate);
  const OpenResult second = files.open("F", OpenMode::ReadExisting);
  ASSERT_EQ(second.error, 0);
  EXPECT_TRUE(second.readOnly);
  const uint8_t byte = 0x5A;
  files.write(first.handle, 0, &byte, 1);
  uint8_t seen = 0;
  EXPECT_EQ(files.read(second.handle, 0, &seen, 1).bytes, 1);
  EXPECT_EQ(seen, 0x5A);
  files.close(second.handle);
  files.close(first.handle);
}

TEST_F(PosixFileServiceTest, ReadExistingNeverCreatesAndCreateEmptyEmpties) {
  EXPECT_EQ(files.open("F", OpenMode::ReadExisting).error, ENOENT);
  EXPECT_FALSE(test::FileExists(dir.PathOf("F")));
  test::WriteFileBytes(dir.PathOf("F"), {1, 2, 3});
  const OpenResult created = files.open("F", OpenMode::CreateEmpty);
  ASSERT_EQ(created.error, 0);
  EXPECT_TRUE(test::ReadFileBytes(dir.PathOf("F")).empty());
  files.close(created.handle);
  EXPECT_EQ(files.remove("F"), 0);
  EXPECT_EQ(files.remove("F"), ENOENT);
}

TEST_F(PosixFileServiceTest, MissingDirectoryFailsTheOpen) {
  const FileService nowhere = PosixFileService(dir.path + "/missing");
  EXPECT_EQ(nowhere.open("HUE.IDX", OpenMode::ReadWriteCreate).error, ENOENT);
}

// A file system with no room left: a 16k tmpfs filled up, in a child with a
// mount namespace of its own; where the system allows no such mount, a
// file-size limit of nothing refuses the write the same way (EFBIG). The
// listing files are regular files, so a full device cannot stand in.
int OnFullFileSystem(const std::string& dir) {
  const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                       mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                       mount("hued-full", dir.c_str(), "tmpfs", 0, "size=16k") == 0;
  test::WriteFileBytes(dir + "/HUE.DAT", {});
  if (mounted) {
    const Bytes filler(4096, 0xAA);
    FILE* fill = std::fopen((dir + "/filler").c_str(), "wb");
    if (fill == nullptr) return 10;
    while (std::fwrite(filler.data(), 1, filler.size(), fill) == filler.size() && std::fflush(fill) == 0) {
    }
    std::fclose(fill);
  } else {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit nothing{0, 0};
    if (setrlimit(RLIMIT_FSIZE, &nothing) != 0) return 11;
  }
  Listing listing = test::ListingOver(PosixFileService(dir));
  OpenListingFile(listing, listing.data, "HUE.DAT", OpenMode::ReadWriteCreate);
  try {
    WriteDataRecord(listing, 1, DataRecord{0, "|01", "12-22-2026"});
    ADD_FAILURE() << "the write went through";
    return 1;
  } catch (const ServiceFailure& failure) {
    EXPECT_EQ(failure.message(), "Disk full");
    if (failure.message() != "Disk full") return 2;
  }
  CloseListing(listing);
  return 0;
}

TEST_F(PosixFileServiceTest, FullFileSystemIsDiskFull) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(OnFullFileSystem(dir.path));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Runs `check` without the power to override file permissions: as root, in a
// child process under the nobody user; returns its result (0 when it passed).
int WithoutPrivileges(const std::function<int()>& check) {
  if (geteuid() != 0) return check();
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 91;
}

TEST_F(PosixFileServiceTest, FileThatMayOnlyBeReadOpensReadOnlyAndRefusesWrites) {
  test::WriteFileBytes(dir.PathOf("HUE.IDX"), {0x02, 0x00});
  test::WriteFileBytes(dir.PathOf("HUE.DAT"), {});
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.PathOf("HUE.IDX").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir.PathOf("HUE.DAT").c_str(), 0666), 0);
  const int result = WithoutPrivileges([this] {
    Listing listing = test::ScratchListing(dir);
    try {
      OpenListing(listing);
      if (!listing.index->readOnly || listing.data->readOnly) return 1;
      if (ReadRecordCount(listing) != 2) return 2;
      WriteRecordCount(listing, 3);
      return 3;
    } catch (const ServiceFailure& failure) {
      return failure.message() == "Path/File access error" ? 0 : 4;
    }
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(test::ReadFileBytes(dir.PathOf("HUE.IDX")), (Bytes{0x02, 0x00}));
}

TEST_F(PosixFileServiceTest, DirectoryThatRefusesNewFilesFailsTheOpen) {
  ASSERT_EQ(chmod(dir.path.c_str(), 0555), 0);
  const int result = WithoutPrivileges([this] {
    Listing listing = test::ScratchListing(dir);
    try {
      OpenListing(listing);
      return 1;
    } catch (const ServiceFailure& failure) {
      return failure.message() == "Path/File access error" ? 0 : 2;
    }
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(test::FileExists(dir.PathOf("HUE.IDX")));
  chmod(dir.path.c_str(), 0755);
}

}  // namespace
}  // namespace hued
