/*
 * Holds an ellipsoid given by its semi-major axis and inverse flattening, derives the other shape
 * values once at construction, and reads and writes it as WKT.
 */
#include "crs/spheroid.h"

#include "crs/wkt_readers_p.h"

namespace {

double semiMinorAxis(double semimajor, double inverseflattening) {
    // Zero stands for a sphere, whose axes are equal, and must not reach the division. Otherwise
    // 6378137 with 298.257223563 gives 6378137 - 21384.686, about 6356752.314.
    if (inverseflattening == 0) return semimajor;
    return semimajor - semimajor / inverseflattening;
}

}  // namespace

KSpheroid::KSpheroid(std::string name, double semimajor, double inverseflattening)
    : KWktObject("KSpheroid", std::move(name)),
      m_semimajor(semimajor),
      m_semiminor(semiMinorAxis(semimajor, inverseflattening)),
      m_inverseflattening(inverseflattening) {
    const double a2 = m_semimajor * m_semimajor;
    const double b2 = m_semiminor * m_semiminor;
    // The squared eccentricities, first over a2 and second over b2; both are 0 for a sphere.
    m_e2 = (a2 - b2) / a2;
    m_ep2 = (a2 - b2) / b2;
}

std::string KSpheroid::toWkt() const {
    return "SPHEROID[\"" + std::string(getName()) + "\"," + wkt::formatFixed(m_semimajor, 6) + "," +
           wkt::formatFixed(m_inverseflattening, 6) + "]";
}

KSpheroid* KSpheroid::fromWkt(std::string_view text) {
    return wkt::readWhole(text, wkt::readSpheroid);
}

namespace wkt {

KSpheroid* readSpheroid(const Text& text, std::size_t at) {
    constexpr std::string_view keyword = "SPHEROID[";
    const std::optional<Span> span = text.element(at, keyword, 1);
    if (!span) return nullptr;
    std::optional<std::string> name = readName(text, *span, keyword);
    if (!name) return nullptr;
    const std::size_t first = text.findComma(span->begin, span->end);
    const std::size_t second = text.findComma(first + 1, span->end);
    if (second == npos) return nullptr;
    const std::optional<double> semimajor = readNumber(text, first + 1, second);
    const std::optional<double> inverseflattening = readNumber(text, second + 1, span->end);
    if (!semimajor || !inverseflattening) return nullptr;
    // Written as negated comparisons so that NaN is refused too. An inverse flattening of 1 would
    // make the semi-minor axis 0 and the constructor would divide by it; between 0 and 1 the axis
    // would be negative.
    if (!(*semimajor > 0) || !(*inverseflattening == 0 || *inverseflattening > 1)) return nullptr;
    return new KSpheroid(std::move(*name), *semimajor, *inverseflattening);
}

}  // namespace wkt
