/*
 * Converts a single point by finding out at run time whether each system is projected or
 * geographic and taking the route that fits the pair. The projection maths sits in the systems'
 * own forward and inverse; the code here picks the calls and passes the units. sameProjection
 * decides whether two projected systems can skip that maths and just be rescaled. No state is kept
 * between calls.
 */
#include "crs/transform_point.h"

#include <cmath>

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"

namespace {

// Whether two projected systems place points alike up to their linear unit:
// the same projection (the Transverse Mercator family counting as one) on
// the same geographic system, with every parameter equal as written or
// once brought to metres (false easting and northing are lengths).
bool sameProjection(const KProjectedCoordinateSystem& a, const KProjectedCoordinateSystem& b) {
    // Two nonzero kinds match even if they differ, so "Gauss_Kruger" and "Transverse_Mercator"
    // pass; otherwise the projection names must be equal.
    const bool ownProjections = a.getProjectionKind() != 0 && b.getProjectionKind() != 0;
    if (!ownProjections && a.getProjection() != b.getProjection()) return false;
    if (!a.getGeogCS()->isSame(b.getGeogCS())) return false;
    if (a.getParameterCount() != b.getParameterCount()) return false;
    const double unitA = a.getUnit()->getFactor();
    const double unitB = b.getUnit()->getFactor();
    for (int i = 0; i < a.getParameterCount(); ++i) {
        const KProjectedCoordinateSystemParameter* mine = a.getParameter(i);
        const KProjectedCoordinateSystemParameter* theirs = b.findParameter(mine->getName());
        if (!theirs) return false;
        const bool sameValue = std::fabs(mine->getValue() - theirs->getValue()) <= kCrsTolerance;
        // A false easting of 1000 at factor 0.3048 matches 304.8 at factor 1, as both are 304.8
        // metres.
        const bool sameLength =
            std::fabs(mine->getValue() * unitA - theirs->getValue() * unitB) <= 1e-9;
        if (!sameValue && !sameLength) return false;
    }
    return true;
}

}  // namespace

int transformPoint(double x, double y, const KCoordinateReferenceSystem* source,
                   const KCoordinateReferenceSystem* target, double& outX, double& outY) {
    // A null system casts to null, so it matches no branch and ends in the final else.
    const auto* sourceProjected = dynamic_cast<const KProjectedCoordinateSystem*>(source);
    const auto* targetProjected = dynamic_cast<const KProjectedCoordinateSystem*>(target);
    const auto* sourceGeographic = dynamic_cast<const KGeographicCoordinateSystem*>(source);
    const auto* targetGeographic = dynamic_cast<const KGeographicCoordinateSystem*>(target);

    if (sourceProjected && targetGeographic) {
        sourceProjected->inverse(x, y, sourceProjected->getUnit(), outX, outY,
                                 targetGeographic->getUnit());
    } else if (sourceGeographic && targetProjected) {
        targetProjected->forward(x, y, sourceGeographic->getUnit(), outX, outY,
                                 targetProjected->getUnit());
    } else if (sourceProjected && targetProjected &&
               !sameProjection(*sourceProjected, *targetProjected)) {
        double longitude = 0;
        double latitude = 0;
        // Both calls get this one unit; with null, forward would read the angles in the target's
        // own geographic unit, which may differ.
        const KAngularUnit* angular = sourceProjected->getGeogCS()->getUnit();
        sourceProjected->inverse(x, y, nullptr, longitude, latitude, angular);
        targetProjected->forward(longitude, latitude, angular, outX, outY, nullptr);
    } else if (sourceProjected && targetProjected) {
        // With factors 0.3048 and 1, an x of 1000 becomes 304.8.
        const double scale = sourceProjected->getUnit()->getFactor();
        outX = x * scale / targetProjected->getUnit()->getFactor();
        outY = y * scale / targetProjected->getUnit()->getFactor();
    } else if (sourceGeographic && targetGeographic) {
        const double scale = sourceGeographic->getUnit()->getFactor();
        outX = x * scale / targetGeographic->getUnit()->getFactor();
        outY = y * scale / targetGeographic->getUnit()->getFactor();
    } else {
        return 0;
    }
    // The converted values are not checked here, so 1 can accompany HUGE_VAL.
    return 1;
}
