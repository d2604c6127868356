#include "crs/wkt_object.h"

#include "crs/angular_unit.h"
#include "crs/datum.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/prime_meridian.h"
#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_parameter.h"
#include "crs/spheroid.h"
#include "crs/wkt_readers_p.h"

namespace {

// A text starting with "UNIT[" is always read as an angular unit: a unit
// alone does not say what it measures.
KWktObject* readAnyElement(const wkt::Text& text, std::size_t at) {
    if (KWktObject* element = wkt::readProjectedSystem(text, at)) return element;
    if (KWktObject* element = wkt::readGeographicSystem(text, at)) return element;
    if (KWktObject* element = wkt::readAngularUnit(text, at)) return element;
    if (KWktObject* element = wkt::readDatum(text, at)) return element;
    if (KWktObject* element = wkt::readPrimeMeridian(text, at)) return element;
    if (KWktObject* element = wkt::readParameter(text, at)) return element;
    return wkt::readSpheroid(text, at);
}

}  // namespace

KWktObject* KWktObject::fromWkt(std::string_view text) {
    if (KWktObject* element = wkt::readWhole(text, readAnyElement)) return element;
    return wkt::readOtherDialect(text);
}
