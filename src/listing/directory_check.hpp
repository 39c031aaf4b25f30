// Whether the listing's directory can take a new listing, asked before the
// wipe moves the old one away: a wipe that could not write its first entry
// would otherwise fail only after the operator had typed it.

#pragma once

#include "listing/listing.hpp"

namespace hued {

// Creates a file of a name no other file has (never through a symbolic link),
// writes and flushes as many bytes as a first entry and its journal hold,
// renames it onto a second such file, removes that and flushes the directory.
// Leaves nothing behind and touches no other name. Throws ServiceFailure for
// the first call the system refuses (a read-only file system, a full disk, a
// directory that is gone), naming the directory ".".
void CheckDirectoryTakesNewListing(Listing& listing);

}  // namespace hued
