// The kind of failure (and so the fatal report's message) of a failing file
// call, chosen from the operating system's error number by the kind of call
// that failed. Positions of 0 or less and short writes are caught by the
// listing before or after the call and have kinds of their own.
//
//   open   ENOENT ENOTDIR ENAMETOOLONG ELOOP   "Path not found"
//          ENOSPC EDQUOT (directory full)      "Too many files"
//          EROFS                               "Permission denied"
//          anything else (EACCES EPERM EMFILE
//          ENFILE, EISDIR and ENXIO for a file
//          that is no regular file ...)        "Path/File access error"
//   read   anything                            "Path/File access error"
//   write  ENOSPC EDQUOT EFBIG                 "Disk full"
//          EROFS                               "Permission denied"
//          anything else (EBADF EIO ...)       "Path/File access error"
//   close  ENOSPC EDQUOT                       "Disk full"
//          anything else                       "Path/File access error"
//   remove ENOENT                              "File not found"
//          ENOTDIR ENAMETOOLONG ELOOP          "Path not found"
//          EBUSY ETXTBSY                       "File already open"
//          EROFS                               "Permission denied"
//          anything else                       "Path/File access error"
//   a write that stores fewer bytes than asked "Disk full"
//   a position of 0 or less                    "Bad record number"
//   removing a file the listing holds open     "File already open"
//   writing a file opened read-only because
//   its file system is read-only (EROFS)       "Permission denied"
//   writing a file opened read-only for any
//   other reason, or using a listing file
//   that is not open                           "Path/File access error"

#pragma once

#include "base/errors.hpp"

namespace hued {

FileError OpenFailure(int error);
FileError ReadFailure(int error);
FileError WriteFailure(int error);
FileError CloseFailure(int error);
FileError RemoveFailure(int error);

}  // namespace hued
