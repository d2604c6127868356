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

using Reader = KWktObject* (*)(const wkt::Text&, std::size_t);

// A text starting with "UNIT[" is always read as an angular unit: a unit
// alone does not say what it measures.
constexpr Reader kReaders[] = {
    [](const wkt::Text& t, std::size_t at) -> KWktObject* {
        return wkt::readProjectedSystem(t, at);
    },
    [](const wkt::Text& t, std::size_t at) -> KWktObject* {
        return wkt::readGeographicSystem(t, at);
    },
    [](const wkt::Text& t, std::size_t at) -> KWktObject* { return wkt::readAngularUnit(t, at); },
    [](const wkt::Text& t, std::size_t at) -> KWktObject* { return wkt::readDatum(t, at); },
    [](const wkt::Text& t, std::size_t at) -> KWktObject* { return wkt::readPrimeMeridian(t, at); },
    [](const wkt::Text& t, std::size_t at) -> KWktObject* { return wkt::readParameter(t, at); },
    [](const wkt::Text& t, std::size_t at) -> KWktObject* { return wkt::readSpheroid(t, at); },
};

KWktObject* readAnyElement(const wkt::Text& text, std::size_t at) {
    for (Reader read : kReaders) {
        if (KWktObject* element = read(text, at)) return element;
    }
    return nullptr;
}

}  // namespace

KWktObject* KWktObject::fromWkt(std::string_view text) {
    return wkt::readWhole(text, readAnyElement);
}
