// The label stage of a whole redraw: labels drawn after every layer, in the
// order of label weight, dodging each other, in the right glyphs.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "label_test_support.h"
#include "map/feature_layer.h"
#include "map/label_placement.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/paint_env.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
// The red component sits in the low byte and the blue one in bits 16 to 23, with the opaque byte
// on top. Surface pixels are compared without that top byte, see countPixels.
constexpr std::uint32_t kRed = 0xff0000ff;
constexpr std::uint32_t kBlue = 0xffff0000;
constexpr std::uint32_t kGreen = 0xff00ff00;

// Stands in for a driver layer: clears its cache like one, optionally
// covers a block of the surface, and places the labels it was given.
class LabelLayer : public KFeatureLayer {
public:
    explicit LabelLayer(std::uint32_t color)
        : KFeatureLayer("LabelLayer"), paint(makeLabelPaint(color)) {
        // A non-empty expression is what lets the label stage draw this layer. The label texts
        // themselves come from points and lines, not from evaluating the expression.
        setLabelExpression("NAME");
    }
    KDataSet* getDataSet() const override { return nullptr; }

    // Labels are placed in the cache here and reach the surface later, in the label stage.
    // Clearing first keeps a second redraw from adding the same labels again. The green block, in
    // contrast, goes straight onto the surface and hides whatever earlier layers painted there.
    void paintLayer(KPaintEnv* env) override {
        KLabelCache* cache = getLabelCache();
        clearLabels(cache);
        cache->setSurfaceSize(env->m_width, env->m_height);
        if (cover) drawRectangle(env->m_hdc, 0, 0, env->m_width, env->m_height, kGreen);
        for (const auto& [point, text] : points)
            placePointLabel(cache, point, text.c_str(), paint.get());
        for (const auto& [line, text] : lines) {
            // The line style is read from the layer's own render at this point, so a test has to
            // set it before the redraw.
            placeLineLabel(cache, line.data(), static_cast<int>(line.size()), text.c_str(),
                           getLineLabelRender(), paint.get());
        }
    }

    KRef<kcp_paint> paint;
    bool cover = false;
    std::vector<std::pair<kcp_point, std::string>> points;
    std::vector<std::pair<std::vector<kcp_point>, std::string>> lines;
};

class LabelRedrawTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(control.resize(kWidth, kHeight));
        // The bounds are as wide and high as the control, so one map unit covers one pixel. The
        // points given to LabelLayer are surface pixels already and do not pass through this
        // mapping.
        control.setMapBounds(KRect(0, kHeight, kWidth, 0));
        control.setMap(map.get());
    }

    // The layer is handed to the map and is not deleted by the fixture. The returned pointer is
    // for configuring the layer before a redraw and inspecting it afterwards.
    LabelLayer* addLayer(std::uint32_t color, int weight) {
        auto* layer = new LabelLayer(color);
        layer->m_labelweight = weight;
        map->addLayer(layer);
        return layer;
    }

    // The environment belongs to the control and outlives a single redraw, so a dodge setting made
    // once also holds for the next redraw.
    KPaintEnv& env() const { return *control.getPaintEnv(); }
    std::uint32_t pixel(int x, int y) const { return getSurfacePixel(control.m_hdc, x, y); }
    // Counts exact matches, which works because antialiasing is off and glyph edges are not
    // blended. The mask drops the top byte: kRed 0xff0000ff is compared as 0x0000ff.
    int countPixels(std::uint32_t color) const {
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) count += pixel(x, y) == (color & 0xffffff);
        }
        return count;
    }

    // Declared before the control so that it is destroyed after it; the control is then gone
    // before the fixture gives up its reference to the map.
    KRef<KMap> map{new KMap};
    KMapControl_qt control;
};

struct WeightCase {
    const char* name;
    int firstWeight;   // the red layer, first in the map
    int secondWeight;  // the blue layer, second in the map
    bool redWins;
};

class LabelWeightTest : public LabelRedrawTest, public testing::WithParamInterface<WeightCase> {};

