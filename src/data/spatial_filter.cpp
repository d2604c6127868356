/*
 * Evaluates a filter tree against one record by recursion. test supplies the geometry's box and
 * starts testSpatialFilter, which asks each node it reaches for its kind. A leaf gathers its
 * accessors' answers through getLeaf and passes them to testSpatialLeaf, while an inner node
 * combines its children's results.
 */
#include "data/spatial_filter.h"

int KSpatialFilter::getPredicate() const {
    return 0;
}

int KSpatialFilter::test(const KGeometry* geometry) const {
    if (!geometry) return testSpatialFilter(this, KBox{0.0, 0.0, -1.0, -1.0}, nullptr);
    return testSpatialFilter(this, boxOf(geometry->getInfo()), geometry);
}

const KSpatialFilter* KSpatialFilter::getChild(int) const {
    return nullptr;
}

int KSpatialFilter::getCombine() const {
    return 1;
}

const KPoint* KSpatialFilter::getQueryPoint() const {
    return nullptr;
}

double KSpatialFilter::getDistance() const {
    return 0.0;
}

const KGeometry* KSpatialFilter::getQueryGeometry() const {
    return nullptr;
}

int KSpatialFilter::getDirection() const {
    return 0;
}

KSpatialLeaf KSpatialFilter::getLeaf() const {
    KSpatialLeaf leaf;
    leaf.predicate = getPredicate();
    leaf.point = getQueryPoint();
    leaf.distance = getDistance();
    leaf.geometry = getQueryGeometry();
    leaf.queryWithinRecord = getDirection();
    return leaf;
}

int testSpatialFilter(const KSpatialFilter* filter, const KBox& recordBox,
                      const KGeometry* record) {
    if (!filter) return 1;
    switch (filter->getNodeKind()) {
        case KSPATIAL_EMPTY:
            return 1;
        case KSPATIAL_LEAF:
            return testSpatialLeaf(filter->getLeaf(), recordBox, record);
        default:
            break;
    }
    // A first child that settles the result spares the second. A missing child counts as passed,
    // so under OR the node passes whatever the other child says.
    int first = testSpatialFilter(filter->getChild(0), recordBox, record);
    if (filter->getCombine() == 1) {
        return first && testSpatialFilter(filter->getChild(1), recordBox, record) ? 1 : 0;
    }
    return first || testSpatialFilter(filter->getChild(1), recordBox, record) ? 1 : 0;
}
