// Link-same: pieces of lines with one label text that meet end to end are
// joined while the layer draws and labelled once in the label stage.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "label_test_support.h"
#include "map/label_placement.h"
#include "map/label_render.h"
#include "map/paint_env.h"

namespace {

using Coords = std::vector<std::pair<int, int>>;

// Turns points into plain pairs, which compare and print without any support from kcp_point.
Coords coordsOf(const std::vector<kcp_point>& points) {
    Coords coords;
    for (const kcp_point& p : points) coords.emplace_back(p.m_x, p.m_y);
    return coords;
}

class LinkSameTest : public testing::Test {
protected:
    // With this flag set, placeLineLabel keeps lines pending in m_linkedlines instead of making
    // records at once.
    LinkSameTest() { render->m_linksame = 1; }

    void add(const Coords& coords, const char* text = "Ring Road") {
        // The array ends with this call, so whatever the tests read later comes from the points
        // held by the cache entries.
        std::vector<kcp_point> points;
        for (const auto& [x, y] : coords) points.emplace_back(x, y);
        placeLineLabel(cache.get(), points.data(), static_cast<int>(points.size()), text,
                       render.get(), paint.get());
    }

    // The points of the entries that still hold a line.
    std::vector<Coords> pending() const {
        std::vector<Coords> lines;
        for (const KLinkedLine& entry : cache->m_linkedlines) {
            // A merge leaves the absorbed entry in the list with no points, so the size of
            // m_linkedlines can exceed the number of lines still waiting.
            if (!entry.points.empty()) lines.push_back(coordsOf(entry.points));
        }
        return lines;
    }

    KRef<KLabelCache> cache{new KLabelCache()};
    KRef<KLineLabelRender> render{new KLineLabelRender()};
    KRef<kcp_paint> paint = makeLabelPaint();
};

struct JoinCase {
    const char* name;
    Coords added;
    Coords joined;
};

class JoinRuleTest : public LinkSameTest, public testing::WithParamInterface<JoinCase> {};

// The entry (0,0)-(10,0) meets a new line at one of its ends.
TEST_P(JoinRuleTest, JoinsAtTheSharedEnd) {
    add({{0, 0}, {10, 0}});
    add(GetParam().added);
    EXPECT_EQ(pending(), (std::vector<Coords>{GetParam().joined}));
    // Joining alone places nothing; records appear when the label stage handles the pending lines.
    EXPECT_EQ(cache->getRecordCount(), 0);
}

// The four rows cover each pairing of ends. The shared point appears once in the result, so two
// lines of two points give three. When both lines start there, the entry is turned round:
// (0,0)-(10,0) with (0,0)-(0,10) becomes (10,0), (0,0), (0,10).
INSTANTIATE_TEST_SUITE_P(
    Ends, JoinRuleTest,
    testing::Values(JoinCase{"BothFirst", {{0, 0}, {0, 10}}, {{10, 0}, {0, 0}, {0, 10}}},
                    JoinCase{"NewLastEntryFirst", {{0, 10}, {0, 0}}, {{0, 10}, {0, 0}, {10, 0}}},
                    JoinCase{"EntryLastNewFirst", {{10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
                    JoinCase{"BothLast", {{10, 10}, {10, 0}}, {{0, 0}, {10, 0}, {10, 10}}}),
    [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

TEST_F(LinkSameTest, OtherTextsAndApartLinesStaySeparate) {
    add({{0, 0}, {10, 0}});
    // This line touches the first one at (10,0) and differs in the case of one letter, so texts
    // are compared case-sensitively.
    add({{10, 0}, {20, 0}}, "Ring road");
    add({{30, 0}, {40, 0}});
    EXPECT_EQ(pending().size(), 3u);
}

TEST_F(LinkSameTest, APieceBetweenTwoEntriesMergesThemIntoTheLaterOne) {
    add({{0, 0}, {10, 0}});
    add({{20, 0}, {30, 0}});
    // The new piece shares (10,0) with the first entry and (20,0) with the second. The six points
    // given shrink to four in the entry at index 1, and index 0 stays behind empty.
    add({{10, 0}, {20, 0}});
    ASSERT_EQ(cache->m_linkedlines.size(), 2u);
    EXPECT_TRUE(cache->m_linkedlines[0].points.empty());
    EXPECT_EQ(coordsOf(cache->m_linkedlines[1].points),
              (Coords{{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
}

TEST_F(LinkSameTest, TwoSegmentsOfOneRoadAreLabelledOnceOnTheJoinedLine) {
    add({{0, 40}, {100, 40}});
    add({{100, 40}, {300, 40}});
    TestSurface surface(400, 100);
    KRef<KPaintEnv> env(new KPaintEnv());
    env->m_hdc = surface.dc();
    // The label stage turns the joined line into a record and draws it. The line is 300 pixels
    // long, so the label is centred at x 150; labelled apart, the pieces would have had theirs at
    // 50 and 200.
    drawLabels(cache.get(), env.get());

    const std::vector<ReadRecord> placed = readRecords(*cache);
    ASSERT_EQ(placed.size(), 1u);
    const KPixelSize size = textSize(*paint, "Ring Road");
    EXPECT_EQ(placed[0].pieces[0].x, 150 - size.width / 2);
    EXPECT_EQ(placed[0].pieces[0].y, 40);
    EXPECT_GT(surface.inkCount(), 0);
    // The pending lines became that record and are gone.
    EXPECT_TRUE(cache->m_linkedlines.empty());
}

TEST_F(LinkSameTest, WithoutLinkSameEachPieceIsLabelled) {
    render->m_linksame = 0;
    add({{0, 40}, {100, 40}});
    add({{100, 40}, {300, 40}});
    // Without the flag the records exist as soon as the lines are added, with no label stage
    // needed.
    EXPECT_EQ(cache->getRecordCount(), 2);
    EXPECT_TRUE(cache->m_linkedlines.empty());
}

// The joined entry is placed by the style of the last line that joined it.
TEST_F(LinkSameTest, TheJoinedLineTakesTheStyleOfTheNewPiece) {
    add({{0, 40}, {100, 40}});
    // The render is shared by both calls, but the entry stores a style of its own, which the
    // second piece replaces when it joins.
    render->m_style = KLLS_Along;
    add({{100, 40}, {100, 300}});
    ASSERT_EQ(cache->m_linkedlines.size(), 1u);
    EXPECT_EQ(cache->m_linkedlines[0].style, KLLS_Along);
}

TEST_F(LinkSameTest, ClearingForgetsThePendingLines) {
    add({{0, 0}, {10, 0}});
    clearLabels(cache.get());
    EXPECT_TRUE(cache->m_linkedlines.empty());
}

}  // namespace
