#include "crs/transform_point.h"

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"

int transformPoint(double x, double y, const KCoordinateReferenceSystem* source,
                   const KCoordinateReferenceSystem* target, double& outX, double& outY) {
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
    } else if (sourceProjected && targetProjected) {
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
    return 1;
}
