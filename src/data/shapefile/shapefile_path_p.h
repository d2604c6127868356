#pragma once
// Finding the files of a shapefile next to each other.

#include <cstdint>
#include <cstdio>
#include <string>

#include "data/shapefile/shapefile_access.h"

namespace shapefile_path {

// The path without its extension: searching back from the end, stopping at
// "/" or "\", a "." found is cut off.
std::string baseName(const std::string& path);

// Opens the file in binary mode, for reading only or for reading and
// writing. Null when it cannot be opened; a file that exists but cannot be
// opened for writing is reported ("cannot write FILE: reason").
FILE* openFile(const std::string& path, ShapefileAccess access);

// Opens base + "." + extension, else base + "." + the extension upper-cased
// (the other spelling tools write). Null when neither opens.
FILE* openEitherCase(const std::string& base, const std::string& extension, ShapefileAccess access);

// The length of the open file in bytes, -1 when it cannot be told.
std::int64_t fileLength(FILE* file);

// Reports why a file of the set cannot be opened ("PATH: reason", the
// reason formatted as printf does) through the error channel; answers
// false for the caller to return.
bool refuseFile(const std::string& path, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace shapefile_path
