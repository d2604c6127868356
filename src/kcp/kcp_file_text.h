#pragma once
// Whole small files read into memory: projection files, map documents.

#include <cstddef>
#include <optional>
#include <string>

// The whole content of a regular file of at most maxBytes bytes; none when
// the file cannot be opened or read, is larger, or is no regular file (a
// pipe or a device named like a data file never blocks the reader).
std::optional<std::string> KCPReadWholeFile(const char* path, std::size_t maxBytes);
