/*
 * Cuts the extension off a path, and reports a refused file through KCPError.
 */
#include "data/shapefile/shapefile_path_p.h"

#include <cstdarg>
#include <cstdio>

#include "kcp/kcp_error.h"

namespace shapefile_path {

std::string baseName(const std::string& path) {
    // The last separator or dot decides: "a.b/roads" ends the search at "/" and comes back whole.
    const std::size_t cut = path.find_last_of("./\\");
    if (cut == std::string::npos || path[cut] != '.') return path;
    return path.substr(0, cut);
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

}  // namespace shapefile_path