// Two layers label the same spot; with dodging on only the label of the
// layer drawn first in the label stage appears.
TEST_P(LabelWeightTest, TheHigherWeightWinsTheCollision) {
    const WeightCase& c = GetParam();
    // The two anchors differ by 5 pixels across and 2 down, far less than the size of the word, so
    // the two equal-sized labels must collide.
    addLayer(kRed, c.firstWeight)->points.emplace_back(kcp_point(200, 150), "Harbour");
    addLayer(kBlue, c.secondWeight)->points.emplace_back(kcp_point(205, 152), "Harbour");
    env().setDodgeLabel(1);
    control.redrawMapNew();
    EXPECT_EQ(countPixels(kRed) > 0, c.redWins);
    EXPECT_EQ(countPixels(kBlue) > 0, !c.redWins);
    // With dodging on, the environment counts the labels that were accepted, so the loser of the
    // collision is not included.
    EXPECT_EQ(env().m_labelcount, 1);
}

// Equal weights go to the layer added later: with 2 and 2 the blue label is drawn and the red one
// dropped. A sort that kept map order for ties would fail that row.
INSTANTIATE_TEST_SUITE_P(Weights, LabelWeightTest,
                         testing::Values(WeightCase{"FirstLayerHeavier", 5, 3, true},
                                         WeightCase{"SecondLayerHeavier", 3, 5, false},
                                         WeightCase{"EqualWeightsLaterLayerFirst", 2, 2, false},
                                         WeightCase{"NegativeWeightLoses", -1, 0, false}),
                         [](const testing::TestParamInfo<WeightCase>& info) {
                             // The name becomes part of the test's name, so it has to be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(LabelRedrawTest, WithoutDodgingBothLabelsAreDrawn) {
    // Same collision as in the weight test, but dodging is left at its default. The offset between
    // the words keeps the label drawn last from hiding the other completely, so both colours can
    // be counted.
    addLayer(kRed, 5)->points.emplace_back(kcp_point(200, 150), "Harbour");
    addLayer(kBlue, 3)->points.emplace_back(kcp_point(205, 152), "Harbour");
    control.redrawMapNew();
    EXPECT_GT(countPixels(kRed), 0);
    EXPECT_GT(countPixels(kBlue), 0);
}

TEST_F(LabelRedrawTest, LabelsAreDrawnOnTopOfLaterLayers) {
    addLayer(kRed, 0)->points.emplace_back(kcp_point(200, 150), "Harbour");
    LabelLayer* cover = addLayer(kBlue, 0);
    // This layer comes second and fills the whole surface. Red ink drawn during the first layer's
    // own painting would be lost under it.
    cover->cover = true;
    cover->setLabelExpression(nullptr);
    control.redrawMapNew();
    // More than 60000 of the 120000 pixels must be green, which proves that the fill really took
    // place before the red label is looked for.
    EXPECT_GT(countPixels(kGreen), kWidth * kHeight / 2);
    EXPECT_GT(countPixels(kRed), 0);
}

TEST_F(LabelRedrawTest, ALayerWithAnEmptyLabelExpressionDrawsNoLabels) {
    LabelLayer* layer = addLayer(kRed, 0);
    layer->points.emplace_back(kcp_point(200, 150), "Harbour");
    // paintLayer does not look at the expression and still places the label in the cache, so the
    // missing ink has to come from the label stage passing over the layer.
    layer->setLabelExpression("");
    control.redrawMapNew();
    EXPECT_EQ(countPixels(kRed), 0);
}

TEST_F(LabelRedrawTest, EveryRedrawDrawsTheLabelsOnceAfresh) {
    LabelLayer* layer = addLayer(kRed, 0);
    layer->points.emplace_back(kcp_point(200, 150), "Harbour");
    env().setDodgeLabel(1);
    control.redrawMapNew();
    const int first = countPixels(kRed);
    // The second redraw must start with no recorded boxes. If the box of the first redraw were
    // kept, the label would collide with its own earlier self and vanish. The record count shows
    // in turn that the cache did not grow to two.
    control.redrawMapNew();
    EXPECT_EQ(countPixels(kRed), first);
    EXPECT_EQ(env().m_labelcount, 1);
    EXPECT_EQ(layer->getLabelCache()->getRecordCount(), 1);
}

// ---- Dodging leaves no two drawn labels overlapping ----

using Quad = std::array<KVertex, 4>;

// Separating-axis test of two convex quadrilaterals; touching counts as
// meeting, as it does for the engine's upright boxes.
bool quadsMeet(const Quad& a, const Quad& b) {
    // The edges of both quads supply the candidate axes. For the edge (0,0)-(10,0) the normal is
    // (0,-10): a quad with y from 0 to 5 projects to -50..0 and one with y from 12 to 20 to
    // -200..-120, so there is a gap and they are apart. Without a gap on any of the eight axes,
    // two convex shapes must meet.
    for (const Quad* q : {&a, &b}) {
        for (int i = 0; i < 4; ++i) {
            const KVertex& p = (*q)[i];
            const KVertex& r = (*q)[(i + 1) % 4];
            const double nx = r.y - p.y;
            const double ny = p.x - r.x;
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (const KVertex& v : a) {
                minA = std::min(minA, nx * v.x + ny * v.y);
                maxA = std::max(maxA, nx * v.x + ny * v.y);
            }
            for (const KVertex& v : b) {
                minB = std::min(minB, nx * v.x + ny * v.y);
                maxB = std::max(maxB, nx * v.x + ny * v.y);
            }
            // The small tolerance means that rounding in turned corners cannot pass for a gap.
            // Normals are not scaled to unit length, which is harmless because both intervals
            // stretch alike.
            if (maxA < minB - 1e-9 || maxB < minA - 1e-9) return false;
        }
    }
    return true;
}

// Dense, overlapping point labels and turned along-labels crossing them.
class DodgeRedrawTest : public LabelRedrawTest {
protected:
    // Builds the scene and redraws it once, so the test bodies just inspect the result. The grid
    // has 21 rows (y 30 to 290) and 11 columns (x 20 to 390), 231 labels. Rows are 13 pixels apart
    // while the font size is 20, so neighbours compete for room.
    void SetUp() override {
        LabelRedrawTest::SetUp();
        LabelLayer* points = addLayer(kRed, 1);
        for (int y = 30; y < kHeight; y += 13) {
            for (int x = 20; x < kWidth; x += 37) {
                points->points.emplace_back(kcp_point(x, y), "Label " + std::to_string(x + y));
            }
        }
        total = static_cast<int>(points->points.size());
        if (withLines) {
            LabelLayer* lines = addLayer(kBlue, 2);
            lines->getLineLabelRender()->m_style = KLLS_Along;
            for (int i = 0; i < 6; ++i) {
                // Each line climbs 250 pixels over a width of 200, about 51 degrees, so its label
                // is turned and cuts across the grid of upright ones.
                lines->lines.push_back({{kcp_point(i * 60, 290), kcp_point(i * 60 + 200, 40)},
                                        "Avenue " + std::to_string(i)});
            }
            total += 6;
        }
        env().setDodgeLabel(1);
        control.redrawMapNew();
    }

    // Read during SetUp, so a derived fixture has to set it before calling the base SetUp.
    bool withLines = false;
    // The number of labels offered, 231 or 237 with the lines. Fewer drawn labels than this prove
    // that dodging dropped some.
    int total = 0;
};

TEST_F(DodgeRedrawTest, UprightLabelsNeitherOverlapNorTouchAndInkStaysInTheirBoxes) {
    const KPaintEnv& e = env();
    ASSERT_GT(e.m_labelcount, 1);
    ASSERT_LT(e.m_labelcount, total);
    for (int i = 0; i < e.m_labelcount; ++i) {
        for (int j = i + 1; j < e.m_labelcount; ++j) {
            const kcp_rect& a = e.m_labelboxes[i];
            const kcp_rect& b = e.m_labelboxes[j];
            // Equal edges count as meeting: a box ending at 50 and one starting at 50 fail the
            // test.
            const bool meet = a.m_right >= b.m_left && b.m_right >= a.m_left &&
                              a.m_bottom >= b.m_top && b.m_bottom >= a.m_top;
            EXPECT_FALSE(meet) << i << " " << j;
        }
    }
    // The recorded boxes are where the text was drawn.
    int outside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (pixel(x, y) == kWhite) continue;
            bool inside = false;
            for (int i = 0; i < e.m_labelcount && !inside; ++i) {
                const kcp_rect& box = e.m_labelboxes[i];
                // For ink the right and bottom edges are exclusive: a box from 10 to 50 holds the
                // pixel columns 10 to 49.
                inside = x >= box.m_left && x < box.m_right && y >= box.m_top && y < box.m_bottom;
            }
            outside += !inside;
        }
    }
    EXPECT_EQ(outside, 0);
}

