#pragma once
// Opening, measuring, reading and writing the binary data files of the
// drivers (shapefiles, tables, KSP, KVR, OOG and index files).
//
// Data files come from other people, so a name may stand for anything: a
// pipe, whose open or read would wait forever, or a device, which never
// ends. Only regular files are opened. Files are opened for reading unless
// writing is asked for, so data on a read-only disk or a package's folder
// can be read.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

enum class KCPFileAccess { ReadOnly, ReadWrite };

// Opens a regular file in binary mode. Null when it cannot be opened: a
// missing file silently (callers try other spellings), a file that is no
// regular file with the warning "FILE: not a regular file" (the caller says
// what that costs: a layer not drawn, a side file left out) and one that
// cannot be opened for writing with "cannot write FILE: reason".
FILE* KCPOpenBinaryFile(const std::string& path, KCPFileAccess access = KCPFileAccess::ReadOnly);

// base + "." + extension, lower-cased first, then upper-cased, opened as
// KCPOpenBinaryFile does.
FILE* KCPOpenEitherCase(const std::string& base, std::string_view extension,
                        KCPFileAccess access = KCPFileAccess::ReadOnly);

// Why the file cannot be opened, to follow "FILE: " in a message: "not a
// regular file", or "cannot be opened: " and the system's reason.
std::string KCPOpenFailureReason(const std::string& path);

// True when path names a regular file (links followed). Anything else
// that exists is reported: "FILE: not a regular file". For files opened
// by libraries that would block on a pipe themselves.
bool KCPIsRegularFile(const std::string& path);

// The length of the open file in bytes as the system sees it; -1 when it
// cannot be told.
std::int64_t KCPFileLength(FILE* file);

// Reads size bytes at offset; false unless all of them were read (an offset
// past the end, a file that shrank, a read error).
bool KCPReadAt(FILE* file, std::int64_t offset, void* data, std::size_t size);

// Writes size bytes at offset; false unless all of them were written. The
// bytes stay in the file's buffer until it is flushed.
bool KCPWriteAt(FILE* file, std::int64_t offset, const void* data, std::size_t size);
