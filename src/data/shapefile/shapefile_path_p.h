#pragma once
// Finding the files of a shapefile next to each other.

#include <string>

namespace shapefile_path {

// The path without its extension: searching back from the end, stopping at
// "/" or "\", a "." found is cut off.
std::string baseName(const std::string& path);

}  // namespace shapefile_path
