/*
 * Builds a geographic system from WKT, writes it back and compares it with others. Reading goes
 * from the outside in: the GEOGCS element is delimited first, then the datum, prime meridian and
 * unit are read from within it, and one unreadable part makes the whole result null. Comparison
 * goes through the unit factor, so numbers are weighed after scaling, not as written.
 */
#include "crs/geographic_coordinate_system.h"

#include <cmath>

#include "crs/wkt_readers_p.h"

namespace {

// The tolerance is absolute and applies after scaling: 2.5969213 grads and 2.33722917 degrees both
// come to about 0.040792 radians. A NaN on either side compares as different.
bool sameScaled(double a, double factorA, double b, double factorB) {
    return std::fabs(a * factorA - b * factorB) <= kCrsTolerance;
}

}  // namespace

KGeographicCoordinateSystem::KGeographicCoordinateSystem(std::string name, KRef<KDatum> datum,
                                                         KRef<KPrimeMeridian> primem,
                                                         KRef<KAngularUnit> unit)
    : KCoordinateReferenceSystem("KGeographicCoordinateSystem", std::move(name)),
      m_datum(std::move(datum)),
      m_primem(std::move(primem)),
      m_unit(std::move(unit)) {}

std::string KGeographicCoordinateSystem::toWkt() const {
    return "GEOGCS[\"" + std::string(getName()) + "\"," + m_datum->toWkt() + "," +
           m_primem->toWkt() + "," + m_unit->toWkt() + "]";
}

// The spheroid's lengths are scaled by the angular factor too, so one semi-major axis of 6378137
// gives about 111319 in a system in degrees but 100188 in one in grads, and the two are not the
// same. Names take no part; sameDatum in crs_transform.cpp compares datum names on top of this.
bool KGeographicCoordinateSystem::isSame(const KCoordinateReferenceSystem* other) const {
    const auto* geographic = dynamic_cast<const KGeographicCoordinateSystem*>(other);
    if (!geographic) return false;
    const double mine = m_unit->getFactor();
    const double theirs = geographic->m_unit->getFactor();
    const KSpheroid* a = m_datum->getSpheroid();
    const KSpheroid* b = geographic->m_datum->getSpheroid();
    return sameScaled(b->getSemiMajor(), theirs, a->getSemiMajor(), mine) &&
           sameScaled(b->getSemiMinor(), theirs, a->getSemiMinor(), mine) &&
           sameScaled(b->getInverseFlattening(), theirs, a->getInverseFlattening(), mine) &&
           sameScaled(b->getE2(), theirs, a->getE2(), mine) &&
           sameScaled(b->getEp2(), theirs, a->getEp2(), mine) &&
           sameScaled(geographic->m_primem->getLongitude(), theirs, m_primem->getLongitude(), mine);
}

// Compares factors, not unit names; a null or non-geographic system answers false.
bool KGeographicCoordinateSystem::isSameUnit(const KCoordinateReferenceSystem* other) const {
    const auto* geographic = dynamic_cast<const KGeographicCoordinateSystem*>(other);
    if (!geographic) return false;
    return std::fabs(geographic->m_unit->getFactor() - m_unit->getFactor()) <= kCrsTolerance;
}

KGeographicCoordinateSystem* KGeographicCoordinateSystem::fromWkt(std::string_view text) {
    return wkt::readWhole(text, wkt::readGeographicSystem);
}

namespace wkt {

KGeographicCoordinateSystem* readGeographicSystem(const Text& text, std::size_t at) {
    constexpr std::string_view keyword = "GEOGCS[";
    const std::optional<Span> span = text.element(at, keyword, 5);
    if (!span) return nullptr;
    std::optional<std::string> name = readName(text, *span, keyword);
    if (!name) return nullptr;
    // Each part is looked for inside this element only, so that a system
    // missing one never borrows it from whatever text follows.
    KRef<KDatum> datum(readDatum(text, text.find("DATUM[", span->begin, span->end)));
    if (!datum) return nullptr;
    KRef<KPrimeMeridian> primem(
        readPrimeMeridian(text, text.find("PRIMEM[", span->begin, span->end)));
    if (!primem) return nullptr;
    KRef<KAngularUnit> unit(readAngularUnit(text, text.find("UNIT[", span->begin, span->end)));
    if (!unit) return nullptr;
    // The null checks above uphold the constructor's precondition: toWkt and isSame dereference
    // all three parts unchecked.
    auto* system = new KGeographicCoordinateSystem(std::move(*name), std::move(datum),
                                                   std::move(primem), std::move(unit));
    // Keeps only this element's slice of the input, so text around it is not stored with the
    // system.
    system->setSourceWkt(std::string(text.view().substr(span->begin, span->end - span->begin)));
    return system;
}

}  // namespace wkt
