#include "crs/coordinate_reference_system.h"

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "crs/wkt_readers_p.h"

namespace {

KCoordinateReferenceSystem* readSystem(const wkt::Text& text, std::size_t at) {
    if (KCoordinateReferenceSystem* projected = wkt::readProjectedSystem(text, at)) {
        return projected;
    }
    return wkt::readGeographicSystem(text, at);
}

}  // namespace

KCoordinateReferenceSystem* KCoordinateReferenceSystem::fromWkt(std::string_view text) {
    if (KCoordinateReferenceSystem* system = wkt::readWhole(text, readSystem)) return system;
    return wkt::readOtherDialect(text);
}
