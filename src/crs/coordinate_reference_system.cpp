#include "crs/coordinate_reference_system.h"

#include <mutex>
#include <set>

#include "crs/geographic_coordinate_system.h"
#include "crs/proj_grids.h"
#include "crs/projected_coordinate_system.h"
#include "crs/wkt_readers_p.h"
#include "kcp/kcp_error.h"

namespace {

KCoordinateReferenceSystem* readSystem(const wkt::Text& text, std::size_t at) {
    if (KCoordinateReferenceSystem* projected = wkt::readProjectedSystem(text, at)) {
        return projected;
    }
    return wkt::readGeographicSystem(text, at);
}

// Each grid is named once in a session, however many layers or redraws
// read the text that names it.
void warnOfGrids(const std::vector<std::string>& grids) {
    static std::mutex guard;
    static std::set<std::string> warned;
    const std::lock_guard<std::mutex> lock(guard);
    for (const std::string& grid : grids) {
        if (!warned.insert(grid).second) continue;
        KCPError(KCE_Warning, KCPE_AppDefined,
                 "The grid \"%s\" cannot be used (only grids installed with PROJ are): the "
                 "layer is drawn without its datum shift.",
                 grid.c_str());
    }
}

}  // namespace

KCoordinateReferenceSystem* KCoordinateReferenceSystem::fromWkt(std::string_view text) {
    // Grids named by the text are checked before PROJ may open them.
    std::vector<std::string> refused;
    const std::string safe = KWithoutUnusableGrids(text, refused);
    warnOfGrids(refused);
    if (safe.empty()) return nullptr;
    if (KCoordinateReferenceSystem* system = wkt::readWhole(safe, readSystem)) return system;
    return wkt::readOtherDialect(safe);
}
