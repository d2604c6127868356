#pragma once
// KSpatialFilter: a condition on the geometry of a record, passed to
// KFeatureDataSet::query by callers that bring their own filter class.
//
// A filter is a tree. An empty node passes everything; an inner node combines
// its two children with AND (combine flag 1) or OR; a leaf asks one predicate
// (geometry/spatial_leaf.h): a distance from a query point, within a query
// geometry (either way round), or intersecting a query geometry. A concrete
// filter describes its node through the accessors; the base answers of each
// accessor are those of a node that lacks the thing asked for.

#include "geometry/geometry_math.h"
#include "geometry/spatial_leaf.h"

class KGeometry;
class KPoint;

enum KSpatialNodeKind { KSPATIAL_EMPTY = 0, KSPATIAL_LEAF = 1, KSPATIAL_INNER = 2 };

class KSpatialFilter {
public:
    virtual ~KSpatialFilter() = default;

    // KSPATIAL_EMPTY, KSPATIAL_LEAF, or any other value for an inner node.
    virtual int getNodeKind() const = 0;
    // Leaf: KSF_Distance, KSF_Within or KSF_Intersects; any other value
    // passes every record.
    virtual int getPredicate() const;
    // 1 when the geometry passes the filter. The base walks the tree with
    // the geometry's own envelope as the record box.
    virtual int test(const KGeometry* geometry) const;

    // Inner node: child 0 or 1; an absent child sets no condition.
    virtual const KSpatialFilter* getChild(int which) const;
    // Inner node: 1 combines the children with AND, else OR.
    virtual int getCombine() const;
    // Distance leaf.
    virtual const KPoint* getQueryPoint() const;
    virtual double getDistance() const;
    // Within and intersects leaves.
    virtual const KGeometry* getQueryGeometry() const;
    // Within leaf: 1 tests the query within the record, else the record
    // within the query.
    virtual int getDirection() const;

    // The leaf's question in the form the geometry tests read.
    KSpatialLeaf getLeaf() const;
};

// Walks the filter tree for one record: drivers that read a record's box
// before its geometry pass both, so that leaves reject by box first. An
// absent filter passes everything.
int testSpatialFilter(const KSpatialFilter* filter, const KBox& recordBox, const KGeometry* record);
