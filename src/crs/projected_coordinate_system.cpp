/*
 * Reads projected systems from WKT, compares them, writes them back and converts points between
 * longitude/latitude and plane coordinates. readProjectedSystem cuts out the PROJCS element, reads
 * its parts and chooses the class by the projection's name. The forward and inverse given here
 * share one path: input is brought to the units of the system's own text, convertThroughProj runs
 * PROJ on it, and the result is scaled to the units the caller asked for. projection() builds the
 * PROJ conversion on first use and keeps it in mutable members, so const methods change state on
 * their first call.
 */
#include "crs/projected_coordinate_system.h"

#include <cmath>

#include "crs/transverse_mercator_projection.h"
#include "crs/wkt_readers_p.h"

KProjectedCoordinateSystem::KProjectedCoordinateSystem(std::string name,
                                                       KRef<KGeographicCoordinateSystem> geogcs,
                                                       std::string projection,
                                                       KParameterList parameters,
                                                       KRef<KLinearUnit> unit)
    : KProjectedCoordinateSystem("KProjectedCoordinateSystem", std::move(name), std::move(geogcs),
                                 std::move(projection), std::move(parameters), std::move(unit)) {}

// Derived classes pass their own class name through here; the public constructor delegates with
// the name of this class.
KProjectedCoordinateSystem::KProjectedCoordinateSystem(const char* className, std::string name,
                                                       KRef<KGeographicCoordinateSystem> geogcs,
                                                       std::string projection,
                                                       KParameterList parameters,
                                                       KRef<KLinearUnit> unit)
    : KCoordinateReferenceSystem(className, std::move(name)),
      m_geogcs(std::move(geogcs)),
      m_projection(std::move(projection)),
      m_parameters(std::move(parameters)),
      m_unit(std::move(unit)) {}

std::string KProjectedCoordinateSystem::toWkt() const {
    // A projection the engine does not know itself is written as it was
    // read: the text is all PROJ needs to convert it again.
    if (getProjectionKind() == 0 && !getSourceWkt().empty()) return getSourceWkt();
    // Appended piece by piece: GCC 12 misreads chains of string operator+
    // as overlapping copies.
    std::string text = "PROJCS[\"";
    // A system of kind 0 whose source text is empty is also put together here from its parts.
    text.append(getName()).append("\",").append(m_geogcs->toWkt());
    text.append(",PROJECTION[\"").append(m_projection).append("\"]");
    for (const auto& parameter : m_parameters) text.append(",").append(parameter->toWkt());
    text.append(",").append(m_unit->toWkt()).append("]");
    return text;
}

bool KProjectedCoordinateSystem::isSame(const KCoordinateReferenceSystem* other) const {
    const auto* projected = dynamic_cast<const KProjectedCoordinateSystem*>(other);
    if (!projected || !projected->m_geogcs->isSame(m_geogcs.get())) return false;
    // Outside the Transverse Mercator family the parameters alone do not
    // tell projections apart.
    const bool ownProjections = getProjectionKind() != 0 && projected->getProjectionKind() != 0;
    if (!ownProjections && projected->m_projection != m_projection) return false;
    if (projected->m_parameters.size() != m_parameters.size()) return false;
    const double mine = m_unit->getFactor();
    const double theirs = projected->m_unit->getFactor();
    for (const auto& parameter : projected->m_parameters) {
        const KProjectedCoordinateSystemParameter* match = findParameter(parameter->getName());
        if (!match) return false;
        // A length matches across units: a false easting of 500 in kilometres (factor 1000) and
        // one of 500000 in metres (factor 1) both come to 500000.
        if (std::fabs(parameter->getValue() * theirs - match->getValue() * mine) > kCrsTolerance) {
            return false;
        }
    }
    return true;
}

bool KProjectedCoordinateSystem::isSameUnit(const KCoordinateReferenceSystem* other) const {
    const auto* projected = dynamic_cast<const KProjectedCoordinateSystem*>(other);
    if (!projected) return false;
    return std::fabs(projected->m_unit->getFactor() - m_unit->getFactor()) <= kCrsTolerance;
}

