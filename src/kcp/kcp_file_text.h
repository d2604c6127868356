#pragma once
// Whole small files read into memory: projection files, map documents,
// coordinate system files named on the command line.

#include <cstddef>
#include <optional>
#include <string>

// The whole content of a regular file of at most maxBytes bytes; none when
// the file cannot be opened or read, is larger, or is no regular file (a
// pipe or a device named like a data file never blocks the reader). A
// missing file answers none silently; a file that is there but refused is
// reported with a warning (the caller says what it costs): "FILE: not a
// regular file", "FILE: N bytes, more than the M bytes this file may have".
std::optional<std::string> KCPReadWholeFile(const char* path, std::size_t maxBytes);
