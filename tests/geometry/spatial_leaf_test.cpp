/*
 * Checks how one leaf of a spatial filter judges a record from its box and its geometry, answering
 * 1 for pass and 0 for fail. Each test sets the predicate and the operands it needs, then changes
 * one input at a time, so that a changed answer has one cause. The leaf points to query geometries
 * that the test itself keeps alive.
 */
#include "geometry/spatial_leaf.h"

#include <gtest/gtest.h>

#include "geometry/point.h"
#include "test_shapes.h"

namespace {

TEST(SpatialLeaf, DistanceLeafTestsTheBoxThenTheDistance) {
    KPoint query(0, 0);
    KPoint record(3, 4);
    const KBox recordBox{3, 4, 3, 4};
    KSpatialLeaf leaf;
    leaf.predicate = KSF_Distance;
    leaf.point = &query;

    // The points (0, 0) and (3, 4) are exactly 5 apart, so this pins the limit as inclusive; 4.9
    // just misses.
    leaf.distance = 5;
    EXPECT_EQ(testSpatialLeaf(leaf, recordBox, &record), 1);
    leaf.distance = 4.9;
    EXPECT_EQ(testSpatialLeaf(leaf, recordBox, &record), 0);
    // A box out of reach rejects the record before its geometry is measured.
    leaf.distance = 5;
    EXPECT_EQ(testSpatialLeaf(leaf, KBox{100, 100, 101, 101}, &record), 0);
}

TEST(SpatialLeaf, WithinLeafFollowsItsDirectionFlag) {
    auto record = makePolygon({square(0, 0, 10, 10)});
    const KBox recordBox{0, 0, 10, 10};
    KPoint pointInside(4, 6);
    auto bigQuery = makePolygon({square(-5, -5, 20, 20)});
    KSpatialLeaf leaf;
    leaf.predicate = KSF_Within;

    leaf.geometry = &pointInside;
    // With 1 the query must lie within the record, with 0 the record within the query. The point
    // passes the first way, and the larger polygon below passes the second.
    leaf.queryWithinRecord = 1;
    EXPECT_EQ(testSpatialLeaf(leaf, recordBox, record.get()), 1);
    leaf.queryWithinRecord = 0;
    EXPECT_EQ(testSpatialLeaf(leaf, recordBox, record.get()), 0);

    leaf.geometry = bigQuery.get();
    EXPECT_EQ(testSpatialLeaf(leaf, recordBox, record.get()), 1);
    leaf.queryWithinRecord = 1;
    EXPECT_EQ(testSpatialLeaf(leaf, recordBox, record.get()), 0);
}

TEST(SpatialLeaf, BoxesThatOnlyTouchPassNoWithinOrIntersectsLeaf) {
    auto record = makePolygon({square(0, 0, 10, 10)});
    auto neighbour = makePolygon({square(10, 0, 20, 10)});
    auto overlapping = makePolygon({square(5, 5, 15, 15)});
    KSpatialLeaf leaf;
    leaf.predicate = KSF_Intersects;

    leaf.geometry = overlapping.get();
    EXPECT_EQ(testSpatialLeaf(leaf, KBox{0, 0, 10, 10}, record.get()), 1);
    // The two squares share the whole side x = 10, but contact without overlap is not enough.
    leaf.geometry = neighbour.get();
    EXPECT_EQ(testSpatialLeaf(leaf, KBox{0, 0, 10, 10}, record.get()), 0);
    leaf.predicate = KSF_Within;
    EXPECT_EQ(testSpatialLeaf(leaf, KBox{0, 0, 10, 10}, record.get()), 0);
}

TEST(SpatialLeaf, UnknownPredicatesPassAndMissingRecordsFail) {
    KPoint query(0, 0);
    KSpatialLeaf leaf;
    leaf.point = &query;
    leaf.geometry = &query;
    leaf.distance = 1e9;
    const KBox box{-1, -1, 1, 1};
    // Values outside the three predicates filter nothing out: they pass before the record is
    // looked at, so even a null one gives 1.
    for (int predicate : {0, 4, -1}) {
        leaf.predicate = predicate;
        EXPECT_EQ(testSpatialLeaf(leaf, box, nullptr), 1);
    }
    // A known predicate needs the geometry. For the distance leaf the box holds the query point
    // and the limit is huge, so the missing record alone causes the 0.
    for (int predicate : {KSF_Distance, KSF_Within, KSF_Intersects}) {
        leaf.predicate = predicate;
        EXPECT_EQ(testSpatialLeaf(leaf, box, nullptr), 0);
    }
}

}  // namespace
