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
    // Appended piece by piece: GCC 12 misreads chains of string operator+
    // as overlapping copies.
    std::string text = "PROJCS[\"";
    text.append(getName()).append("\",").append(m_geogcs->toWkt());
    text.append(",PROJECTION[\"").append(m_projection).append("\"]");
    for (const auto& parameter : m_parameters) text.append(",").append(parameter->toWkt());
    text.append(",").append(m_unit->toWkt()).append("]");
    return text;
}

bool KProjectedCoordinateSystem::isSame(const KCoordinateReferenceSystem* other) const {
    const auto* projected = dynamic_cast<const KProjectedCoordinateSystem*>(other);
    if (!projected || !projected->m_geogcs->isSame(m_geogcs.get())) return false;
    if (projected->m_parameters.size() != m_parameters.size()) return false;
    const double mine = m_unit->getFactor();
    const double theirs = projected->m_unit->getFactor();
    for (const auto& parameter : projected->m_parameters) {
        const KProjectedCoordinateSystemParameter* match = findParameter(parameter->getName());
        if (!match) return false;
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

void KProjectedCoordinateSystem::forward(double, double, const KAngularUnit*, double&, double&,
                                         const KLinearUnit*) const {}

void KProjectedCoordinateSystem::inverse(double, double, const KLinearUnit*, double&, double&,
                                         const KAngularUnit*) const {}

KProjectedCoordinateSystem* KProjectedCoordinateSystem::fromWkt(std::string_view text) {
    return wkt::readWhole(text, wkt::readProjectedSystem);
}

const KProjectedCoordinateSystemParameter* KProjectedCoordinateSystem::getParameter(
    int index) const {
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
    if (close == npos || close < quote + 2) return std::nullopt;
    return std::string(text.view().substr(quote + 1, close - 1 - (quote + 1)));
}

// Every readable PARAMETER[...] of the element, in order; unreadable ones are
// skipped.
KParameterList readParameters(const Text& text, Span within) {
    constexpr std::string_view keyword = "PARAMETER[";
    KParameterList parameters;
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
    return readLinearUnit(text, text.find(keyword, first + 1, within.end));
}

}  // namespace

KProjectedCoordinateSystem* readProjectedSystem(const Text& text, std::size_t at) {
    constexpr std::string_view keyword = "PROJCS[";
    if (at <= text.view().size() && text.view().substr(at).starts_with(kByteOrderMark)) {
        at += kByteOrderMark.size();
    }
    const std::optional<Span> span = text.element(at, keyword, 8);
    if (!span) return nullptr;
    std::optional<std::string> name = readName(text, *span, keyword);
    std::optional<std::string> projection = readProjectionName(text, *span);
    if (!name || !projection) return nullptr;
    const bool gaussKruger = *projection == "Gauss_Kruger";
    if (!gaussKruger && *projection != "Transverse_Mercator") return nullptr;
    KRef<KGeographicCoordinateSystem> geogcs(
        readGeographicSystem(text, text.find("GEOGCS[", span->begin, span->end)));
    KRef<KLinearUnit> unit(readSecondUnit(text, *span));
    if (!geogcs || !unit) return nullptr;
    KParameterList parameters = readParameters(text, *span);
    if (gaussKruger) {
        return new KGaussKruGerProjection(std::move(*name), std::move(geogcs),
                                          std::move(parameters), std::move(unit));
    }
    return new KUTMProjection(std::move(*name), std::move(geogcs), std::move(parameters),
                              std::move(unit));
}

}  // namespace wkt
