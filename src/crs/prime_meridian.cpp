/*
 * Writes a prime meridian as WKT and reads it back, either from a text of its own or, through
 * readPrimeMeridian, from inside a geographic system.
 */
#include "crs/prime_meridian.h"

#include "crs/wkt_readers_p.h"

KPrimeMeridian::KPrimeMeridian(std::string name, double longitude)
    : KWktObject("KPrimeMeridian", std::move(name)), m_longitude(longitude) {}

std::string KPrimeMeridian::toWkt() const {
    return "PRIMEM[\"" + std::string(getName()) + "\"," + wkt::formatFixed(m_longitude, 6) + "]";
}

KPrimeMeridian* KPrimeMeridian::fromWkt(std::string_view text) {
    return wkt::readWhole(text, wkt::readPrimeMeridian);
}

namespace wkt {

KPrimeMeridian* readPrimeMeridian(const Text& text, std::size_t at) {
    std::optional<NamedValue> element = readNamedValue(text, at, "PRIMEM[");
    if (!element) return nullptr;
    // Unlike a unit's factor, the longitude may be zero or negative, so its value is not checked
    // here.
    return new KPrimeMeridian(std::move(element->name), element->value);
}

}  // namespace wkt
