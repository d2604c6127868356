/*
 * Finds the projection file that shares a data file's base path and parses its text into a
 * coordinate system.
 */
#include "crs/projection_file.h"

#include <optional>

#include "crs/coordinate_reference_system.h"
#include "kcp/kcp_file_text.h"

namespace {

constexpr std::size_t kMaxProjectionText = 64 * 1024;

}  // namespace

KCoordinateReferenceSystem* KReadProjectionFile(const std::string& base) {
    std::string path(base);
    path.append(".prj");
    std::optional<std::string> text = KCPReadWholeFile(path.c_str(), kMaxProjectionText);
    if (!text) {
        // Only the three letters change and the dot stays; where file names are case-sensitive
        // this is another file.
        path.replace(path.size() - 3, 3, "PRJ");
        text = KCPReadWholeFile(path.c_str(), kMaxProjectionText);
    }
    if (!text) return nullptr;
    return KCoordinateReferenceSystem::fromWkt(*text);
}
