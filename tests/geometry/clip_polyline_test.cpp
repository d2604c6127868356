/*
 * Feeds lines and ring outlines to KPolylineClip and compares the pieces that come out with
 * expected point lists. The table-driven tests share one body: a LineCase supplies the input and
 * the expected pieces, clipLine collects what the clipper hands to its callback, and the tables
 * are instantiated one after another for the same fixture. The remaining tests drive step and the
 * output getters directly, change the window of a used clipper, feed it NaN and infinities, and
 * clip in a very small window. Y grows upwards here, so a window is given as left, top, right,
 * bottom with top greater than bottom.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>

#include "clip_test_points.h"
#include "geometry/polyline_clip.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Pieces = std::vector<Points>;

// Splits the points into the separate x and y arrays the clipper takes and gathers the pieces in
// the order they are delivered. An input that yields no piece returns an empty list, because the
// callback is then not called.
Pieces clipLine(KPolylineClip& clipper, const Points& line, bool closed) {
    const std::vector<double> xs = xsOf(line);
    const std::vector<double> ys = ysOf(line);
    Pieces pieces;
    clipper.clipLine(xs.data(), ys.data(), static_cast<int>(line.size()), closed,
                     [&](const double* x, const double* y, int count) {
                         // The points are copied out during the callback because the clipper
                         // reuses its output arrays, so the pointers can't be kept for a later
                         // comparison.
                         pieces.push_back(pointsOf(x, y, count));
                     });
    return pieces;
}

// One row of a table: the input line, whether it is to be treated as a ring, and the pieces it
// must yield in order. An empty expected list means that nothing may be drawn.
struct LineCase {
    // Serves as the printed label and, through caseName, as the test name, so it has to stay
    // unique within its table even after punctuation has become underscores.
    const char* name;
    Points line;
    bool closed;
    Pieces expected;
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

std::string caseName(const ::testing::TestParamInfo<LineCase>& info) {
    std::string name;
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so "leaves and
    // re-enters" becomes leaves_and_re_enters.
    for (const char* ch = info.param.name; *ch; ++ch) name += std::isalnum(*ch) ? *ch : '_';
    return name;
}

// Window: left 0, top 10, right 10, bottom 0.
class PolylineClipCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(PolylineClipCases, Pieces) {
    const LineCase& c = GetParam();
    KPolylineClip clipper(0, 10, 10, 0);
    const Pieces pieces = clipLine(clipper, c.line, c.closed);
    // The size checks are ASSERTs because the loops index the expected list with the same i and k;
    // going on after a mismatch could read past its end.
    ASSERT_EQ(pieces.size(), c.expected.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_EQ(pieces[i].size(), c.expected[i].size()) << "piece " << i;
        for (std::size_t k = 0; k < pieces[i].size(); ++k) {
            // Crossings are computed and carry rounding error, so coordinates are compared within
            // 1e-12, while the number of pieces and of points has to match exactly.
            EXPECT_NEAR(pieces[i][k].x, c.expected[i][k].x, 1e-12)
                << "piece " << i << " point " << k;
            EXPECT_NEAR(pieces[i][k].y, c.expected[i][k].y, 1e-12)
                << "piece " << i << " point " << k;
        }
    }
}

// The two rows ending above and to the right show that the first edge reached decides. From (5, 9)
// to (20, 15) the slope is 0.4, so y = 10 is met at x = 7.5, before the right edge. From (9, 5) to
// (11, 11) the slope is 3, so x = 10 is met at y = 8, before the top edge.
const LineCase kInsideAndAcross[] = {
    LineCase{"wholly inside", {{1, 1}, {9, 2}, {5, 9}}, false, {{{1, 1}, {9, 2}, {5, 9}}}},
    LineCase{"wholly outside", {{-5, 1}, {-1, 9}, {-3, 20}}, false, {}},
    LineCase{"leaves and re-enters",
             {{2, 5}, {15, 5}, {15, 8}, {2, 8}},
             false,
             {{{2, 5}, {10, 5}}, {{10, 8}, {2, 8}}}},
    LineCase{"enters and ends inside", {{-5, 5}, {5, 5}}, false, {{{0, 5}, {5, 5}}}},
    LineCase{"zigzag over the top edge",
             {{1, 5}, {3, 15}, {5, 5}, {7, 15}, {9, 5}},
             false,
             {{{1, 5}, {2, 10}}, {{4, 10}, {5, 5}, {6, 10}}, {{8, 10}, {9, 5}}}},
    LineCase{"leaves through a corner", {{5, 5}, {15, 15}}, false, {{{5, 5}, {10, 10}}}},
    // Both leave above and to the right, one through each edge.
    LineCase{"leaves through the top edge", {{5, 9}, {20, 15}}, false, {{{5, 9}, {7.5, 10}}}},
    LineCase{"leaves through the right edge", {{9, 5}, {11, 11}}, false, {{{9, 5}, {10, 8}}}},
};
INSTANTIATE_TEST_SUITE_P(InsideAndAcross, PolylineClipCases, ::testing::ValuesIn(kInsideAndAcross),
                         caseName);

// Segments with both ends outside: the piece is the part inside, starting at
// the crossing nearer to the segment's start.
const LineCase kBothEndsOutside[] = {
    LineCase{"straight through", {{-5, 5}, {15, 5}}, false, {{{0, 5}, {10, 5}}}},
    LineCase{"straight through backwards", {{15, 5}, {-5, 5}}, false, {{{10, 5}, {0, 5}}}},
    LineCase{"bottom to top", {{4, -5}, {6, 15}}, false, {{{4.5, 0}, {5.5, 10}}}},
    LineCase{"across the top left corner", {{-1, 7}, {5, 13}}, false, {{{0, 8}, {2, 10}}}},
    LineCase{"across the corner backwards", {{5, 13}, {-1, 7}}, false, {{{2, 10}, {0, 8}}}},
    LineCase{"diagonal through two corners", {{-5, -5}, {15, 15}}, false, {{{0, 0}, {10, 10}}}},
    LineCase{"touching a corner only", {{-5, 5}, {5, -5}}, false, {}},
    LineCase{"passing by", {{-5, 5}, {5, 25}}, false, {}},
    LineCase{"beyond the same side", {{-5, 2}, {-3, 8}}, false, {}},
    LineCase{"beyond the right side, above and below", {{12, -5}, {15, 20}}, false, {}},
    LineCase{"along the left edge", {{0, -5}, {0, 15}}, false, {}},
    LineCase{"along the top edge", {{-5, 10}, {15, 10}}, false, {}},
    LineCase{"through, then out again",
             {{-5, 5}, {15, 5}, {15, 8}, {-5, 8}},
             false,
             {{{0, 5}, {10, 5}}, {{10, 8}, {0, 8}}}},
};
// Worked rows: from (4, -5) to (6, 15) the slope is 10, which gives y = 0 at x = 4.5 and y = 10 at
// x = 5.5. The line from (-5, 5) to (5, -5) meets the window at (0, 0) alone, and a single point
// is no piece. A segment running along an edge with both ends outside yields nothing either.
INSTANTIATE_TEST_SUITE_P(BothEndsOutside, PolylineClipCases, ::testing::ValuesIn(kBothEndsOutside),
                         caseName);

// A point within 1e-13 of an edge is inside. A piece that leaves or enters
// at a vertex lying on the edge ends or starts at that vertex.
const LineCase kBoundary[] = {
    LineCase{"vertex within tolerance outside the edge",
             {{5, 5}, {10 + 5e-14, 5}},
             false,
             {{{5, 5}, {10 + 5e-14, 5}}}},
    LineCase{"vertex just beyond the edge", {{5, 5}, {10 + 1e-12, 5}}, false, {{{5, 5}, {10, 5}}}},
    LineCase{"leaves and re-enters at vertices on the edge",
             {{5, 5}, {10, 5}, {15, 5}, {15, 8}, {10, 8}, {5, 8}},
             false,
             {{{5, 5}, {10, 5}}, {{10, 8}, {5, 8}}}},
    LineCase{"leaves at a vertex on the bottom edge",
             {{5, 5}, {5, 0}, {7, -3}, {12, -3}, {12, 4}, {8, 4}},
             false,
             {{{5, 5}, {5, 0}}, {{10, 4}, {8, 4}}}},
    LineCase{"leaves at a corner vertex",
             {{5, 5}, {10, 10}, {12, 13}, {-2, 13}, {-2, 6}, {4, 6}},
             false,
             {{{5, 5}, {10, 10}}, {{0, 6}, {4, 6}}}},
    LineCase{"runs out along the edge",
             {{5, 5}, {5, 10}, {15, 10}, {15, 3}, {5, 3}},
             false,
             {{{5, 5}, {5, 10}, {10, 10}}, {{10, 3}, {5, 3}}}},
};
// Unlike a segment along an edge with both ends outside, the one from (5, 10) to (15, 10) starts
// at a vertex that counts as inside, so its piece runs on to the corner (10, 10). Where a piece
// ends at a vertex on the edge, that vertex must appear once, not again as a computed crossing.
INSTANTIATE_TEST_SUITE_P(Boundary, PolylineClipCases, ::testing::ValuesIn(kBoundary), caseName);

// A ring outline is closed by a step back to its first point, unless its
// last point already repeats it.
const LineCase kRingOutlines[] = {
    LineCase{"open ring inside",
             {{2, 2}, {8, 2}, {8, 8}, {2, 8}},
             true,
             {{{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}}},
    LineCase{"closed ring inside is not closed twice",
             {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}},
             true,
             {{{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}}},
    LineCase{"last point equal within tolerance",
             {{2, 2}, {8, 2}, {8, 8}, {2 + 5e-14, 2}},
             true,
             {{{2, 2}, {8, 2}, {8, 8}, {2 + 5e-14, 2}}}},
    LineCase{"ring cut by the right edge",
             {{5, 5}, {15, 5}, {15, 8}, {5, 8}},
             true,
             {{{5, 5}, {10, 5}}, {{10, 8}, {5, 8}, {5, 5}}}},
    LineCase{"same points as a line",
             {{5, 5}, {15, 5}, {15, 8}, {5, 8}},
             false,
             {{{5, 5}, {10, 5}}, {{10, 8}, {5, 8}}}},
};
// In the cut ring the closing step from (5, 8) to (5, 5) lengthens the last piece. That piece is
// not joined to the first one, although both meet at (5, 5), so a ring that starts inside and is
// cut once gives two pieces.
INSTANTIATE_TEST_SUITE_P(RingOutlines, PolylineClipCases, ::testing::ValuesIn(kRingOutlines),
                         caseName);

// A piece needs two points to be delivered, and they may coincide: the zero-length segment inside
// the window is kept. In the last row the line reaches the window at the edge vertex (0, 5) alone,
// which leaves a single point and therefore no piece.
const LineCase kDegenerate[] = {
    LineCase{"no point", {}, false, {}},
    LineCase{"no point, closed", {}, true, {}},
    LineCase{"one point", {{5, 5}}, false, {}},
    LineCase{"one point, closed", {{5, 5}}, true, {}},
    LineCase{"zero-length segment", {{5, 5}, {5, 5}}, false, {{{5, 5}, {5, 5}}}},
    LineCase{"zero-length segment outside", {{15, 5}, {15, 5}}, false, {}},
    LineCase{"one piece of one point is not drawn", {{-5, 5}, {0, 5}, {-5, 6}}, false, {}},
};
INSTANTIATE_TEST_SUITE_P(Degenerate, PolylineClipCases, ::testing::ValuesIn(kDegenerate), caseName);

// Shows the protocol for stepwise use: step returns true when a piece has just ended, the caller
// then reads the output, and clearOutput has to come before the next step, or the next piece would
// be added to the finished one.
TEST(PolylineClip, StepTellsWhereAPieceEnds) {
    KPolylineClip clipper(0, 10, 10, 0);
    clipper.reset();
    EXPECT_FALSE(clipper.step(2, 5));
    EXPECT_FALSE(clipper.step(4, 5));
    EXPECT_TRUE(clipper.step(15, 5));
    EXPECT_EQ(pointsOf(clipper.getX(), clipper.getY(), clipper.getCount()),
              (Points{{2, 5}, {4, 5}, {10, 5}}));
    // Clearing drops the collected points but not the current position: the piece that follows
    // starts at (10, 8), which can be computed only from the outside vertex (15, 8) passed to an
    // earlier step.
    clipper.clearOutput();
    EXPECT_FALSE(clipper.step(15, 8));
    EXPECT_FALSE(clipper.step(3, 8));
    EXPECT_EQ(pointsOf(clipper.getX(), clipper.getY(), clipper.getCount()),
              (Points{{10, 8}, {3, 8}}));
    EXPECT_TRUE(clipper.step(3, -1));
    clipper.clearOutput();
    // Across the bottom left corner: the crossing nearer to (3, -1) first.
    EXPECT_TRUE(clipper.step(-1, 3));
    // The segment lies on x + y = 2, which cuts the bottom edge at (2, 0) and the left edge at (0,
    // 2). With both ends outside, one step produces the whole piece and reports its end.
    EXPECT_EQ(pointsOf(clipper.getX(), clipper.getY(), clipper.getCount()),
              (Points{{2, 0}, {0, 2}}));
}

TEST(PolylineClip, NewWindowAndReusedOutput) {
    KPolylineClip clipper(0, 2, 20, 0);
    const Points line{{1, 1}, {18, 1}, {18, 3}, {1, 3}};
    // In this low, wide window the line leaves through the top at (18, 2), and its way back at y =
    // 3 lies above the window, so there is one piece.
    EXPECT_EQ(clipLine(clipper, line, false), (Pieces{{{1, 1}, {18, 1}, {18, 2}}}));
    const double* x = clipper.getX();
    const double* y = clipper.getY();
    clipper.setWindow(0, 10, 10, 0);
    EXPECT_EQ(clipLine(clipper, line, false), (Pieces{{{1, 1}, {10, 1}}, {{10, 3}, {1, 3}}}));
    // Equal addresses show that the second run wrote into the arrays of the first instead of
    // allocating new ones.
    EXPECT_EQ(clipper.getX(), x);
    EXPECT_EQ(clipper.getY(), y);
}

// Garbage coordinates must neither crash nor reach the output.
TEST(PolylineClip, NonFiniteCoordinatesStayOut) {
    const Points cases[] = {
        {{2, 2}, {kNaN, 5}, {8, 8}},
        {{2, 2}, {5, kNaN}, {8, 8}, {20, 5}, {5, 5}},
        {{kNaN, kNaN}, {kNaN, kNaN}},
        {{2, 2}, {kInf, 5}, {8, 8}},
        {{-kInf, 5}, {kInf, 5}, {5, kInf}, {5, -kInf}},
        {{kInf, kInf}, {5, 5}, {-kInf, -kInf}},
        {{-20, 5}, {kNaN, kInf}, {20, 5}, {-20, 6}},
    };
    for (const Points& line : cases) {
        // As a ring, the input gets a further step back to its first point, which in some rows is
        // itself NaN or infinite.
        for (bool closed : {false, true}) {
            // A new clipper for each run keeps a NaN left over as the previous vertex from
            // influencing the next case. The window has to be the one allFiniteInWindow has built
            // in, 0 to 10 both ways.
            KPolylineClip clipper(0, 10, 10, 0);
            for (const Points& piece : clipLine(clipper, line, closed)) {
                EXPECT_TRUE(allFiniteInWindow(piece)) << ::testing::PrintToString(line);
            }
        }
    }
}

// A segment a ten-millionth of a degree long crossing the right edge of a
// view a ten-thousandth of a degree wide (a street, zoomed in) still ends
// the piece inside: the determinant of its line and the edge's is 1e-11,
// yet they are perpendicular. Taken as parallel, the crossing was lost and
// the piece ran on into the next one, drawn as a line across the view.
TEST(PolylineClip, ShortSegmentCrossingAnEdgeEndsThePiece) {
    const double size = 1e-4;
    KPolylineClip clipper(0, size, size, 0);
    const Points line{{size / 2, size / 2},   {size - 5e-8, size / 2}, {size + 5e-8, size / 2},
                      {3 * size, 3 * size},   {size / 4, 3 * size},    {size / 4, size * 0.75}};
    const Pieces pieces = clipLine(clipper, line, false);
    ASSERT_EQ(pieces.size(), 2u);
    // The first piece holds the start, the vertex 5e-8 short of the edge and the crossing. The
    // line then passes to the right of and above the window and comes down through the top edge at
    // x = size / 4, which starts the second piece.
    ASSERT_EQ(pieces[0].size(), 3u);
    // The coordinate belonging to the crossed edge must equal the edge exactly; the other one is
    // interpolated and gets a tolerance.
    EXPECT_EQ(pieces[0][2].x, size);
    EXPECT_NEAR(pieces[0][2].y, size / 2, 1e-15);
    ASSERT_EQ(pieces[1].size(), 2u);
    EXPECT_NEAR(pieces[1][0].x, size / 4, 1e-15);
    EXPECT_EQ(pieces[1][0].y, size);
}

}  // namespace

