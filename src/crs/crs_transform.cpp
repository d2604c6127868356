#include "crs/crs_transform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "crs/transform_point.h"

namespace {

// Farther from a projection's origin than this no place on the earth lies
// in any projection worth drawing; PROJ still gives such coordinates for
// points at the edge of a projection's domain (the far side of the globe in
// a polar system), and drawing them would smear a feature across the map.
constexpr double kMaxPlaneMetres = 1e8;

const KGeographicCoordinateSystem* geographicBase(const KCoordinateReferenceSystem* crs) {
    if (const auto* geographic = dynamic_cast<const KGeographicCoordinateSystem*>(crs)) {
        return geographic;
    }
    const auto* projected = dynamic_cast<const KProjectedCoordinateSystem*>(crs);
    return projected ? projected->getGeogCS() : nullptr;
}

// A datum name as the dialects spell it alike: ESRI's "D_WGS_1984", GDAL's
// "WGS_1984" and "WGS 84" all give "wgs1984" or "wgs84".
std::string comparableDatumName(std::string name) {
    if (name.size() > 2 && (name[0] == 'D' || name[0] == 'd') && name[1] == '_') name.erase(0, 2);
    std::string letters;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            letters.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return letters;
}

// The same datum: the same spheroid and prime meridian (the engine's own
// comparison) under the same datum name.
bool sameDatum(const KCoordinateReferenceSystem* a, const KCoordinateReferenceSystem* b) {
    const KGeographicCoordinateSystem* baseA = geographicBase(a);
    const KGeographicCoordinateSystem* baseB = geographicBase(b);
    if (!baseA || !baseB || !baseA->isSame(baseB)) return false;
    return comparableDatumName(KDatumName(a)) == comparableDatumName(KDatumName(b));
}

// Whether the engine projects the system itself.
bool projectedByEngine(const KCoordinateReferenceSystem* crs) {
    const auto* projected = dynamic_cast<const KProjectedCoordinateSystem*>(crs);
    return !projected || projected->getProjectionKind() != 0;
}

// Whether PROJ knows a transformation between the two systems that is more
// than a guess ("ballpark": the datum change left out), with only the grids
// that are installed.
bool hasRealTransformation(const PJ* source, const PJ* target) {
    PJ_CONTEXT* context = KProjContext();
    PJ_OPERATION_FACTORY_CONTEXT* factory = KProj().proj_create_operation_factory_context(context, nullptr);
    if (!factory) return false;
    KProj().proj_operation_factory_context_set_allow_ballpark_transformations(context, factory, 0);
    KProj().proj_operation_factory_context_set_grid_availability_use(
        context, factory, PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
    KProj().proj_operation_factory_context_set_spatial_criterion(
        context, factory, PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
    PJ_OBJ_LIST* operations = KProj().proj_create_operations(context, source, target, factory);
    const bool found = operations && KProj().proj_list_get_count(operations) > 0;
    KProj().proj_list_destroy(operations);
    KProj().proj_operation_factory_context_destroy(factory);
    return found;
}

// Pairs of systems (by the texts PROJ is given) between which PROJ built no
// transformation, with what was said: asking again costs PROJ seconds of
// searching each time, and every layer of every redraw would ask.
class FailedPairs {
public:
    std::optional<std::string> find(const std::string& source, const std::string& target) {
        const std::lock_guard<std::mutex> lock(m_guard);
        const auto found = m_problems.find({source, target});
        if (found == m_problems.end()) return std::nullopt;
        return found->second;
    }
    void remember(const std::string& source, const std::string& target, const std::string& problem) {
        const std::lock_guard<std::mutex> lock(m_guard);
        if (m_problems.size() >= kMaxRemembered) m_problems.clear();
        m_problems[{source, target}] = problem;
    }

private:
    static constexpr std::size_t kMaxRemembered = 256;
    std::mutex m_guard;
    std::map<std::pair<std::string, std::string>, std::string> m_problems;
};

FailedPairs& failedPairs() {
    static FailedPairs pairs;
    return pairs;
}

}  // namespace

std::string KDatumName(const KCoordinateReferenceSystem* crs) {
    const KGeographicCoordinateSystem* base = geographicBase(crs);
    return base ? std::string(base->getDatum()->getName()) : std::string();
}

KCrsTransform::KCrsTransform(const KCoordinateReferenceSystem* source,
                             const KCoordinateReferenceSystem* target)
    : m_source(source), m_target(target) {
    if (!source || !target) return;
    if (const auto* geographic = dynamic_cast<const KGeographicCoordinateSystem*>(source)) {
        const double factor = geographic->getUnit()->getFactor();
        if (factor > 0) m_maxlatitude = (M_PI / 2) / factor * (1 + 1e-12);
    }
    if (const auto* projected = dynamic_cast<const KProjectedCoordinateSystem*>(target)) {
        const double factor = projected->getUnit()->getFactor();
        if (factor > 0) m_maxplane = kMaxPlaneMetres / factor;
    }
    const bool datum = sameDatum(source, target);
    if (datum && projectedByEngine(source) && projectedByEngine(target)) {
        m_route = Route::kEngine;
        return;
    }
    buildProjRoute(datum);
}

void KCrsTransform::buildProjRoute(bool sameDatum) {
    const std::string sourceText = m_source->getProjText();
    const std::string targetText = m_target->getProjText();
    if (std::optional<std::string> problem = failedPairs().find(sourceText, targetText)) {
        m_problem = std::move(*problem);
        return;
    }
    buildNewProjRoute(sameDatum, sourceText, targetText);
    if (m_route == Route::kNone) failedPairs().remember(sourceText, targetText, m_problem);
}

void KCrsTransform::buildNewProjRoute(bool sameDatum, const std::string& sourceText,
                                      const std::string& targetText) {
    KProjObject source = KProjFromWkt(sourceText);
    KProjObject target = KProjFromWkt(targetText);
    if (!source || !target) {
        m_problem = "The coordinate system \"";
        m_problem.append(source ? m_target->getName() : m_source->getName())
            .append("\" is not understood by PROJ: the layer cannot be converted.");
        return;
    }
    PJ_CONTEXT* context = KProjContext();
    if (!sameDatum && !hasRealTransformation(source.get(), target.get())) {
        m_problem = "No datum transformation from \"";
        m_problem.append(KDatumName(m_source))
            .append("\" to \"")
            .append(KDatumName(m_target))
            .append("\" is available: the layer is drawn without a datum shift.");
    }
    KProjObject transformation(
        KProj().proj_create_crs_to_crs_from_pj(context, source.get(), target.get(), nullptr, nullptr));
    if (!transformation) {
        m_problem = "No transformation from \"";
        m_problem.append(m_source->getName())
            .append("\" to \"")
            .append(m_target->getName())
            .append("\" is available: the layer cannot be converted.");
        return;
    }
    // Longitude (easting) first on both sides, as the engine stores them.
    m_transformation.reset(KProj().proj_normalize_for_visualization(context, transformation.get()));
    if (m_transformation) m_route = Route::kProj;
}

int KCrsTransform::convertProbes(double* x, double* y, int n) {
    const long long counted = m_lost;
    const int lost = convert(x, y, n);
    m_lost = counted;
    return lost;
}

int KCrsTransform::convert(double* x, double* y, int n) {
    if (n <= 0) return 0;
    // Latitudes beyond the poles are no places; some projections would
    // still give them coordinates.
    if (m_maxlatitude > 0) {
        for (int i = 0; i < n; ++i) {
            if (!(std::fabs(y[i]) <= m_maxlatitude)) x[i] = y[i] = HUGE_VAL;
        }
    }
    if (m_route == Route::kEngine) {
        for (int i = 0; i < n; ++i) transformPoint(x[i], y[i], m_source, m_target, x[i], y[i]);
    } else if (m_route == Route::kProj) {
        KProj().proj_trans_generic(m_transformation.get(), PJ_FWD, x, sizeof(double), n, y, sizeof(double),
                           n, nullptr, 0, 0, nullptr, 0, 0);
    }
    int lost = 0;
    for (int i = 0; i < n; ++i) {
        const bool beyond = std::fabs(x[i]) > m_maxplane || std::fabs(y[i]) > m_maxplane;
        if (m_route == Route::kNone || beyond || !std::isfinite(x[i]) || !std::isfinite(y[i])) {
            x[i] = y[i] = HUGE_VAL;
            ++lost;
        }
    }
    m_lost += lost;
    return lost;
}

KRect KTransformBox(KCrsTransform& transform, const KRect& box, int samplesPerEdge) {
    const int steps = samplesPerEdge < 2 ? 1 : std::min(samplesPerEdge, 64) - 1;
    constexpr int kMaxSamples = 4 * 64;
    double xs[kMaxSamples];
    double ys[kMaxSamples];
    int n = 0;
    const double minx = box.m_left, maxx = box.m_right, miny = box.m_bottom, maxy = box.m_top;
    for (int i = 0; i < steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        xs[n] = minx + (maxx - minx) * t, ys[n++] = miny;  // bottom, left to right
        xs[n] = maxx, ys[n++] = miny + (maxy - miny) * t;  // right, upwards
        xs[n] = maxx - (maxx - minx) * t, ys[n++] = maxy;  // top, right to left
        xs[n] = minx, ys[n++] = maxy - (maxy - miny) * t;  // left, downwards
    }
    transform.convertProbes(xs, ys, n);
    double left = HUGE_VAL, bottom = HUGE_VAL, right = -HUGE_VAL, top = -HUGE_VAL;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) continue;
        left = std::fmin(left, xs[i]);
        right = std::fmax(right, xs[i]);
        bottom = std::fmin(bottom, ys[i]);
        top = std::fmax(top, ys[i]);
    }
    if (left > right) return KRect();
    return KRect(left, top, right, bottom);
}
