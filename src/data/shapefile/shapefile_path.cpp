#include "data/shapefile/shapefile_path_p.h"

namespace shapefile_path {

std::string baseName(const std::string& path) {
    const std::size_t cut = path.find_last_of("./\\");
    if (cut == std::string::npos || path[cut] != '.') return path;
    return path.substr(0, cut);
}

}  // namespace shapefile_path
