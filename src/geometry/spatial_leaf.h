#pragma once
// The test of one leaf of a spatial filter against one record. A driver that
// walks a filter tree hands each leaf's predicate and query here together with
// the record's bounding box and its geometry; the box is checked first so
// that most records are rejected without touching their vertices.

#include "geometry/geometry_math.h"

class KPoint;

// Predicate codes of a spatial filter leaf.
enum KSpatialPredicate {
    KSF_Distance = 1,
    KSF_Within = 2,
    KSF_Intersects = 3,
};

// What a leaf asks. Only the members of its predicate are read: the distance
// leaf its point and distance, the within leaf its geometry and direction
// flag, the intersects leaf its geometry.
struct KSpatialLeaf {
    int predicate = 0;
    const KPoint* point = nullptr;
    double distance = 0.0;
    const KGeometry* geometry = nullptr;
    // Within: set to test the query within the record, else the record within
    // the query.
    int queryWithinRecord = 0;
};

// 1 when the record passes the leaf. A leaf with an unknown predicate passes
// every record; a missing record geometry passes no known predicate.
int testSpatialLeaf(const KSpatialLeaf& leaf, const KBox& recordBox, const KGeometry* record);
