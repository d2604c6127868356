#include "crs/linear_unit.h"

#include "crs/wkt_readers_p.h"

KLinearUnit::KLinearUnit(std::string name, double factor)
    : KWktObject("KLinearUnit", std::move(name)), m_factor(factor) {}

std::string KLinearUnit::toWkt() const {
    return "UNIT[\"" + std::string(getName()) + "\"," + wkt::formatFixed(m_factor, 6) + "]";
}

KLinearUnit* KLinearUnit::fromWkt(std::string_view text) {
    return wkt::readWhole(text, wkt::readLinearUnit);
}

namespace wkt {

KLinearUnit* readLinearUnit(const Text& text, std::size_t at) {
    std::optional<NamedValue> element = readNamedValue(text, at, "UNIT[");
    // A unit of factor 0 or less would turn every converted coordinate into
    // an infinity or flip it.
    if (!element || !(element->value > 0)) return nullptr;
    return new KLinearUnit(std::move(element->name), element->value);
}

}  // namespace wkt
