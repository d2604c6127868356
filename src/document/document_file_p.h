#pragma once
// Reading and writing the files of a map document. Private to the document
// module.

#include <cstddef>
#include <optional>
#include <string>

namespace kdoc {

// Writes the text to a new file beside the target and renames it over the
// target once it is complete on disk, so a failed save never leaves a
// half-written file behind. A file that is replaced keeps its permissions;
// a new one gets those of any new file.
// False (the target untouched, no file left over) when any step fails or
// the target exists and is not a regular file.
bool replaceFile(const char* path, const std::string& text);

}  // namespace kdoc
