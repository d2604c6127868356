/*
 * Writes a datum as WKT with its spheroid nested inside, and reads one back through readDatum,
 * which readGeographicSystem also calls for the DATUM part of a larger text.
 */
#include "crs/datum.h"

#include "crs/wkt_readers_p.h"

KDatum::KDatum(std::string name, KRef<KSpheroid> spheroid)
    : KWktObject("KDatum", std::move(name)), m_spheroid(std::move(spheroid)) {}

std::string KDatum::toWkt() const {
    return "DATUM[\"" + std::string(getName()) + "\"," + m_spheroid->toWkt() + "]";
}

KDatum* KDatum::fromWkt(std::string_view text) {
    return wkt::readWhole(text, wkt::readDatum);
}

namespace wkt {

KDatum* readDatum(const Text& text, std::size_t at) {
    constexpr std::string_view keyword = "DATUM[";
    const std::optional<Span> span = text.element(at, keyword, 2);
    if (!span) return nullptr;
    std::optional<std::string> name = readName(text, *span, keyword);
    if (!name) return nullptr;
    // The search is bounded by this element's span, so a SPHEROID further on is never taken for
    // this datum's.
    KRef<KSpheroid> spheroid(readSpheroid(text, text.find("SPHEROID[", span->begin, span->end)));
    if (!spheroid) return nullptr;
    return new KDatum(std::move(*name), std::move(spheroid));
}

}  // namespace wkt
