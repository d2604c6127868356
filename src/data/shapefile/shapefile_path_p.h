#pragma once
// Finding the files of a shapefile next to each other.

#include <string>

namespace shapefile_path {

// The path without its extension: searching back from the end, stopping at
// "/" or "\", a "." found is cut off.
std::string baseName(const std::string& path);

// Reports why a file of the set cannot be opened ("PATH: reason", the
// reason formatted as printf does) through the error channel; answers
// false for the caller to return.
bool refuseFile(const std::string& path, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace shapefile_path
