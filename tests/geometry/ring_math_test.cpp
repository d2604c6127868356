/*
 * Checks how points, segments, open chains and rings are classified against a ring: 0 means
 * outside, 1 inside, and 2 on the boundary or, for longer shapes, partly out. The rings are
 * constants shared by the tests and passed as a raw vertex array with a count. None of them
 * repeats its first vertex, so the closing edge is implied. The tests walk tables of cases under a
 * trace that names the failing row, and a failed row does not stop the rest.
 */
#include "geometry/ring_math.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_shapes.h"

namespace {

const Vertices kSquare = square(0, 0, 10, 10);
// The square with a V notch cut from the top edge down to (5, 5).
const Vertices kNotched{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 5}, {4, 10}, {0, 10}};
// The corners (0, 5) and (10, 5) share the height of the centre, so a horizontal ray at y = 5
// leaves through a vertex whichever way it runs.
const Vertices kDiamond{{5, 0}, {10, 5}, {5, 10}, {0, 5}};
// An L: its inner corner edge (10, 4)-(6, 4) lies on the line y = 4.
const Vertices kStep{{0, 0}, {10, 0}, {10, 4}, {6, 4}, {6, 8}, {0, 8}};
// The square with a U notch from the top whose flat bottom lies on y = 4.
const Vertices kNotchedFlat{{0, 0}, {10, 0}, {10, 8}, {8, 8}, {8, 4}, {6, 4}, {6, 8}, {0, 8}};

int pointIn(const Vertices& ring, double x, double y) {
    return pointInRing(ring.data(), static_cast<int>(ring.size()), x, y);
}

TEST(RingMath, PointInRing) {
    struct Case {
        const char* name;
        const Vertices* ring;
        double x, y;
        int expected;
    };
    // The ray cases guard the counting at vertices. From (2, 5) a ray to the right meets the notch
    // tip (5, 5), where both edges rise, and then the side x = 10. The tip must add an even number
    // of crossings, or the point would count as outside.
    const Case cases[] = {
        {"inside", &kSquare, 5, 5, 1},
        {"beyond the box", &kSquare, 11, 5, 0},
        {"on an edge", &kSquare, 10, 3, 2},
        {"on a vertex", &kSquare, 0, 0, 2},
        {"on the closing edge", &kSquare, 0, 4, 2},
        {"ray touches a spike", &kNotched, 2, 5, 1},
        {"inside the notch", &kNotched, 5, 7, 0},
        {"tip of the spike", &kNotched, 5, 5, 2},
        {"ray along an edge that crosses", &kStep, 2, 4, 1},
        {"outside beyond the step", &kStep, 8, 6, 0},
        {"ray along a flat touch", &kNotchedFlat, 2, 4, 1},
        {"ray through a vertex that crosses", &kDiamond, 3, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointIn(*c.ring, c.x, c.y), c.expected);
    }
}

TEST(RingMath, PointInDegenerateRingIsOutside) {
    const KVertex two[] = {{0, 0}, {1, 1}};
    // The point lies on the line between the two vertices, yet the answer is 0 and not 2: two
    // vertices make no ring.
    EXPECT_EQ(pointInRing(two, 2, 0.5, 0.5), 0);
    EXPECT_EQ(pointInRing(nullptr, 4, 0, 0), 0);
}

TEST(RingMath, SegmentInRing) {
    struct Case {
        const char* name;
        const Vertices* ring;
        KVertex p1, p2;
        int expected;
    };
    // Testing the end points is not enough. "Across a corner" has both ends outside but cuts x =
    // 10 at y = 5, and "across the notch" has both ends inside. A segment that starts on the
    // boundary and runs inward is 1, while one of zero length on the boundary is 2.
    const Case cases[] = {
        {"inside", &kSquare, {2, 2}, {8, 8}, 1},
        {"beyond one side", &kSquare, {12, 2}, {15, 8}, 0},
        {"through", &kSquare, {-5, 5}, {15, 5}, 2},
        {"out of", &kSquare, {5, 5}, {15, 5}, 2},
        {"across a corner", &kSquare, {-5, 20}, {20, -5}, 2},
        {"passing a corner outside", &kSquare, {-5, 8}, {8, 25}, 0},
        {"starting on the boundary", &kSquare, {0, 5}, {5, 5}, 1},
        {"across the notch", &kNotched, {2, 8}, {8, 8}, 2},
        {"below the notch", &kNotched, {1, 2}, {9, 2}, 1},
        {"in the notch", &kNotched, {5, 7}, {5, 9}, 0},
        {"zero length inside", &kSquare, {5, 5}, {5, 5}, 1},
        {"zero length on the boundary", &kSquare, {0, 5}, {0, 5}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentInRing(c.ring->data(), static_cast<int>(c.ring->size()), c.p1, c.p2),
                  c.expected);
    }
}

TEST(RingMath, LineAndRingInRing) {
    struct Case {
        const char* name;
        const Vertices* ring;
        Vertices other;
        int line;
        int asRing;
    };
    // "Around" gives 0 although the other ring encloses the square, so 0 does not mean that the
    // two areas are disjoint.
    const Case cases[] = {
        {"inside", &kSquare, square(2, 2, 4, 4), 1, 1},
        {"overlapping", &kSquare, square(5, 5, 15, 15), 2, 2},
        {"apart", &kSquare, square(20, 20, 30, 30), 0, 0},
        {"around", &kSquare, square(-1, -1, 11, 11), 0, 0},
        {"out and back", &kSquare, Vertices{{5, 5}, {15, 5}, {15, 8}}, 2, 2},
        // Only the closing edge (7, 9)-(3, 9) crosses the notch.
        {"closing edge crosses", &kNotched, Vertices{{3, 9}, {3, 4}, {7, 4}, {7, 9}}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.ring->size());
        const int m = static_cast<int>(c.other.size());
        // The argument order differs between the two calls: lineInRing takes the tested chain
        // first, ringInRing takes the containing ring first.
        EXPECT_EQ(lineInRing(c.other.data(), m, c.ring->data(), n), c.line);
        EXPECT_EQ(ringInRing(c.ring->data(), n, c.other.data(), m), c.asRing);
    }
}

}  // namespace
