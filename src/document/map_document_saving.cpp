/*
 * Writes the projection file before the document, so a failure there returns with the document
 * untouched.
 */
#include "document/map_document_saving.h"

#include "crs/coordinate_reference_system.h"
#include "document/document_file_p.h"
#include "map/map.h"
#include "map/map_control.h"

namespace {

// Needs at least three characters, or the subtraction wraps round; the caller tests this first.
// "a/map.xyz" gives "a/map.prj".
std::string projectionFilePath(const std::string& documentPath) {
    return documentPath.substr(0, documentPath.size() - 3) + "prj";
}

}  // namespace

bool KSaveMapDocument(const KMapControl& control, const std::string& path, std::string& error) {
    const KMap* map = control.getMap();
    const KCoordinateReferenceSystem* crs = map ? map->getCRS() : nullptr;
    if (crs && path.size() >= 3) {
        const std::string prj = projectionFilePath(path);
        if (!kdoc::replaceFile(prj.c_str(), crs->getProjText())) {
            error = prj + ": cannot be written";
            return false;
        }
    }
    if (!control.toCVDOC(path.c_str())) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}
