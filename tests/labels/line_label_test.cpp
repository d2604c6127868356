// Line labels by style: normal, along the longest straight run, and one
// character every 20 pixels along the line.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/geometry_math.h"
#include "label_test_support.h"
#include "map/label_placement.h"
#include "map/label_render.h"

namespace {

constexpr const char* kText = "Harbour Road";

class LineLabelTest : public testing::Test {
protected:
    // Places the line (each point given as x, y) with the style.
    std::vector<ReadRecord> place(std::vector<kcp_point> line, int style,
                                  const char* text = kText) {
        render->m_style = style;
        placeLineLabel(cache.get(), line.data(), static_cast<int>(line.size()), text, render.get(),
                       paint.get());
        return readRecords(*cache);
    }

    KRef<KLabelCache> cache{new KLabelCache()};
    KRef<KLineLabelRender> render{new KLineLabelRender()};
    KRef<kcp_paint> paint = makeLabelPaint();
    KPixelSize size = textSize(*paint, kText);
};

using Line = std::vector<kcp_point>;

Line line(std::initializer_list<std::pair<int, int>> points) {
    Line result;
    for (const auto& [x, y] : points) result.emplace_back(x, y);
    return result;
}

TEST_F(LineLabelTest, NormalLabelSitsUprightAtTheMiddleOfTheLength) {
    // Lengths 60 and 80: the middle is 10 pixels down the second segment.
    const std::vector<ReadRecord> placed = place(line({{0, 0}, {60, 0}, {60, 80}}), KLLS_Normal);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].pieces[0].x, 60 - size.width / 2);
    EXPECT_EQ(placed[0].pieces[0].y, 10);
    EXPECT_EQ(placed[0].pieces[0].angle, 0);
}

TEST_F(LineLabelTest, NormalMiddleOnAVertexBelongsToTheSegmentEndingThere) {
    const std::vector<ReadRecord> placed = place(line({{0, 0}, {50, 0}, {50, 50}}), KLLS_Normal);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].pieces[0].x, 50 - size.width / 2);
    EXPECT_EQ(placed[0].pieces[0].y, 0);
}

TEST_F(LineLabelTest, ZeroLengthLinesGetNoLabelInAnyStyle) {
    for (int style : {KLLS_Normal, KLLS_Along, KLLS_CharAlong}) {
        EXPECT_TRUE(place(line({{5, 5}, {5, 5}, {5, 5}}), style).empty()) << style;
    }
    EXPECT_TRUE(place(line({{5, 5}}), KLLS_Normal).empty());
}

TEST_F(LineLabelTest, AlongAHorizontalLineTheLabelIsCentredAndUpright) {
    const std::vector<ReadRecord> placed = place(line({{10, 50}, {310, 50}}), KLLS_Along);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].pieces[0].x, 160 - size.width / 2);
    EXPECT_EQ(placed[0].pieces[0].y, 50);
    EXPECT_EQ(placed[0].pieces[0].angle, 0);
}

TEST_F(LineLabelTest, AlongAVerticalLineTheLabelReadsDownwards) {
    for (const Line& l : {line({{40, 0}, {40, 300}}), line({{40, 300}, {40, 0}})}) {
        const std::vector<ReadRecord> placed = place(l, KLLS_Along);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].pieces[0].x, 40);
        EXPECT_EQ(placed[0].pieces[0].y, 150 - size.width / 2);
        EXPECT_EQ(placed[0].pieces[0].angle, 270);
        clearLabels(cache.get());
    }
}

// A line going up to the right, drawn either way, gets the same label: read
// from left to right and centred on the line's middle.
TEST_F(LineLabelTest, AlongADiagonalTheLabelIsTurnedAndCentredWhicheverWayTheLineRuns) {
    const double half = size.width / 2;
    const double unit = std::sqrt(0.5);
    const int x = static_cast<int>(150 - half * unit);
    const int y = static_cast<int>(150 + half * unit);
    for (const Line& l : {line({{0, 300}, {300, 0}}), line({{300, 0}, {0, 300}})}) {
        const std::vector<ReadRecord> placed = place(l, KLLS_Along);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].pieces[0].angle, 45);
        EXPECT_EQ(placed[0].pieces[0].x, x);
        EXPECT_EQ(placed[0].pieces[0].y, y);
        clearLabels(cache.get());
    }
}

// Two segments of equal length (1601) within 3 degrees of each other form
// one run whose middle is the vertex between them: the label turns like the
// segment that ends there.
TEST_F(LineLabelTest, AlongAMiddleOnAVertexTakesTheDirectionOfTheSegmentEndingThere) {
    const std::vector<ReadRecord> placed =
        place(line({{0, 580}, {1599, 500}, {3200, 500}}), KLLS_Along);
    ASSERT_EQ(placed.size(), 1u);
    const double theta = directionAngle(0, 580, 1599, 500);
    const int half = size.width / 2;
    EXPECT_EQ(placed[0].pieces[0].angle, static_cast<int>(theta * 180.0 / 3.14159265));
    EXPECT_EQ(placed[0].pieces[0].angle, 2);
    EXPECT_EQ(placed[0].pieces[0].x, static_cast<int>(1599 - std::cos(theta) * half));
    EXPECT_EQ(placed[0].pieces[0].y, static_cast<int>(500 + std::sin(theta) * half));
}

