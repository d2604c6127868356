/*
 * Tests the free functions for points, segments, boxes, directions and part simplification. Most
 * tests walk a table of inputs with expected answers and trace the current row, so a failure names
 * its case. The segment predicates are also called with exchanged arguments, because their answer
 * must not depend on the order. The simplification test reuses one output vector from call to
 * call, which also shows that old contents are replaced.
 */
#include "geometry/geometry_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "test_shapes.h"

namespace {

// The orientation is the cross product of the segment and the vector to the point. For (5, 5e-15)
// it is 10 * 5e-15 = 5e-14 and counts as zero; for (5, 1e-3) it is 0.01 and does not. A zero
// orientation isn't enough, as (11, 0) is on the line but past the end.
TEST(GeometryMath, PointOnSegment) {
    struct Case {
        KVertex p1, p2, q;
        int expected;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, 0}, 1},     {{0, 0}, {10, 0}, {10, 0}, 1},  // an end
        {{0, 0}, {10, 0}, {11, 0}, 0},     // on the line, beyond the end
        {{0, 0}, {10, 0}, {5, 5e-15}, 1},  // |orient| below the tolerance
        {{0, 0}, {10, 0}, {5, 1e-3}, 0},  {{0, 0}, {4, 4}, {3, 3}, 1},
        {{2, 2}, {2, 2}, {2, 2}, 1},  // zero-length segment: its vertex
        {{2, 2}, {2, 2}, {2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q.x << "," << c.q.y);
        EXPECT_EQ(pointOnSegment(c.p1, c.p2, c.q), c.expected);
    }
}

// Intersecting includes touching at an end and overlapping along a line; crossing requires that
// the segments pass through each other, so those cases give 1 and 0. In the small x the
// orientations are about 1e-10 in size, but the product of two is about 1e-20, which a tolerance
// on the product would take for zero.
TEST(GeometryMath, SegmentsIntersectAndCross) {
    struct Case {
        const char* name;
        KVertex p1, p2, q1, q2;
        int intersect;
        int cross;
    };
    const Case cases[] = {
        {"x", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, 1},
        {"end to end", {0, 0}, {1, 0}, {1, 0}, {2, 1}, 1, 0},
        {"t", {0, 0}, {2, 0}, {1, 0}, {1, 1}, 1, 0},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, 0},
        {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 1, 0},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 0, 0},
        {"boxes overlap, lines miss", {0, 0}, {4, 4}, {3, 0}, {4, 0.5}, 0, 0},
        // Small coordinates: the tolerance applies to each orientation, not
        // to their product.
        {"small x", {0, 0}, {1e-5, 1e-5}, {0, 1e-5}, {1e-5, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentsIntersect(c.p1, c.p2, c.q1, c.q2), c.intersect);
        EXPECT_EQ(segmentsIntersect(c.q1, c.q2, c.p1, c.p2), c.intersect);
        EXPECT_EQ(segmentsCross(c.p1, c.p2, c.q1, c.q2), c.cross);
        // Exchanges the two segments and also reverses both, which must not change the answer.
        EXPECT_EQ(segmentsCross(c.q2, c.q1, c.p2, c.p1), c.cross);
    }
}

// The nearest point is the foot of the perpendicular, held to the segment's ends. From (-3, 4) the
// foot would be at x = -3, so the start (0, 0) is nearest and the distance is 5.
TEST(GeometryMath, PointSegmentDistance) {
    struct Case {
        KVertex q, p1, p2;
        double distance;
        KVertex nearest;
    };
    const Case cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, 3, {5, 0}},    // foot inside
        {{-3, 4}, {0, 0}, {10, 0}, 5, {0, 0}},   // before the start
        {{13, 4}, {0, 0}, {10, 0}, 5, {10, 0}},  // past the end
        {{5, 6}, {2, 2}, {2, 2}, 5, {2, 2}},     // zero-length segment
        {{0, 2}, {0, 0}, {2, 2}, std::sqrt(2.0), {1, 1}},
    };
    for (const Case& c : cases) {
        // Starts with a value no row expects, so a call that failed to write the nearest point
        // would be noticed.
        KVertex nearest{-99, -99};
        EXPECT_NEAR(pointSegmentDistance(c.q, c.p1, c.p2, &nearest), c.distance, 1e-12);
        EXPECT_NEAR(nearest.x, c.nearest.x, 1e-12);
        EXPECT_NEAR(nearest.y, c.nearest.y, 1e-12);
    }
}