class DodgeTurnedRedrawTest : public DodgeRedrawTest {
protected:
    void SetUp() override {
        withLines = true;
        DodgeRedrawTest::SetUp();
    }
};

TEST_F(DodgeTurnedRedrawTest, NoTwoDrawnLabelBoxesMeetEvenWhenTurned) {
    const KPaintEnv& e = env();
    int turned = 0;
    for (int i = 0; i < e.m_labelcount; ++i) turned += e.m_labelangles[i] != 0;
    // The heavier line layer draws first, so turned labels are among them.
    ASSERT_GE(turned, 1);
    ASSERT_LT(e.m_labelcount, total);
    for (int i = 0; i < e.m_labelcount; ++i) {
        // Angle and box with the same index describe one label. Upright labels take this path too,
        // with angle 0, so mixed pairs are compared as well as turned ones.
        const Quad a = KPaintEnv::getRotatedBox(e.m_labelangles[i], e.m_labelboxes[i]);
        for (int j = i + 1; j < e.m_labelcount; ++j) {
            const Quad b = KPaintEnv::getRotatedBox(e.m_labelangles[j], e.m_labelboxes[j]);
            EXPECT_FALSE(quadsMeet(a, b)) << i << " " << j;
        }
    }
}

// ---- Chinese labels come out in their own glyphs ----

