#pragma once
// The one place where the shapefile and table writers put bytes into their
// files, so that a failed write is never lost: the handles remember it
// (SHPInfo::write_failed, DBFInfo::write_failed) and whoever must know
// whether a file is whole, such as the save of an edit session, asks them.
//
// Tests make a chosen write fail through the fault hook, as a full disk
// would; the save of an edit session asks the same hook before each file it
// cuts or renames.

#include <cstddef>
#include <cstdio>

namespace shapefile_io {

// Writes size bytes at the file's position; false when not all were written
// (or the fault hook refused the write).
bool writeBytes(FILE* file, const void* data, std::size_t size);

// Asks the fault hook whether the write about to be made must fail; false
// when no hook is set.
bool writeRefused();

// For tests only: called once before every write the shapefile writers
// make; answering true makes that write fail. Null, the default, lets every
// write through.
using WriteFaultHook = bool (*)();
void setWriteFaultHook(WriteFaultHook hook);

}  // namespace shapefile_io
