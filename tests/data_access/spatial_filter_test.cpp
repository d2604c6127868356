/*
 * Tests the evaluation of spatial filter trees against a geometry. The classes here are the three
 * kinds of node: an empty one that sets no condition, leaves that compare the geometry with a
 * rectangle or a point, and inner nodes that join two children. test() on a node reads it through
 * its virtual getters, while testSpatialFilter() also takes the record's box and can reject on
 * that before the geometry counts. Nearly all cases use the diagonal from (0, 0) to (10, 10), so
 * the expected answers can be worked out by hand.
 */
#include "data/spatial_filter.h"

#include <gtest/gtest.h>

#include <memory>

#include "geometry/point.h"
#include "geometry/polyline.h"
#include "geometry/rect.h"

namespace {

class KEmptyFilter : public KSpatialFilter {
public:
    int getNodeKind() const override { return KSPATIAL_EMPTY; }
};

// A leaf with a rectangle as its query. Direction 0 asks whether the tested geometry is within the
// rectangle; 1 swaps the two roles.
class KGeometryLeaf : public KSpatialFilter {
public:
    KGeometryLeaf(int predicate, KRect query, int direction = 0)
        : m_predicate(predicate), m_query(query), m_direction(direction) {}

    int getNodeKind() const override { return KSPATIAL_LEAF; }
    int getPredicate() const override { return m_predicate; }
    const KGeometry* getQueryGeometry() const override { return &m_query; }
    int getDirection() const override { return m_direction; }

private:
    int m_predicate;
    KRect m_query;
    int m_direction;
};

// A leaf that passes geometries no farther than a distance from a point. It offers a query point
// in place of a query geometry.
class KDistanceLeaf : public KSpatialFilter {
public:
    KDistanceLeaf(double x, double y, double distance) : m_point(x, y), m_distance(distance) {}

    int getNodeKind() const override { return KSPATIAL_LEAF; }
    int getPredicate() const override { return KSF_Distance; }
    const KPoint* getQueryPoint() const override { return &m_point; }
    double getDistance() const override { return m_distance; }

private:
    KPoint m_point;
    double m_distance;
};

// Joins two children, with combine 1 for "and" and 0 for "or". The children are not owned, so they
// must outlive the node; either may be null.
class KInnerNode : public KSpatialFilter {
public:
    KInnerNode(const KSpatialFilter* first, const KSpatialFilter* second, int combine)
        : m_first(first), m_second(second), m_combine(combine) {}

    int getNodeKind() const override { return KSPATIAL_INNER; }
    const KSpatialFilter* getChild(int which) const override {
        return which == 0 ? m_first : m_second;
    }
    int getCombine() const override { return m_combine; }

private:
    const KSpatialFilter* m_first;
    const KSpatialFilter* m_second;
    int m_combine;
};

// The diagonal from (0, 0) to (10, 10).
std::unique_ptr<KPolyline> diagonal() {
    auto line = std::make_unique<KPolyline>();
    const double x[] = {0.0, 10.0};
    const double y[] = {0.0, 10.0};
    // One part of two points, with x and y given as separate arrays.
    line->addPart(2, x, y);
    return line;
}

}  // namespace

TEST(SpatialFilter, EmptyNodePassesEverything) {
    KEmptyFilter empty;
    std::unique_ptr<KPolyline> line = diagonal();
    EXPECT_EQ(empty.test(line.get()), 1);
    EXPECT_EQ(empty.test(nullptr), 1);
    // Without a tree everything passes, even with a null geometry and a box whose second corner
    // lies below its first.
    EXPECT_EQ(testSpatialFilter(nullptr, KBox{0, 0, -1, -1}, nullptr), 1);
}

TEST(SpatialFilter, LeavesAskTheirPredicate) {
    std::unique_ptr<KPolyline> line = diagonal();
    struct Case {
        const char* what;
        const KSpatialFilter& filter;
        int expected;
    };
    // This rectangle spans x 4 to 8 and y 2 to 8, so the line runs through it, for instance at (5,
    // 5).
    KGeometryLeaf crossing(KSF_Intersects, KRect(4, 8, 8, 2));
    // Starts at 11 on both axes, just past the line's end at 10.
    KGeometryLeaf aside(KSF_Intersects, KRect(11, 15, 15, 11));
    KGeometryLeaf around(KSF_Within, KRect(-1, 11, 11, -1));
    KGeometryLeaf aroundReversed(KSF_Within, KRect(-1, 11, 11, -1), 1);
    // The nearest point of the line to (10, 0) is (5, 5), so the distance is the root of 50, about
    // 7.07: beyond 5 but inside 8.
    KDistanceLeaf far(10, 0, 5);
    KDistanceLeaf near(10, 0, 8);
    // The rectangle is far from the line, so a pass can only mean that an unknown predicate sets
    // no condition.
    KGeometryLeaf unknownPredicate(9, KRect(100, 101, 101, 100));
    const Case cases[] = {
        {"intersects a crossing box", crossing, 1}, {"intersects a box beyond the line", aside, 0},
        {"line within the query", around, 1},       {"query within the line", aroundReversed, 0},
        {"point 7.07 away, distance 5", far, 0},    {"point 7.07 away, distance 8", near, 1},
        {"unknown predicate", unknownPredicate, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.filter.test(line.get()), c.expected) << c.what;
    // A leaf with a known predicate fails a missing geometry, whereas the empty node passes it.
    EXPECT_EQ(crossing.test(nullptr), 0);
}

TEST(SpatialFilter, InnerNodesCombineWithAndOrOr) {
    std::unique_ptr<KPolyline> line = diagonal();
    KGeometryLeaf pass(KSF_Intersects, KRect(4, 8, 8, 2));
    KDistanceLeaf fail(10, 0, 5);
    struct Case {
        const KSpatialFilter* first;
        const KSpatialFilter* second;
        int combine;
        int expected;
    };
    // The same pair of pass and fail gives 0 under combine 1 and 1 under combine 0; the swapped
    // pair shows that "or" does not stop at a failing first child.
    const Case cases[] = {
        {&pass, &fail, 1, 0},
        {&pass, &fail, 0, 1},
        {&fail, &pass, 0, 1},
        {&fail, &fail, 0, 0},
        {&pass, &pass, 1, 1},
        // An absent child sets no condition.
        {&pass, nullptr, 1, 1},
        {&fail, nullptr, 1, 0},
        {nullptr, nullptr, 0, 1},
    };
    for (const Case& c : cases) {
        KInnerNode node(c.first, c.second, c.combine);
        EXPECT_EQ(node.test(line.get()), c.expected)
            << (c.first == &pass) << (c.second == &pass) << " combine " << c.combine;
    }
    // left is pass or fail, which gives 1; nested is that and fail, which gives 0.
    KInnerNode left(&pass, &fail, 0);
    KInnerNode nested(&left, &fail, 1);
    EXPECT_EQ(nested.test(line.get()), 0);
}

TEST(SpatialFilter, TreeWalkRejectsByTheRecordBoxFirst) {
    std::unique_ptr<KPolyline> line = diagonal();
    KGeometryLeaf crossing(KSF_Intersects, KRect(4, 8, 8, 2));
    // A record box far from the query is rejected whatever its geometry.
    EXPECT_EQ(testSpatialFilter(&crossing, KBox{50, 50, 60, 60}, line.get()), 0);
    // This box overlaps the query, so the decision falls to the geometry, which crosses it.
    EXPECT_EQ(testSpatialFilter(&crossing, KBox{0, 0, 10, 10}, line.get()), 1);
}
