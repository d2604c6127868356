/*
 * Writes one named projection parameter as WKT and reads it back, with fromWkt and the reader of a
 * whole projected system sharing readParameter.
 */
#include "crs/projected_coordinate_system_parameter.h"

#include "crs/wkt_readers_p.h"

KProjectedCoordinateSystemParameter::KProjectedCoordinateSystemParameter(std::string name,
                                                                         double value)
    : KWktObject("KProjectedCoordinateSystemParameter", std::move(name)), m_value(value) {}

std::string KProjectedCoordinateSystemParameter::toWkt() const {
    return "PARAMETER[\"" + std::string(getName()) + "\"," + wkt::formatFixed(m_value, 6) + "]";
}

KProjectedCoordinateSystemParameter* KProjectedCoordinateSystemParameter::fromWkt(
    std::string_view text) {
    return wkt::readWhole(text, wkt::readParameter);
}

namespace wkt {

KProjectedCoordinateSystemParameter* readParameter(const Text& text, std::size_t at) {
    std::optional<NamedValue> element = readNamedValue(text, at, "PARAMETER[");
    // Null does not spoil the surrounding system: its parameter list leaves this element out and
    // goes on to the next.
    if (!element) return nullptr;
    return new KProjectedCoordinateSystemParameter(std::move(element->name), element->value);
}

}  // namespace wkt
