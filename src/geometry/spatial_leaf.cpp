/*
 * Decides whether one record passes one filter leaf, running a cheap box comparison before the
 * exact geometry predicate. The leaf's predicate code selects the test, and a leaf without its
 * query object rejects the record.
 */
#include "geometry/spatial_leaf.h"

#include "geometry/geometry_tolerance.h"
#include "geometry/point.h"
#include "geometry/spatial_predicates.h"

namespace {

int passesDistance(const KSpatialLeaf& leaf, const KBox& recordBox, const KGeometry* record) {
    if (!leaf.point) return 0;
    const double x = leaf.point->m_x;
    const double y = leaf.point->m_y;
    // The square around the circle of that radius: point (10, 20) with distance 5 reaches from (5,
    // 15) to (15, 25). Its corners lie farther away than the distance, so the exact measurement
    // must still follow.
    const KBox reach{x - leaf.distance, y - leaf.distance, x + leaf.distance, y + leaf.distance};
    if (!boxesTouch(recordBox, reach)) return 0;
    return geomAtMost(distanceTo(leaf.point, record), leaf.distance);
}

bool boxMeetsQuery(const KBox& recordBox, const KGeometry* query) {
    // The null test has to come first, since getInfo is called on the query.
    return query && boxesOverlap(recordBox, boxOf(query->getInfo()));
}

int passesWithin(const KSpatialLeaf& leaf, const KBox& recordBox, const KGeometry* record) {
    if (!boxMeetsQuery(recordBox, leaf.geometry)) return 0;
    // Argument order carries the direction: the first geometry is tested for lying inside the
    // second.
    if (leaf.queryWithinRecord) return isWithin(leaf.geometry, record);
    return isWithin(record, leaf.geometry);
}

int passesIntersects(const KSpatialLeaf& leaf, const KBox& recordBox, const KGeometry* record) {
    if (!boxMeetsQuery(recordBox, leaf.geometry)) return 0;
    return intersects(record, leaf.geometry);
}

}  // namespace

int testSpatialLeaf(const KSpatialLeaf& leaf, const KBox& recordBox, const KGeometry* record) {
    switch (leaf.predicate) {
        case KSF_Distance:
            return record ? passesDistance(leaf, recordBox, record) : 0;
        case KSF_Within:
            return record ? passesWithin(leaf, recordBox, record) : 0;
        case KSF_Intersects:
            return record ? passesIntersects(leaf, recordBox, record) : 0;
        default:
            return 1;
    }
}