TEST_F(LineLabelTest, AlongTheLongestStraightRunWins) {
    // A short wiggle, then a long straight stretch going down.
    const std::vector<ReadRecord> placed =
        place(line({{0, 0}, {20, 20}, {40, 0}, {40, 200}}), KLLS_Along);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].pieces[0].x, 40);
    EXPECT_EQ(placed[0].pieces[0].y, 100 - size.width / 2);
    EXPECT_EQ(placed[0].pieces[0].angle, 270);
}

// Repeated points (pixels that truncation made equal) do not cut a run.
TEST_F(LineLabelTest, AlongRepeatedPointsDoNotBreakTheRun) {
    const std::vector<ReadRecord> placed =
        place(line({{0, 50}, {100, 50}, {100, 50}, {200, 50}}), KLLS_Along);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].pieces[0].x, 100 - size.width / 2);
}

TEST_F(LineLabelTest, AlongRunsShorterThanAFifthOfTheTextGetNoLabel) {
    // Zigzag: every segment turns 90 degrees and is shorter than W/5.
    const int step = std::max(1, size.width / 5 / 2);
    Line zigzag;
    for (int i = 0; i < 40; ++i) zigzag.emplace_back(i * step, (i % 2) * step);
    EXPECT_TRUE(place(zigzag, KLLS_Along).empty());
    // One straight stretch as long as a fifth of the text is enough.
    zigzag.emplace_back(zigzag.back().m_x, zigzag.back().m_y + size.width);
    EXPECT_EQ(place(zigzag, KLLS_Along).size(), 1u);
}

TEST_F(LineLabelTest, CharacterAlongStartsAQuarterOfTheSpareLengthIn) {
    // The line is 50 pixels longer than the text: the first character sits
    // 12.5 pixels from the start, the others 20 pixels further each.
    const std::string text = "Quay";
    const int length = textSize(*paint, text.c_str()).width + 50;
    ASSERT_GT(length, 12.5 + 20.0 * 3);
    const std::vector<ReadRecord> placed =
        place(line({{0, 30}, {length, 30}}), KLLS_CharAlong, text.c_str());
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(placed[0].pieces.size(), text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        EXPECT_EQ(placed[0].pieces[k].x, static_cast<int>(12.5 + 20.0 * k)) << k;
        EXPECT_EQ(placed[0].pieces[k].y, 30);
        EXPECT_EQ(placed[0].pieces[k].angle, 0);
        EXPECT_EQ(placed[0].pieces[k].text, text.substr(k, 1));
    }
}

TEST_F(LineLabelTest, CharacterAlongNeedsFortyPixelsMoreThanTheText) {
    EXPECT_TRUE(place(line({{0, 30}, {size.width + 39, 30}}), KLLS_CharAlong).empty());
    EXPECT_EQ(place(line({{0, 30}, {size.width + 40, 30}}), KLLS_CharAlong).size(), 1u);
}

TEST_F(LineLabelTest, CharacterAlongFollowsTheBendsOfTheLine) {
    // Characters 20 pixels apart would need 220 pixels for the text's 12;
    // the line ends before that, so the last characters get no piece.
    const int legs = size.width / 2 + 21;
    const Line bent = line({{0, 0}, {legs, 0}, {legs, legs}});
    const std::vector<ReadRecord> placed = place(bent, KLLS_CharAlong);
    ASSERT_EQ(placed.size(), 1u);
    const double start = (2.0 * legs - size.width) * 0.25;
    std::size_t expected = 0;
    for (int k = 0; start + 20.0 * k <= 2.0 * legs; ++k) ++expected;
    ASSERT_LT(expected, 12u);
    ASSERT_EQ(placed[0].pieces.size(), expected);
    for (std::size_t k = 0; k < placed[0].pieces.size(); ++k) {
        const double d = start + 20.0 * k;
        const KLabelPiece& piece = placed[0].pieces[k];
        if (d <= legs) {
            EXPECT_EQ(piece.x, static_cast<int>(d));
            EXPECT_EQ(piece.y, 0);
        } else {
            EXPECT_EQ(piece.x, legs);
            EXPECT_EQ(piece.y, static_cast<int>(d - legs));
        }
    }
}

TEST_F(LineLabelTest, CharacterAlongKeepsMultiByteCharactersWhole) {
    const char* text = "\xe9\x95\xbf\xe6\xb1\x9f\xe8\xb7\xaf";  // three Chinese characters
    const KPixelSize chinese = textSize(*paint, text);
    const std::vector<ReadRecord> placed =
        place(line({{0, 30}, {chinese.width + 100, 30}}), KLLS_CharAlong, text);
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(placed[0].pieces.size(), 3u);
    EXPECT_EQ(placed[0].pieces[0].text, "\xe9\x95\xbf");
    EXPECT_EQ(placed[0].pieces[1].text, "\xe6\xb1\x9f");
    EXPECT_EQ(placed[0].pieces[2].text, "\xe8\xb7\xaf");
}

}  // namespace