void KProjectedCoordinateSystem::forward(double longitude, double latitude,
                                         const KAngularUnit* angularUnit, double& x, double& y,
                                         const KLinearUnit* linearUnit) const {
    // Angular factors are radians per unit, so multiplying by the caller's and dividing by this
    // one gives the geographic system's unit: 2 radians become 2 * 1 / 0.0174533, about 114.59
    // degrees. The conversion expects that unit because it is built from the system's text.
    const double ug = m_geogcs->getUnit()->getFactor();
    double a = angularUnit ? longitude * angularUnit->getFactor() / ug : longitude;
    double b = angularUnit ? latitude * angularUnit->getFactor() / ug : latitude;
    if (!convertThroughProj(PJ_FWD, a, b)) {
        x = y = HUGE_VAL;
        return;
    }
    // PROJ answered in this system's unit. For metres (1) and a caller wanting kilometres (1000)
    // the scale is 0.001, and 500000 becomes 500.
    const double scale = linearUnit ? m_unit->getFactor() / linearUnit->getFactor() : 1.0;
    x = a * scale;
    y = b * scale;
}

void KProjectedCoordinateSystem::inverse(double x, double y, const KLinearUnit* linearUnit,
                                         double& longitude, double& latitude,
                                         const KAngularUnit* angularUnit) const {
    // The ratio is the reverse of the one in forward, since x and y must reach this system's unit
    // before PROJ sees them: 500 in kilometres becomes 500000 for a system in metres.
    const double scale = linearUnit ? linearUnit->getFactor() / m_unit->getFactor() : 1.0;
    double a = x * scale;
    double b = y * scale;
    if (!convertThroughProj(PJ_INV, a, b)) {
        longitude = latitude = HUGE_VAL;
        return;
    }
    const double ug = m_geogcs->getUnit()->getFactor();
    longitude = angularUnit ? a * ug / angularUnit->getFactor() : a;
    latitude = angularUnit ? b * ug / angularUnit->getFactor() : b;
}

bool KProjectedCoordinateSystem::canConvert() const {
    // The kind is tested first, so asking an engine projection does not build a PROJ conversion it
    // has no use for.
    return getProjectionKind() != 0 || projection();
}

const PJ* KProjectedCoordinateSystem::projection() const {
    if (m_conversiontried) return m_conversion.get();
    // Set before the work starts, so that every early return below is remembered as a failure and
    // a refused text is not parsed again at each point converted.
    m_conversiontried = true;
    KProjObject system = KProjFromWkt(getProjText());
    // Passing this test also shows that PROJ is loaded, since its objects cannot exist otherwise;
    // the KProj() calls below depend on that.
    if (!system) return nullptr;
    PJ_CONTEXT* context = KProjContext();
    // A text with a datum shift (TOWGS84) reads as a bound system; the
    // projection is that of the system it is bound to.
    if (KProj().proj_get_type(system.get()) == PJ_TYPE_BOUND_CRS) {
        // The argument is evaluated before reset lets go of the bound system, so PROJ still reads
        // a live object.
        system.reset(KProj().proj_get_source_crs(context, system.get()));
        if (!system) return nullptr;
    }
    // Starting from the system's own geodetic system keeps one datum at both ends, so the
    // conversion is the bare projection with no datum shift in it.
    KProjObject base(KProj().proj_crs_get_geodetic_crs(context, system.get()));
    if (!base) return nullptr;
    KProjObject conversion(
        KProj().proj_create_crs_to_crs_from_pj(context, base.get(), system.get(), nullptr, nullptr));
    if (!conversion) return nullptr;
    // Longitude first and easting first, whatever axis order the text gives.
    m_conversion.reset(KProj().proj_normalize_for_visualization(context, conversion.get()));
    // Null as well when normalising failed, because reset stores whatever came back.
    return m_conversion.get();
}

// Both a and b are input and output. They are overwritten only on success, so after false they
// still hold what was passed in.
bool KProjectedCoordinateSystem::convertThroughProj(PJ_DIRECTION direction, double& a,
                                                    double& b) const {
    const PJ* conversion = projection();
    if (!conversion || !std::isfinite(a) || !std::isfinite(b)) return false;
    PJ_COORD coord = KProj().proj_coord(a, b, 0, 0);
    // PROJ takes a non-const object here, while projection() hands out a const one; hence the
    // cast.
    coord = KProj().proj_trans(const_cast<PJ*>(conversion), direction, coord);
    // proj_trans reports a point it cannot convert by filling the result with HUGE_VAL, so the
    // test for finite values is also the test for failure.
    if (!std::isfinite(coord.xy.x) || !std::isfinite(coord.xy.y)) return false;
    a = coord.xy.x;
    b = coord.xy.y;
    return true;
}

KProjectedCoordinateSystem* KProjectedCoordinateSystem::fromWkt(std::string_view text) {
    return wkt::readWhole(text, wkt::readProjectedSystem);
}

const KProjectedCoordinateSystemParameter* KProjectedCoordinateSystem::getParameter(
    int index) const {
    // An index out of range gives null. A pointer that is returned is borrowed: the system's list
    // goes on holding the parameter.
    if (index < 0 || index >= getParameterCount()) return nullptr;
    return m_parameters[index].get();
}

