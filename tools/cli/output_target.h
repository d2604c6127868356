#pragma once
// Outputs of the subcommands never destroy: a target that exists and is
// not a regular file (a device, a FIFO, a folder, or a link to one) is
// refused, and so is a target that is one of the files the command reads.
// Files are compared by identity (device and inode), so another spelling
// or a link to an input is caught too.

#include <string>
#include <vector>

class KMap;

// The files a data file is read from: the file itself and the companions
// its driver reads (a shapefile's .shx, .dbf, .prj, ...), those that exist.
// A map document brings its projection file.
std::vector<std::string> dataFilesOf(const std::string& path);

// The files the layers of the map read, as dataFilesOf gives them.
std::vector<std::string> layerFilesOf(const KMap& map);

// Empty when the target may be written; otherwise why it may not.
std::string refusedOutput(const std::string& target, const std::vector<std::string>& inputs);
