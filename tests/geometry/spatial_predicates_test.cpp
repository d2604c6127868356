/*
 * Checks distance, containment and intersection between whole geometries of mixed types, including
 * holes, several parts, implied closing edges and null operands. The fixture supplies the two
 * polygons that are hard to judge by envelope, one with a hole and one with a notch, and each test
 * adds its own shapes around them. Containment depends on the order of its operands, whereas
 * intersection is run both ways round and must agree.
 */
#include "geometry/spatial_predicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/rect.h"
#include "test_shapes.h"

namespace {

// Polygons the cases share: a square with a square hole, and a square with a
// V notch cut from its top edge down to (5, 5).
const Vertices kNotch{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 5}, {4, 10}, {0, 10}};

class SpatialPredicates : public ::testing::Test {
protected:
    // Both rings are handed over with the same winding, so the cases do not depend on a hole
    // running in the opposite direction.
    std::unique_ptr<KPolygon> withHole = makePolygon({square(0, 0, 10, 10), square(3, 3, 6, 6)});
    std::unique_ptr<KPolygon> notched = makePolygon({kNotch});
};

TEST_F(SpatialPredicates, DistanceTo) {
    KPoint origin(0, 0);
    KPoint far(3, 4);
    // The nearest spot is (10, 0), in the middle of the first part, at distance 10. Measuring to
    // vertices alone would give about 11.18. The second part is a single vertex.
    auto line = makePolyline({{{10, -5}, {10, 5}}, {{20, 20}}});
    KMultiPoint multi;
    multi.appendPoint(6, 8);
    multi.appendPoint(-1, 1);
    // An unclosed ring: the nearest edge is the closing one.
    auto triangle = makePolygon({{{10, 0}, {20, 10}, {10, 10}}});
    KRect rect(0, 1, 1, 0);

    KPoint inHole(4, 4);
    KPoint outside(-3, 5);
    EXPECT_DOUBLE_EQ(distanceTo(&origin, &far), 5);
    EXPECT_DOUBLE_EQ(distanceTo(&origin, line.get()), 10);
    EXPECT_DOUBLE_EQ(distanceTo(&origin, &multi), std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(distanceTo(&far, triangle.get()), 7);
    // A hole is outside the polygon: the distance is to the hole's edge.
    EXPECT_DOUBLE_EQ(distanceTo(&inHole, withHole.get()), 1);
    EXPECT_DOUBLE_EQ(distanceTo(&outside, withHole.get()), 3);
    // A KRect is not measured, although the origin is one of its corners; it gets the same answer
    // as a null on either side.
    EXPECT_EQ(distanceTo(&origin, &rect), kNoDistance);
    EXPECT_EQ(distanceTo(&origin, nullptr), kNoDistance);
    EXPECT_EQ(distanceTo(nullptr, &far), kNoDistance);
}

TEST_F(SpatialPredicates, IsWithin) {
    KPoint onEdge(10, 4);
    KPoint inHole(4, 4);
    KPoint inNotch(5, 8);
    KMultiPoint inside;
    inside.appendPoint(1, 1);
    inside.appendPoint(9, 2);
    KMultiPoint partly;
    partly.appendPoint(1, 1);
    partly.appendPoint(5, 8);
    // The first part passes under the notch tip, at y = 2.5 where x = 5. The second is a lone
    // vertex in the left arm, so a part without segments must be tested as a point.
    auto lineBelowNotch = makePolyline({{{1, 1}, {9, 4}}, {{2, 8}}});
    // Both ends lie inside the arms of the polygon; the line leaves it between x = 4.4 and x =
    // 5.6.
    auto lineAcrossNotch = makePolyline({{{1, 8}, {9, 8}}});
    auto smallSquare = makePolygon({square(1, 1, 3, 3)});
    // Only its closing edge (7, 9)-(3, 9) leaves the notched polygon.
    auto closingEdgeOut = makePolygon({{{3, 9}, {3, 4}, {7, 4}, {7, 9}}});
    auto inTheHole = makePolygon({square(4, 4, 5, 5)});
    // No edge of this square touches the hole from 3 to 6, and its corners are all in the filled
    // area. It still fails, because the hole lies inside it.
    auto aroundTheHole = makePolygon({square(2, 2, 7, 7)});
    auto besideTheHole = makePolygon({square(1, 1, 2, 9)});
    auto lineAcrossTheHole = makePolyline({{{1, 4}, {9, 4}}});
    KRect rectBelowNotch(1, 4, 9, 1);
    KRect rectOverNotch(1, 9, 9, 1);
    KRect bigRect(-1, 11, 11, -1);
    // Having no points does not count as being within something: the case expects 0 even against
    // the large rectangle.
    KMultiPoint empty;

    struct Case {
        const char* name;
        const KGeometry* a;
        const KGeometry* b;
        int expected;
    };
    // A point on the boundary counts as within, but one stray point or edge makes the whole
    // geometry fail. In "b a polyline" the point (5, 8) lies on the line and still gets 0, since a
    // polyline encloses nothing.
    const Case cases[] = {
        {"point on an edge", &onEdge, notched.get(), 1},
        {"point in a hole", &inHole, withHole.get(), 0},
        {"polygon in a hole", inTheHole.get(), withHole.get(), 0},
        {"polygon around the hole", aroundTheHole.get(), withHole.get(), 0},
        {"polygon beside the hole", besideTheHole.get(), withHole.get(), 1},
        {"polyline across the hole", lineAcrossTheHole.get(), withHole.get(), 0},
        {"point in the notch", &inNotch, notched.get(), 0},
        {"multipoint inside", &inside, notched.get(), 1},
        {"multipoint partly inside", &partly, notched.get(), 0},
        {"polyline inside", lineBelowNotch.get(), notched.get(), 1},
        {"polyline across the notch", lineAcrossNotch.get(), notched.get(), 0},
        {"polygon inside", smallSquare.get(), notched.get(), 1},
        {"polygon whose closing edge leaves", closingEdgeOut.get(), notched.get(), 0},
        {"rect inside", &rectBelowNotch, notched.get(), 1},
        {"rect over the notch", &rectOverNotch, notched.get(), 0},
        {"anything inside a rect's box", notched.get(), &bigRect, 1},
        {"larger than the rect", &bigRect, &rectOverNotch, 0},
        {"b a polyline", &inNotch, lineAcrossNotch.get(), 0},
        {"empty a", &empty, &bigRect, 0},
        {"missing b", &inside, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isWithin(c.a, c.b), c.expected);
    }
}

TEST_F(SpatialPredicates, Intersects) {
    auto left = makePolygon({square(0, 0, 10, 10)});
    auto right = makePolygon({square(10, 0, 20, 10)});
    auto overlapping = makePolygon({square(5, 5, 15, 15)});
    // No edges of this square and the large one meet, so the overlap shows only by testing whether
    // one lies inside the other, in both directions.
    auto contained = makePolygon({square(2, 2, 3, 3)});
    // The notch spans x = 4.2 to 5.8 at y = 9, so the triangle fits in it without contact. Its
    // envelope lies within that of the notched polygon, so envelopes alone would wrongly report a
    // hit.
    auto inNotch = makePolygon({{{4.8, 9}, {5.2, 9}, {5, 8}}});
    auto crossingA = makePolyline({{{0, 0}, {4, 4}}});
    auto crossingB = makePolyline({{{0, 4}, {4, 0}}});
    // The first part runs through (2, 2), where the point case expects a hit.
    auto apartLine = makePolyline({{{0, 0}, {4, 4}}, {{3, 0}, {4, 0.5}}});
    auto lineThrough = makePolyline({{{-5, 1}, {15, 2}}});
    auto lineInside = makePolyline({{{1, 1}, {2, 2}}});
    auto lineInNotch = makePolyline({{{4.9, 9.5}, {5.1, 7}}});
    // Its envelope overlaps that of the diagonal from (0, 0) to (4, 4), but at x = 3 and x = 4 it
    // stays well below that line.
    auto lineFar = makePolyline({{{3, 0}, {4, 0.5}}});
    KRect rect(8, 12, 12, 8);
    KPoint pointInside(2, 2);
    KPoint pointInNotch(5, 8);
    KPoint pointInHole(4, 4);
    auto inTheHole = makePolygon({square(4, 4, 5, 5)});
    // The third ring lies in the hole and is filled again, so the square that misses the plain
    // holed polygon meets this one.
    auto islandInTheHole = makePolygon({square(0, 0, 10, 10), square(3, 3, 6, 6),
                                        square(4, 4, 5, 5)});
    // This square covers filled area around the hole and therefore intersects, although the same
    // shape is not within the polygon.
    auto aroundTheHole = makePolygon({square(2, 2, 7, 7)});
    auto lineInTheHole = makePolyline({{{3.5, 3.5}, {5.5, 5.5}}});

    struct Case {
        const char* name;
        const KGeometry* a;
        const KGeometry* b;
        int expected;
    };
    const Case cases[] = {
        {"envelopes only touch", left.get(), right.get(), 0},
        {"overlapping polygons", left.get(), overlapping.get(), 1},
        {"polygon inside polygon", contained.get(), left.get(), 1},
        {"polygon around polygon", left.get(), contained.get(), 1},
        {"polygon in the notch", inNotch.get(), notched.get(), 0},
        {"crossing polylines", crossingA.get(), crossingB.get(), 1},
        {"polylines apart", crossingA.get(), lineFar.get(), 0},
        {"polyline through a polygon", lineThrough.get(), left.get(), 1},
        {"polygon and polyline inside it", left.get(), lineInside.get(), 1},
        {"polyline in the notch", lineInNotch.get(), notched.get(), 0},
        {"rect by its envelope", &rect, left.get(), 1},
        {"point inside a polygon", &pointInside, left.get(), 1},
        {"point in the notch", &pointInNotch, notched.get(), 0},
        {"point on a polyline", &pointInside, apartLine.get(), 1},
        {"point in a hole", &pointInHole, withHole.get(), 0},
        {"polygon in a hole", inTheHole.get(), withHole.get(), 0},
        {"polygon and an island in its hole", inTheHole.get(), islandInTheHole.get(), 1},
        {"polygon around a hole", aroundTheHole.get(), withHole.get(), 1},
        {"polyline in a hole", lineInTheHole.get(), withHole.get(), 0},
        {"missing geometry", nullptr, left.get(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(intersects(c.a, c.b), c.expected);
        // The swapped call must give the same answer, which also covers a null as the second
        // operand and each mixed pair of types in reverse.
        EXPECT_EQ(intersects(c.b, c.a), c.expected);
    }
}

}  // namespace
