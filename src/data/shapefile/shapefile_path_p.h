#pragma once
// Finding the files of a shapefile next to each other.

#include <cstdint>
#include <cstdio>
#include <string>

namespace shapefile_path {

// The path without its extension: searching back from the end, stopping at
// "/" or "\", a "." found is cut off.
std::string baseName(const std::string& path);

// Opens base + "." + extension in the given mode, else base + "." + the
// extension upper-cased (the other spelling tools write). Null when neither
// opens.
FILE* openEitherCase(const std::string& base, const std::string& extension, const char* mode);

// The length of the open file in bytes, -1 when it cannot be told.
std::int64_t fileLength(FILE* file);

}  // namespace shapefile_path
