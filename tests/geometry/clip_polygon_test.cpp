/*
 * Checks the polygon clipper by feeding it rings and comparing what comes out, mostly point by
 * point, so the order of the output is pinned as well as its shape. The fixture holds one clipper
 * with a 10 by 10 window; its clip() converts a ring to coordinate arrays and the result back to
 * points. Some tests change the window or look at the clipper's own array pointers, to check that
 * its storage is reused between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "clip_test_points.h"
#include "geometry/polygon_clip.h"

namespace {

// NaN makes every ordered comparison false, and infinities turn into NaN in sums such as inf -
// inf, so both can slip through plain range checks.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Window: left 0, top 10, right 10, bottom 0.
class PolygonClipTest : public ::testing::Test {
protected:
    Points clip(const Points& ring) {
        const std::vector<double> xs = xsOf(ring);
        const std::vector<double> ys = ysOf(ring);
        // The clipper takes x and y as separate arrays and keeps the result in arrays of its own,
        // which the next clip may overwrite.
        m_clipper.clip(static_cast<int>(ring.size()), xs.data(), ys.data());
        return pointsOf(m_clipper.getX(), m_clipper.getY(), m_clipper.getCount());
    }

    // The order is left, top, right, bottom, the same as for setWindow().
    KPolygonClip m_clipper{0, 10, 10, 0};
};

// Shoelace sum: positive for a counter-clockwise ring, negative for a clockwise one, 0 for an
// empty one. The window's own corners from 0, 0 give (0 + 100 + 100 + 0) / 2 = 100.
double signedArea(const Points& ring) {
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Pt& a = ring[i];
        // The remainder joins the last point to the first, so rings are given without a repeated
        // end point.
        const Pt& b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

// Points on a circle around the window's centre, wholly inside.
Points circle(int n) {
    Points ring;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * M_PI * i / n;
        ring.push_back({5 + 3 * std::cos(angle), 5 + 3 * std::sin(angle)});
    }
    return ring;
}

// Nothing is cut here, yet the start moves on by four places, wrapping round: for n = 3 the output
// begins at ring[1], for n = 4 at ring[0], for n = 9 at ring[4]. The sizes cover rings shorter
// than, equal to and longer than that shift.
TEST_F(PolygonClipTest, RingInsideComesOutRotatedByFour) {
    for (int n : {3, 4, 5, 6, 9}) {
        const Points ring = circle(n);
        const Points out = clip(ring);
        ASSERT_EQ(out.size(), ring.size()) << "n=" << n;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(out[i], ring[(i + 4) % n]) << "n=" << n << " i=" << i;
        }
    }
}

// The ring hugging a corner has a bounding box that overlaps the window, so comparing boxes would
// not reject it: its long edge lies on x + y = 22, while the corner at 10, 10 has the sum 20. The
// two touching rings give nothing because points on the right and top edges count as outside.
TEST_F(PolygonClipTest, RingOutsideGivesNothing) {
    const struct {
        const char* name;
        Points ring;
    } cases[] = {
        {"left", {{-8, 2}, {-2, 2}, {-2, 8}, {-8, 8}}},
        {"right", {{12, 2}, {18, 2}, {18, 8}, {12, 8}}},
        {"above", {{2, 12}, {8, 12}, {8, 18}}},
        {"below", {{2, -12}, {8, -12}, {8, -2}, {2, -2}}},
        {"beyond a corner", {{12, 12}, {18, 12}, {18, 18}, {12, 18}, {11, 15}}},
        // Its long edge passes the top right corner without entering.
        {"hugging a corner", {{9, 13}, {13, 9}, {13, 13}}},
        {"touching the right edge", {{10, 2}, {15, 2}, {15, 8}, {10, 8}}},
        {"touching the top edge", {{2, 10}, {8, 10}, {8, 15}, {2, 15}}},
    };
    for (const auto& c : cases) EXPECT_EQ(clip(c.ring).size(), 0u) << c.name;
}

// A vertex on the right or top edge is outside: both edges at it are cut
// there, so the vertex comes out twice. On the left or bottom edge it is
// inside and comes out once. The same holds within 1e-13 of an edge.
TEST_F(PolygonClipTest, VertexOnAnEdge) {
    // The count is the two base points plus the apex once or twice. An offset of 5e-14 is within
    // the tolerance and acts as if on the edge; 1e-12 is beyond it, so the apex is plainly inside
    // (3 points) or cut off (4 points).
    const struct {
        const char* name;
        Pt apex;
        Pt base1;
        Pt base2;
        std::size_t count;
    } cases[] = {
        {"right edge", {10, 5}, {2, 2}, {2, 8}, 4},
        {"top edge", {5, 10}, {2, 2}, {8, 2}, 4},
        {"left edge", {0, 5}, {8, 2}, {8, 8}, 3},
        {"bottom edge", {5, 0}, {8, 8}, {2, 8}, 3},
        {"right edge within tolerance", {10 - 5e-14, 5}, {2, 2}, {2, 8}, 4},
        {"just inside the right edge", {10 - 1e-12, 5}, {2, 2}, {2, 8}, 3},
        {"left edge within tolerance", {-5e-14, 5}, {8, 2}, {8, 8}, 3},
        {"just outside the left edge", {-1e-12, 5}, {8, 2}, {8, 8}, 4},
    };
    for (const auto& c : cases) {
        const Points out = clip({c.base1, c.apex, c.base2});
        EXPECT_EQ(out.size(), c.count) << c.name;
        EXPECT_TRUE(allFiniteInWindow(out)) << c.name;
        for (const Pt& p : out) {
            // Base points lie well inside and must come out exactly unchanged. A point made by
            // cutting near the apex may differ from it by rounding and by the 1e-12 offset, hence
            // the 1e-11 allowance.
            const bool isBase = p == c.base1 || p == c.base2;
            EXPECT_TRUE(isBase ||
                        (std::fabs(p.x - c.apex.x) < 1e-11 && std::fabs(p.y - c.apex.y) < 1e-11))
                << c.name << ": " << p;
        }
    }
}

// The two points at x = 15 are replaced by the crossings at x = 10, and y stays 2 and 8 because
// the cut edges are level. The output starts at {5, 5}, the last point given.
TEST_F(PolygonClipTest, RingCutByOneEdge) {
    const Points out = clip({{5, 2}, {15, 2}, {15, 8}, {5, 8}, {5, 5}});
    EXPECT_EQ(out, (Points{{5, 5}, {5, 2}, {10, 2}, {10, 8}, {5, 8}}));
}

// The two legs of an arch standing on the window are two pieces; the ring
// joins them by an edge running along the top edge and back, which encloses
// no area.
TEST_F(PolygonClipTest, RingSplitIntoTwoPiecesStaysOneRing) {
    const Points arch{{2, 5}, {4, 5}, {4, 15}, {6, 15}, {6, 5}, {8, 5}, {8, 20}, {2, 20}};
    const Points out = clip(arch);
    EXPECT_EQ(out, (Points{{6, 5}, {8, 5}, {8, 10}, {2, 10}, {2, 5}, {4, 5}, {4, 10}, {6, 10}}));
    // Each leg is 2 wide and 5 high inside the window, so 10 + 10 = 20. The joining edges run from
    // x = 8 to 2 and from 4 to 6 along y = 10, and cancel between 4 and 6.
    EXPECT_DOUBLE_EQ(signedArea(out), 20);
}

// No edge of this ring touches the window, so the output has to be built from the window's
// corners; dropping edges that miss the window would lose the area.
TEST_F(PolygonClipTest, RingAroundTheWindowGivesTheWindow) {
    const Points out = clip({{-5, -5}, {15, -5}, {15, 15}, {-5, 15}});
    EXPECT_EQ(out, (Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

// Left and right are swapped, and so are top and bottom. The starting corner is left open, but the
// area of +100 also requires the direction to stay counter-clockwise.
TEST_F(PolygonClipTest, WindowGivenUpsideDownClipsTheSameArea) {
    m_clipper.setWindow(10, 0, 0, 10);
    const Points out = clip({{-5, -5}, {15, -5}, {15, 15}, {-5, 15}});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_TRUE(allFiniteInWindow(out));
    EXPECT_DOUBLE_EQ(signedArea(out), 100);
}

TEST_F(PolygonClipTest, NewWindowReusesTheOutput) {
    const Points ring{{5, 2}, {15, 2}, {15, 8}, {5, 8}, {5, 5}};
    clip(ring);
    const double* before = m_clipper.getX();
    // The right edge at 20 no longer cuts the ring, while the top at 6 lowers its two points at y
    // = 8. The pointer comparison below shows that a new window keeps the output array.
    m_clipper.setWindow(0, 6, 20, 0);
    EXPECT_EQ(clip(ring), (Points{{5, 5}, {5, 2}, {15, 2}, {15, 6}, {5, 6}}));
    EXPECT_EQ(m_clipper.getX(), before);
}

// The small ring in the middle must not shrink the arrays: the second ring of 100 has to fit in
// the storage made for the first, at the same addresses.
TEST_F(PolygonClipTest, OutputArraysOnlyGrow) {
    clip(circle(100));
    const double* x = m_clipper.getX();
    const double* y = m_clipper.getY();
    EXPECT_EQ(clip(circle(7)).size(), 7u);
    EXPECT_EQ(clip(circle(100)).size(), 100u);
    EXPECT_EQ(m_clipper.getX(), x);
    EXPECT_EQ(m_clipper.getY(), y);
}

// Rings with no area are clipped like others: equal points are not merged, and a single point is
// kept or dropped by the same edge rule. In the flat ring the point at x = 12 is cut on both its
// edges, so {10, 5} appears twice.
TEST_F(PolygonClipTest, DegenerateRings) {
    const struct {
        const char* name;
        Points ring;
        Points expected;
    } cases[] = {
        {"no point", {}, {}},
        {"one point inside", {{3, 4}}, {{3, 4}}},
        {"one point outside", {{13, 4}}, {}},
        {"one point on the right edge", {{10, 4}}, {}},
        {"all points equal", {{3, 4}, {3, 4}, {3, 4}}, {{3, 4}, {3, 4}, {3, 4}}},
        {"flat ring", {{2, 5}, {12, 5}, {6, 5}}, {{2, 5}, {10, 5}, {10, 5}, {6, 5}}},
    };
    for (const auto& c : cases) EXPECT_EQ(clip(c.ring), c.expected) << c.name;
}

// Garbage coordinates must neither crash nor reach the output.
TEST_F(PolygonClipTest, NonFiniteCoordinatesStayOut) {
    // The cases put NaN and infinity in one coordinate, in both, and in every point of a ring. How
    // many points come out is left open; the check covers just the points that do.
    const Points cases[] = {
        {{2, 2}, {kNaN, 5}, {2, 8}},
        {{2, 2}, {5, kNaN}, {8, 8}, {2, 8}},
        {{kNaN, kNaN}, {kNaN, kNaN}, {kNaN, kNaN}},
        {{2, 2}, {kInf, 5}, {2, 8}},
        {{2, 2}, {kInf, kInf}, {2, 8}},
        {{-kInf, -kInf}, {kInf, -kInf}, {kInf, kInf}, {-kInf, kInf}},
        {{2, 2}, {8, 2}, {5, -kInf}, {kNaN, kInf}},
    };
    for (const Points& ring : cases) {
        EXPECT_TRUE(allFiniteInWindow(clip(ring))) << ::testing::PrintToString(ring);
    }
}

}  // namespace