// The text drawn straight onto a surface of the control's size.
void drawDirectly(TestSurface& surface, const kcp_paint& paint,
                  const std::vector<KLabelPiece>& pieces) {
    for (const KLabelPiece& piece : pieces)
        drawText(surface.dc(), piece.text.c_str(), piece.x, piece.y, piece.angle, &paint);
}

TEST_F(LabelRedrawTest, AChineseLabelIsDrawnInItsOwnGlyphs) {
    const char* china = "\xe4\xb8\xad\xe5\x9b\xbd";  // 中国
    const char* japan = "\xe6\x97\xa5\xe6\x9c\xac";  // 日本
    LabelLayer* layer = addLayer(kRed, 0);
    layer->points.emplace_back(kcp_point(200, 150), china);
    control.redrawMapNew();

    const KPixelSize size = textSize(*layer->paint, china);
    ASSERT_GT(size.width, 0);
    TestSurface expected(kWidth, kHeight);
    // Repeats the point label rule, centred across and a full text height above the point. The
    // halving must stay an integer division to land on the same pixel: a width of 41 gives x 180.
    drawDirectly(expected, *layer->paint, {{200 - size.width / 2, 150 - size.height, 0, china}});
    TestSurface other(kWidth, kHeight);
    // A second text at the same place guards against placeholder glyphs. If the font drew the same
    // box for unknown characters, both surfaces would be equal and the last expectation would
    // fail.
    drawDirectly(other, *layer->paint, {{200 - size.width / 2, 150 - size.height, 0, japan}});

    int same = 0;
    int sameAsOther = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            same += pixel(x, y) == expected.pixel(x, y);
            sameAsOther += pixel(x, y) == other.pixel(x, y);
        }
    }
    EXPECT_GT(expected.inkCount(), 20);
    EXPECT_EQ(same, kWidth * kHeight);
    EXPECT_LT(sameAsOther, kWidth * kHeight);
}

TEST_F(LabelRedrawTest, ChineseCharacterAlongLabelsDrawEachCharacterWhole) {
    const std::string road = "\xe9\x95\xbf\xe6\xb1\x9f\xe8\xb7\xaf";  // 长江路
    LabelLayer* layer = addLayer(kRed, 0);
    layer->getLineLabelRender()->m_style = KLLS_CharAlong;
    layer->lines.push_back({{kcp_point(20, 100), kcp_point(380, 100)}, road});
    control.redrawMapNew();

    const std::vector<ReadRecord> records = readRecords(*layer->getLabelCache());
    ASSERT_EQ(records.size(), 1u);
    // The text is nine bytes, three for each character. Cutting it by bytes would give nine pieces
    // instead of three.
    ASSERT_EQ(records[0].pieces.size(), 3u);
    TestSurface expected(kWidth, kHeight);
    // The expected picture is drawn from the pieces in the cache, so this checks the drawing of
    // the placement rather than the placement itself.
    drawDirectly(expected, *layer->paint, records[0].pieces);
    EXPECT_GT(expected.inkCount(), 20);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    }
}

}  // namespace