const KProjectedCoordinateSystemParameter* KProjectedCoordinateSystem::findParameter(
    std::string_view name) const {
    for (const auto& parameter : m_parameters) {
        if (name == parameter->getName()) return parameter.get();
    }
    return nullptr;
}

namespace wkt {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The name inside PROJECTION["..."]: from after its quote to the quote
// before the next closing bracket.
std::optional<std::string> readProjectionName(const Text& text, Span within) {
    constexpr std::string_view keyword = "PROJECTION[";
    const std::size_t at = text.find(keyword, within.begin, within.end);
    if (at == npos) return std::nullopt;
    const std::size_t quote = at + keyword.size();
    if (quote >= within.end || text.view()[quote] != '"') return std::nullopt;
    const std::size_t close = text.findClose(quote, within.end);
    // The closing quote must be a different character from the opening one. For PROJECTION["X"] at
    // 0, quote is 11 and close is 14, which gives length 1. With a single quote before the
    // bracket, close would be 12 and the unsigned length below would wrap round.
    if (close == npos || close < quote + 2) return std::nullopt;
    return std::string(text.view().substr(quote + 1, close - 1 - (quote + 1)));
}

// Every readable PARAMETER[...] of the element, in order; unreadable ones are
// skipped.
KParameterList readParameters(const Text& text, Span within) {
    constexpr std::string_view keyword = "PARAMETER[";
    KParameterList parameters;
    // Each search goes on one character after the last keyword, whether or not that element could
    // be read, so a bad one does not end the list.
    for (std::size_t at = text.find(keyword, within.begin, within.end); at != npos;
         at = text.find(keyword, at + 1, within.end)) {
        KRef<KProjectedCoordinateSystemParameter> parameter(readParameter(text, at));
        if (parameter) parameters.push_back(std::move(parameter));
    }
    return parameters;
}

// The linear unit is the second UNIT[ of the system; the first belongs to
// its geographic system.
KLinearUnit* readSecondUnit(const Text& text, Span within) {
    constexpr std::string_view keyword = "UNIT[";
    const std::size_t first = text.find(keyword, within.begin, within.end);
    if (first == npos) return nullptr;
    // Occurrences are counted, not nesting, so this holds only while GEOGCS stands before the
    // linear unit and contains exactly one UNIT[.
    return readLinearUnit(text, text.find(keyword, first + 1, within.end));
}

}  // namespace

KProjectedCoordinateSystem* readProjectedSystem(const Text& text, std::size_t at) {
    constexpr std::string_view keyword = "PROJCS[";
    // The size test comes first because substr throws when its start lies beyond the end of the
    // text.
    if (at <= text.view().size() && text.view().substr(at).starts_with(kByteOrderMark)) {
        at += kByteOrderMark.size();
    }
    const std::optional<Span> span = text.element(at, keyword, 8);
    if (!span) return nullptr;
    std::optional<std::string> name = readName(text, *span, keyword);
    std::optional<std::string> projection = readProjectionName(text, *span);
    if (!name || !projection) return nullptr;
    // Both parts go straight into references, so one that was read is released if the other turns
    // out to be missing.
    KRef<KGeographicCoordinateSystem> geogcs(
        readGeographicSystem(text, text.find("GEOGCS[", span->begin, span->end)));
    KRef<KLinearUnit> unit(readSecondUnit(text, *span));
    if (!geogcs || !unit) return nullptr;
    // Parameters are not required: a system with no readable one is still built, with an empty
    // list.
    KParameterList parameters = readParameters(text, *span);
    KProjectedCoordinateSystem* system = nullptr;
    // Names are compared exactly, case included. Any other spelling falls to the last branch and
    // so converts through PROJ.
    if (*projection == "Gauss_Kruger") {
        system = new KGaussKruGerProjection(std::move(*name), std::move(geogcs),
                                            std::move(parameters), std::move(unit));
    } else if (*projection == "Transverse_Mercator") {
        system = new KUTMProjection(std::move(*name), std::move(geogcs), std::move(parameters),
                                    std::move(unit));
    } else {
        system = new KProjectedCoordinateSystem(std::move(*name), std::move(geogcs),
                                                std::move(*projection), std::move(parameters),
                                                std::move(unit));
    }
    // Only the element itself is kept, without a byte-order mark or text that follows it. For kind
    // 0 this is what toWkt gives back.
    system->setSourceWkt(std::string(text.view().substr(span->begin, span->end - span->begin)));
    return system;
}

}  // namespace wkt
