#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "data/shapefile/shapefile_path_p.h"
#include "kcp/kcp_error.h"

namespace shapefile_path {

std::string baseName(const std::string& path) {
    const std::size_t cut = path.find_last_of("./\\");
    if (cut == std::string::npos || path[cut] != '.') return path;
    return path.substr(0, cut);
}

FILE* openFile(const std::string& path, ShapefileAccess access) {
    if (access == ShapefileAccess::ReadOnly) return std::fopen(path.c_str(), "rb");
    FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file && errno != ENOENT) {
        KCPError(KCE_Failure, KCPE_AppDefined, "cannot write %s: %s", path.c_str(),
                 std::strerror(errno));
    }
    return file;
}

FILE* openEitherCase(const std::string& base, const std::string& extension,
                     ShapefileAccess access) {
    if (FILE* file = openFile(base + "." + extension, access)) return file;
    std::string upper = extension;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return openFile(base + "." + upper, access);
}

bool refuseFile(const std::string& path, const char* format, ...) {
    char reason[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reason, sizeof reason, format, arguments);
    va_end(arguments);
    KCPError(KCE_Failure, KCPE_AppDefined, "%s: %s", path.c_str(), reason);
    return false;
}

std::int64_t fileLength(FILE* file) {
    struct stat info;
    if (fstat(fileno(file), &info) != 0) return -1;
    return info.st_size;
}

}  // namespace shapefile_path
