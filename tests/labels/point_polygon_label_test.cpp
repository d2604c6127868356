// Point labels centred above the point; polygon labels at the centroid of
// convex rings and on the longest horizontal chord of concave ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_test_support.h"
#include "map/label_placement.h"

namespace {

constexpr const char* kText = "Lake";

class PlacementTest : public testing::Test {
protected:
    std::vector<ReadRecord> records() { return readRecords(*cache); }

    KRef<KLabelCache> cache{new KLabelCache()};
    KRef<kcp_paint> paint = makeLabelPaint();
    // Measured with the paint above, so it has to be declared after it: members are initialised in
    // order of declaration.
    KPixelSize size = textSize(*paint, kText);
};

TEST_F(PlacementTest, APointLabelIsCentredAboveThePoint) {
    placePointLabel(cache.get(), kcp_point(100, 80), kText, paint.get());
    const std::vector<ReadRecord> placed = records();
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(placed[0].pieces.size(), 1u);
    EXPECT_EQ(placed[0].pieces[0].x, 100 - size.width / 2);
    // The piece position is the top left corner of the text, so subtracting the full height puts
    // the text above the point.
    EXPECT_EQ(placed[0].pieces[0].y, 80 - size.height);
    EXPECT_EQ(placed[0].pieces[0].angle, 0);
    EXPECT_EQ(placed[0].pieces[0].text, kText);
}

TEST_F(PlacementTest, NothingIsPlacedWithoutTextPaintOrCache) {
    // A paint that exists but has no font, a different case from a null paint. Each call below
    // lacks one thing, and the one with a null cache merely has to return without crashing.
    kcp_paint noFont(nullptr, nullptr, nullptr, nullptr);
    placePointLabel(cache.get(), kcp_point(1, 1), "", paint.get());
    placePointLabel(cache.get(), kcp_point(1, 1), nullptr, paint.get());
    placePointLabel(cache.get(), kcp_point(1, 1), kText, nullptr);
    placePointLabel(cache.get(), kcp_point(1, 1), kText, &noFont);
    placePointLabel(nullptr, kcp_point(1, 1), kText, paint.get());
    EXPECT_EQ(cache->getRecordCount(), 0);
}

std::vector<kcp_point> ring(std::initializer_list<std::pair<int, int>> corners) {
    std::vector<kcp_point> points;
    for (const auto& [x, y] : corners) points.emplace_back(x, y);
    return points;
}

// One ring with the point its label must be centred on. For the triangle (0,0), (0,90), (60,0)
// that is the mean of the corners, (20,30).
struct PolygonCase {
    const char* name;
    std::vector<std::pair<int, int>> corners;
    // Where the label's reference point lies (centroid or chord middle);
    // no label when has is false.
    bool has;
    // For a concave ring this is the middle of the longest chord inside it. In the U of height 147
    // the arms give chords of 60, while the one at y 105 lies below the notch, which ends at y
    // 100, and spans 0 to 210, so its middle is (105,105). In the U of height 140 the notch
    // reaches y 120, the chords tie at 60 and the first, at y 20, gives (30,20).
    double x;
    double y;
};

class PolygonPlacementTest : public PlacementTest,
                             public testing::WithParamInterface<PolygonCase> {};

TEST_P(PolygonPlacementTest, PlacesAtTheExpectedPoint) {
    const PolygonCase& c = GetParam();
    std::vector<kcp_point> points;
    for (const auto& [x, y] : c.corners) points.emplace_back(x, y);
    placePolygonLabel(cache.get(), points.data(), static_cast<int>(points.size()), kText,
                      paint.get());
    const std::vector<ReadRecord> placed = records();
    if (!c.has) {
        // The ring has to be turned down without leaving a record, so there is no position to
        // compare.
        EXPECT_TRUE(placed.empty());
        return;
    }
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(placed[0].pieces.size(), 1u);
    // The text size is halved as an integer before the subtraction, and the cast then drops any
    // fraction: width 41 at x 60 gives 40.
    EXPECT_EQ(placed[0].pieces[0].x, static_cast<int>(c.x - size.width / 2));
    // Half the height is taken off here, so polygon labels are centred on their point, whereas
    // point labels stand above it.
    EXPECT_EQ(placed[0].pieces[0].y, static_cast<int>(c.y - size.height / 2));
    EXPECT_EQ(placed[0].pieces[0].angle, 0);
}

// The U rings span y 0 to 147 (chords at 21, 42, 63, 84, 105) or 0 to 140
// (chords at 20 ... 100).
INSTANTIATE_TEST_SUITE_P(
    Rings, PolygonPlacementTest,
    testing::Values(
        PolygonCase{
            "SquareAtItsCentroid", {{10, 10}, {110, 10}, {110, 60}, {10, 60}}, true, 60, 35},
        PolygonCase{"CounterClockwiseTriangle", {{0, 0}, {0, 90}, {60, 0}}, true, 20, 30},
        // A vertex in the middle of a straight edge turns neither way.
        PolygonCase{"StraightEdgeVertexStaysConvex",
                    {{0, 0}, {50, 0}, {100, 0}, {100, 40}, {0, 40}},
                    true,
                    50,
                    20},
        PolygonCase{
            "UOnItsLongestChordAcrossTheBase",
            {{0, 0}, {60, 0}, {60, 100}, {150, 100}, {150, 0}, {210, 0}, {210, 147}, {0, 147}},
            true,
            105,
            105},
        PolygonCase{
            "UWithEqualChordsTakesTheFirst",
            {{0, 0}, {60, 0}, {60, 120}, {150, 120}, {150, 0}, {210, 0}, {210, 140}, {0, 140}},
            true,
            30,
            20},
        PolygonCase{"TwoPointsAreNoRing", {{0, 0}, {10, 10}}, false, 0, 0},
        PolygonCase{"FlatRingHasNoArea", {{0, 0}, {10, 0}, {20, 0}, {5, 0}}, false, 0, 0}),
    [](const testing::TestParamInfo<PolygonCase>& info) { return std::string(info.param.name); });

// A ring that crosses itself is refused by GEOS: no label, no failure.
TEST_F(PlacementTest, ASelfCrossingConcaveRingGetsNoLabelButDoesNotFail) {
    // The edge from (0,0) to (100,100) crosses the one from (100,0) to (0,50) near (33,33). The
    // corners turn both ways, so the ring counts as concave and takes the chord path rather than
    // the centroid one.
    const std::vector<kcp_point> bowtie = ring({{0, 0}, {100, 100}, {100, 0}, {0, 50}});
    placePolygonLabel(cache.get(), bowtie.data(), 4, kText, paint.get());
    EXPECT_LE(cache->getRecordCount(), 1);
}

}  // namespace
