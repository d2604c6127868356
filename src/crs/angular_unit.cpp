#include "crs/angular_unit.h"

#include "crs/wkt_readers_p.h"

KAngularUnit::KAngularUnit(std::string name, double factor)
    : KWktObject("KAngularUnit", std::move(name)), m_factor(factor) {}

std::string KAngularUnit::toWkt() const {
    return "UNIT[\"" + std::string(getName()) + "\"," + wkt::formatFixed(m_factor, 20) + "]";
}

KAngularUnit* KAngularUnit::fromWkt(std::string_view text) {
    return wkt::readWhole(text, wkt::readAngularUnit);
}

namespace wkt {

KAngularUnit* readAngularUnit(const Text& text, std::size_t at) {
    std::optional<NamedValue> element = readNamedValue(text, at, "UNIT[");
    // A unit of factor 0 or less would turn every converted coordinate into
    // an infinity or flip it.
    if (!element || !(element->value > 0)) return nullptr;
    return new KAngularUnit(std::move(element->name), element->value);
}

}  // namespace wkt
