#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "data/shapefile/shapefile_path_p.h"

namespace shapefile_path {

std::string baseName(const std::string& path) {
    const std::size_t cut = path.find_last_of("./\\");
    if (cut == std::string::npos || path[cut] != '.') return path;
    return path.substr(0, cut);
}

FILE* openEitherCase(const std::string& base, const std::string& extension, const char* mode) {
    if (FILE* file = std::fopen((base + "." + extension).c_str(), mode)) return file;
    std::string upper = extension;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return std::fopen((base + "." + upper).c_str(), mode);
}

std::int64_t fileLength(FILE* file) {
    struct stat info;
    if (fstat(fileno(file), &info) != 0) return -1;
    return info.st_size;
}

}  // namespace shapefile_path