TEST(GeometryMath, PointsEnvelope) {
    // No points give the empty box, marked by a maximum below the minimum; the null array is
    // acceptable because the count is 0.
    const KBox empty = pointsEnvelope(0, nullptr);
    EXPECT_TRUE(boxIsEmpty(empty));
    EXPECT_EQ(empty.minx, 0);
    EXPECT_EQ(empty.maxx, -1);

    // Both coordinates are negative, so an envelope that started from zero instead of the first
    // point would show a maximum of 0.
    const KVertex one[] = {{-5, -7}};
    const KBox single = pointsEnvelope(1, one);
    EXPECT_EQ(single.minx, -5);
    EXPECT_EQ(single.maxx, -5);
    EXPECT_EQ(single.miny, -7);
    EXPECT_EQ(single.maxy, -7);

    const KVertex points[] = {{3, 1}, {-2, 8}, {5, -4}};
    const KBox box = pointsEnvelope(3, points);
    EXPECT_EQ(box.minx, -2);
    EXPECT_EQ(box.miny, -4);
    EXPECT_EQ(box.maxx, 5);
    EXPECT_EQ(box.maxy, 8);
}

// Overlapping needs a shared interior, while touching accepts a shared edge: the box starting at x
// = 10 touches but doesn't overlap. Containment allows common edges, and a box shrunk to a point
// still overlaps when it lies strictly inside.
TEST(GeometryMath, BoxesOverlapOnlyBeyondTouching) {
    const KBox a{0, 0, 10, 10};
    EXPECT_TRUE(boxesOverlap(a, KBox{5, 5, 15, 15}));
    EXPECT_FALSE(boxesOverlap(a, KBox{10, 0, 20, 10}));
    EXPECT_TRUE(boxesTouch(a, KBox{10, 0, 20, 10}));
    EXPECT_TRUE(boxesOverlap(a, KBox{3, 4, 3, 4}));  // a point strictly inside
    EXPECT_FALSE(boxesTouch(a, KBox{11, 0, 20, 10}));
    EXPECT_TRUE(boxContains(a, KBox{0, 2, 10, 3}));
    EXPECT_FALSE(boxContains(a, KBox{-1, 2, 10, 3}));
}

TEST(GeometryMath, DirectionAngleWithYPointingDown) {
    // The constants label placement uses.
    const double pi = 3.14159265;
    const double twoPi = 6.2831853;
    struct Case {
        double x1, y1, x2, y2;
        double angle;
    };
    const Case cases[] = {
        {0, 0, 1, -1, std::atan(1.0)},  // up and to the right on screen
        {0, 0, 1, 0, 0},
        {1, 0, 0, 0, pi},
        {0, 0, 0, -1, 1.570796325},
        {0, 0, 0, 1, 4.712388975},
        {0, 0, -1, -1, std::atan(-1.0) + pi},
        {0, 0, -1, 1, std::atan(1.0) + pi},
        {0, 0, 1, 1, std::atan(-1.0) + twoPi},
        {2, 3, 2, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x2 << "," << c.y2);
        EXPECT_NEAR(directionAngle(c.x1, c.y1, c.x2, c.y2), c.angle, 1e-12);
    }
}

TEST(GeometryMath, SimplifyDropsRepeatsAndStraightThroughPoints) {
    auto polygon =
        makePolygon({Vertices{{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 0}},
                     Vertices{{0, 0}, {2, 0}, {1, 0}}});
    std::vector<KVertex> points;
    simplifyPart(*polygon, 0, points);
    // The eight points shrink to (0, 0), (2, 0), (2, 2), (0, 2), (0, 0): the doubled vertices go,
    // and so does (1, 0), which lies straight between its neighbours. The closing point stays.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[1].x, 2);
    EXPECT_EQ(points[1].y, 0);
    EXPECT_EQ(points[4].x, 0);
    EXPECT_EQ(points[4].y, 0);

    // The ring form also drops the closing repeat of the first point, leaving four.
    simplifyRing(*polygon, 0, points);
    EXPECT_EQ(points.size(), 4u);

    // Turning back is not straight through: the point stays.
    simplifyPart(*polygon, 1, points);
    EXPECT_EQ(points.size(), 3u);

    // There is no part 2, so the vector, which still holds three points, must come back empty.
    simplifyPart(*polygon, 2, points);
    EXPECT_TRUE(points.empty());
}

}  // namespace
