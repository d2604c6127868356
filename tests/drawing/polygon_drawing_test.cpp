// Polygons: fills clipped to the view, rings filled together so that holes
// stay open, outlines, labels of the visible pieces, raw shape records, and
// rings that draw nothing.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../support/trace_lines.h"
#include "data/driver.h"
#include "data/shape/shape_driver.h"
#include "data/shapefile/shape_object.h"
#include "drawing_test_support.h"
#include "geometry/polygon.h"
#include "map/feature_layer.h"
#include "map/label_cache.h"

namespace {

using Lines = std::vector<std::string>;
using Ring = std::vector<std::pair<double, double>>;

// Left, top, right, bottom. On a 100 by 100 canvas one map unit is one pixel, with column = x and
// row = 100 - y.
const KRect kView(0, 100, 100, 0);

// Builds a polygon with one part per ring. Rings are passed on as they are, so a caller that wants
// a closed ring repeats its first vertex. The result is a new object that the caller must put in a
// KRef.
KPolygon* polygon(std::initializer_list<Ring> rings) {
    auto* shape = new KPolygon;
    for (const Ring& ring : rings) {
        std::vector<double> x, y;
        for (const auto& [px, py] : ring) {
            x.push_back(px);
            y.push_back(py);
        }
        shape->addPart(static_cast<int>(x.size()), x.data(), y.data());
    }
    return shape;
}

// The square runs clockwise and the hole counter-clockwise, as the shapefile format asks of outer
// rings and holes. Both have five vertices, on which the part starts {0, 5} of the raw records
// depend.
const Ring kSquare = {{20, 20}, {20, 80}, {80, 80}, {80, 20}, {20, 20}};
const Ring kHole = {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}};

TEST(PolygonDrawing, FillAndOutlineOfOneRing) {
    DrawingCanvas canvas(100, 100, kView);
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    KRef<KPolygon> square(polygon({kSquare}));
    KDriver::paintGeometry(canvas.env(), square.get(), paint.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(canvas.pixel(50, 50), kRed);
    EXPECT_EQ(canvas.pixel(20, 50), kBlue);
    // Row 20 is map y = 80, the top side of the square.
    EXPECT_EQ(canvas.pixel(50, 20), kBlue);
    EXPECT_EQ(canvas.pixel(10, 50), kWhite);
}

TEST(PolygonDrawing, ABrushWithAlphaZeroOnlyOutlines) {
    DrawingCanvas canvas(100, 100, kView);
    // The colour constant has no alpha of its own: without opaque() the brush has alpha zero and
    // the fill is left out, while the pen still draws.
    KRef<kcp_paint> paint = makePaint(kRed, opaque(kBlue));
    KRef<KPolygon> square(polygon({kSquare}));
    KDriver::paintGeometry(canvas.env(), square.get(), paint.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(canvas.count(kRed), 0);
    EXPECT_EQ(canvas.pixel(50, 50), kWhite);
    EXPECT_EQ(canvas.pixel(20, 50), kBlue);
    EXPECT_EQ(canvas.pixel(80, 50), kBlue);
}

// A square with a hole, drawn as a geometry, as a labelled geometry (the
// labelled path cuts each ring with GEOS) and as a raw shape record.
class HoleTest : public testing::TestWithParam<const char*> {};

// The parameter picks the drawing path and the same pixels are expected from all three, so a
// change to one path that fills the hole shows up as a failure of that path alone.
TEST_P(HoleTest, TheHoleStaysUnpainted) {
    DrawingCanvas canvas(100, 100, kView);
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    MemorySet data;
    KRef<KFeatureLayer> layer = data.layer();
    const std::string how = GetParam();
    KRef<KPolygon> shape(polygon({kSquare, kHole}));
    if (how == "record") {
        // The record stores both rings in one vertex list: the square is vertices 0 to 4 and the
        // hole starts at vertex 5, ten in all.
        const int starts[] = {0, 5};
        std::vector<double> x, y;
        for (const Ring* ring : {&kSquare, &kHole}) {
            for (const auto& [px, py] : *ring) {
                x.push_back(px);
                y.push_back(py);
            }
        }
        SHPObjectPtr record(
            SHPCreateObject(SHPT_POLYGON, 2, starts, 10, x.data(), y.data(), nullptr, nullptr));
        KShapeDriver::paintShpObject(canvas.env(), record.get(), paint.get(), nullptr, layer.get(),
                                     nullptr);
    } else {
        // Passing a text is what selects the labelled path; "plain" passes null.
        KDriver::paintGeometry(canvas.env(), shape.get(), paint.get(),
                               how == "labelled" ? "lake" : nullptr, layer.get(), nullptr);
    }
    // (30, 30) and (70, 70) lie in the band between the hole, 40 to 60, and the outer ring, 20 to
    // 80.
    EXPECT_EQ(canvas.pixel(30, 30), kRed);
    EXPECT_EQ(canvas.pixel(70, 70), kRed);
    // Inside the hole (map (50, 50) is pixel (50, 50)), away from its outline.
    EXPECT_EQ(canvas.countIn(kWhite, 42, 42, 58, 58), 17 * 17);
    // The hole gets an outline of its own: column 40 is its left side.
    EXPECT_EQ(canvas.pixel(40, 50), kBlue);
}

INSTANTIATE_TEST_SUITE_P(Paths, HoleTest, testing::Values("plain", "labelled", "record"));

// A U whose bottom lies below the view: the view shows its two arms.
const Ring kU = {{10, -50}, {10, 90}, {30, 90},  {30, -20}, {70, -20},
                 {70, 90},  {90, 90}, {90, -50}, {10, -50}};

// The arms cover x 10 to 30 and 70 to 90, and the bar joining them lies between y -50 and -20,
// below the view. Clipping therefore leaves two separate pieces, each with its own label.
TEST(PolygonDrawing, ARingSplitByTheViewIsFilledAndLabelledInTwoPieces) {
    // The cast gives both entries the type const char*; a bare nullptr would have another type and
    // the list would not compile.
    for (const char* text : {"valley", static_cast<const char*>(nullptr)}) {
        DrawingCanvas canvas(100, 100, kView);
        KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
        MemorySet data;
        KRef<KFeatureLayer> layer = data.layer();
        KRef<KPolygon> u(polygon({kU}));
        KDriver::paintGeometry(canvas.env(), u.get(), paint.get(), text, layer.get(), nullptr);
        EXPECT_EQ(canvas.pixel(20, 50), kRed);
        EXPECT_EQ(canvas.pixel(80, 50), kRed);
        EXPECT_EQ(canvas.pixel(50, 50), kWhite);
        // Row 95 is map y = 5, close to the lower edge of the view: the gap between the arms must
        // stay open down there too.
        EXPECT_EQ(canvas.pixel(50, 95), kWhite);
        // Two visible pieces make two records. Without a text the ring is filled just the same but
        // nothing reaches the cache.
        EXPECT_EQ(layer->getLabelCache()->getRecordCount(), text ? 2 : 0);
    }
}

// The polygon spans x 50 to 250 and the view ends at 100, so the visible piece is centred on x =
// 75.
TEST(PolygonDrawing, APolygonPartlyOutsideIsLabelledInItsVisiblePart) {
    DrawingCanvas canvas(100, 100, kView);
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    MemorySet data;
    KRef<KFeatureLayer> layer = data.layer();
    KRef<KPolygon> wide(polygon({{{50, 20}, {50, 80}, {250, 80}, {250, 20}, {50, 20}}}));
    KDriver::paintGeometry(canvas.env(), wide.get(), paint.get(), "field", layer.get(), nullptr);
    EXPECT_EQ(canvas.pixel(75, 50), kRed);
    KLabelCache* cache = layer->getLabelCache();
    ASSERT_EQ(cache->getRecordCount(), 1);
    // The label sits on the centroid of the visible piece (50..100), not of
    // the whole polygon (150).
    ASSERT_TRUE(cache->startReading());
    KLabelRecord record;
    ASSERT_TRUE(cache->readRecord(record));
    // The checks below read pieces[0] alone, so the text must be stored in a single piece.
    ASSERT_EQ(record.count, 1);
    // The record refers to its paint through the cache. Measuring with that same paint gives the
    // size needed to get from the corner of the text to its centre.
    const kcp_paint* font = cache->getPaint(record.paint);
    const KPixelSize size = measureText(font, "field");
    // Half the width is an integer division and the position is in whole pixels, hence the
    // tolerance of one pixel.
    EXPECT_NEAR(record.pieces[0].x + size.width / 2, 75, 1);
    EXPECT_NEAR(record.pieces[0].y + size.height / 2, 50, 1);
}

// These operations take bare coordinate arrays. The rings here have four vertices and do not
// repeat the first, so the fill has to close them itself.
TEST(PolygonDrawing, StandaloneRingOperationsFillTheirRing) {
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    const double x[] = {20, 20, 80, 80};
    const double y[] = {20, 80, 80, 20};
    // A bow tie GEOS refuses to intersect falls back on the polygon clipper.
    const double bowX[] = {20, 80, 80, 20};
    // The vertices (20, 20), (80, 80), (80, 20), (20, 80) make two sides cross at (50, 50), which
    // leaves one triangle on the left and one on the right.
    const double bowY[] = {20, 80, 20, 80};
    DrawingCanvas simple(100, 100, kView);
    KDriver::paintPolygonSimple(simple.env(), x, y, 4, paint.get(), nullptr, nullptr);
    DrawingCanvas cut(100, 100, kView);
    // The text sends the ring through the path that cuts it with GEOS, even though there is no
    // layer to keep a label.
    KDriver::paintPolygon(cut.env(), 4, x, y, paint.get(), "t", nullptr);
    DrawingCanvas bow(100, 100, kView);
    KDriver::paintPolygon(bow.env(), 4, bowX, bowY, paint.get(), "t", nullptr);
    for (const DrawingCanvas* canvas : {&simple, &cut}) {
        EXPECT_EQ(canvas->pixel(50, 50), kRed);
        EXPECT_EQ(canvas->pixel(10, 50), kWhite);
    }
    EXPECT_EQ(bow.pixel(30, 50), kRed);
    EXPECT_EQ(bow.pixel(70, 50), kRed);
    // Row 25 is above the crossing point and between the two triangles, so it must stay open.
    EXPECT_EQ(bow.pixel(50, 25), kWhite);
}

// Nothing means no outline either. One bad vertex is enough to drop the whole polygon: with NaN in
// the hole, the sound outer square is not drawn.
TEST(PolygonDrawing, DegenerateRingsDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    struct Case {
        const char* name;
        // Filled with raw pointers when the table is built; the loop below hands each one to a
        // KRef, which releases it.
        KPolygon* geometry;
    } cases[] = {
        {"zero area", polygon({{{10, 10}, {50, 50}, {90, 90}, {10, 10}}})},
        {"one point repeated", polygon({{{50, 50}, {50, 50}, {50, 50}, {50, 50}}})},
        {"two points", polygon({{{10, 10}, {90, 90}}})},
        {"NaN in the hole", polygon({kSquare, {{40, 40}, {nan, 40}, {60, 60}, {40, 40}}})},
        {"infinite vertex", polygon({{{10, 10}, {10, inf}, {90, 90}, {10, 10}}})},
        {"wholly outside", polygon({{{-50, 10}, {-50, 90}, {-10, 90}, {-50, 10}}})},
    };
    for (const Case& c : cases) {
        KRef<KPolygon> geometry(c.geometry);
        // Both the labelled and the unlabelled path have to reject the ring, each on a fresh
        // canvas.
        for (const char* text : {"x", static_cast<const char*>(nullptr)}) {
            DrawingCanvas canvas(100, 100, kView);
            KDriver::paintGeometry(canvas.env(), geometry.get(), paint.get(), text, nullptr,
                                   nullptr);
            EXPECT_EQ(canvas.count(kWhite), 100 * 100) << c.name;
        }
    }
}

// Small rings, some within one pixel (left out before their vertices are
// converted) and some across a pixel edge in x, in y or both: each draws
// exactly what its fill and outline draw through the ring operations,
// which convert every vertex.
TEST(PolygonDrawing, SmallRingsDrawAsTheirVerticesDo) {
    // With row = 100 - y and truncation, the first ring has both x in column 50 and both y in row
    // 49, one single pixel. From 49.6 to 50.4 it spans columns 49 and 50, and so it must be drawn.
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    struct Case {
        const char* name;
        double left, bottom, right, top;
        // Whether the ring leaves any mark at all. Without it, two blank canvases would pass for a
        // ring that ought to be visible.
        bool draws;
    } cases[] = {
        {"inside one pixel", 50.2, 50.2, 50.8, 50.8, false},
        {"on a pixel's left and top edges", 50.0, 50.1, 50.9, 51.0, false},
        {"across an edge in x", 49.6, 50.2, 50.4, 50.8, true},
        {"across an edge in y", 50.2, 49.6, 50.8, 50.4, true},
        {"across both edges", 49.6, 49.6, 50.4, 50.4, true},
        {"three pixels wide", 49.5, 50.2, 51.5, 50.8, true},
    };
    for (const Case& c : cases) {
        // The corners go bottom left, top left, top right, bottom right and back to the first, so
        // the ring is closed with five vertices.
        const double x[] = {c.left, c.left, c.right, c.right, c.left};
        const double y[] = {c.bottom, c.top, c.top, c.bottom, c.bottom};
        DrawingCanvas drawn(100, 100, kView);
        KRef<KPolygon> ring(
            polygon({{{x[0], y[0]}, {x[1], y[1]}, {x[2], y[2]}, {x[3], y[3]}, {x[4], y[4]}}}));
        KDriver::paintGeometry(drawn.env(), ring.get(), paint.get(), nullptr, nullptr, nullptr);
        DrawingCanvas expected(100, 100, kView);
        // Fill first, then outline: in the other order the fill could paint over the pen.
        KDriver::paintPolygonSimple(expected.env(), x, y, 5, paint.get(), nullptr, nullptr);
        KDriver::paintLine(expected.env(), x, y, 5, paint.get(), nullptr, nullptr, true);
        EXPECT_EQ(drawn.count(kWhite) < 100 * 100, c.draws) << c.name;
        // The rings lie within columns 49 to 51 and rows 49 to 50, so this window holds them with
        // room to spare and names the exact pixel that differs.
        for (int py = 45; py < 55; ++py) {
            for (int px = 45; px < 55; ++px) {
                ASSERT_EQ(drawn.pixel(px, py), expected.pixel(px, py))
                    << c.name << " " << px << "," << py;
            }
        }
        // Catches stray pixels outside the window.
        EXPECT_EQ(drawn.count(kWhite), expected.count(kWhite)) << c.name;
    }
}

// Pins the order of the stages: both rings go through the fill before the first outline starts, so
// no fill can cover a line already drawn.
TEST(ShapeRecordDrawing, PolygonStagesGoToTheTrace) {
    DrawingCanvas canvas(100, 100, kView);
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    const int starts[] = {0, 5};
    std::vector<double> x, y;
    for (const Ring* ring : {&kSquare, &kHole}) {
        for (const auto& [px, py] : *ring) {
            x.push_back(px);
            y.push_back(py);
        }
    }
    SHPObjectPtr record(
        SHPCreateObject(SHPT_POLYGON, 2, starts, 10, x.data(), y.data(), nullptr, nullptr));
    // The number comes back as "obj=7" in the first trace line.
    record->shape_id = 7;
    TraceLines trace("KShapeDriver::paintShpObject,KDriver::paintPolygonSimple");
    KShapeDriver::paintShpObject(canvas.env(), record.get(), paint.get(), nullptr, nullptr,
                                 nullptr);
    EXPECT_EQ(trace.linesOf("KShapeDriver::paintShpObject"),
              (Lines{"obj=7", "paintPolygonSimple begin", "paintPolygonSimple endif",
                     "paintPolygonSimple begin", "paintPolygonSimple endif", "paintLine begin",
                     "paintLine end", "paintLine begin", "paintLine end"}));
    // The fill operation itself is entered once per ring, two times for the square and its hole.
    EXPECT_EQ(trace.linesOf("KDriver::paintPolygonSimple"),
              (Lines{"begin", "end", "begin", "end"}));
}

// The three vertices (20, 50), (50, 80) and (80, 50) serve all types, and each type is probed
// where it must leave a mark. The multipoint is probed at its last point, column 80, which shows
// that it does not stop at the first. The polygon is probed at column 50, on the side that closes
// the ring from the last vertex back to the first.
TEST(ShapeRecordDrawing, EveryShapeFamilyDraws) {
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    const double x[] = {20, 50, 80};
    const double y[] = {50, 80, 50};
    const int starts[] = {0};
    struct Case {
        int type;
        int parts;
        int vertices;
        int column;  // a pixel of row 50 that must not stay white
    } cases[] = {
        {SHPT_POINT, 0, 1, 20}, {SHPT_POINTZ, 0, 1, 20},   {SHPT_MULTIPOINTM, 0, 3, 80},
        {SHPT_ARC, 1, 3, 20},   {SHPT_POLYGONZ, 1, 3, 50},
    };
    for (const Case& c : cases) {
        // Point types have no parts, so they get a null array of part starts.
        SHPObjectPtr record(SHPCreateObject(c.type, c.parts, c.parts ? starts : nullptr, c.vertices,
                                            x, y, nullptr, nullptr));
        DrawingCanvas canvas(100, 100, kView);
        KShapeDriver::paintShpObject(canvas.env(), record.get(), paint.get(), nullptr, nullptr,
                                     nullptr);
        // The colour differs with the family, as a symbol, a pen or a brush may cover the pixel,
        // so the test only asks that it is not background.
        EXPECT_NE(canvas.pixel(c.column, 50), kWhite) << "type " << c.type;
    }
    // Null records draw nothing.
    SHPObjectPtr none(
        SHPCreateObject(SHPT_NULL, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr));
    DrawingCanvas canvas(100, 100, kView);
    // Covers both a record of the null type and no record at all.
    KShapeDriver::paintShpObject(canvas.env(), none.get(), paint.get(), nullptr, nullptr, nullptr);
    KShapeDriver::paintShpObject(canvas.env(), nullptr, paint.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(canvas.count(kWhite), 100 * 100);
}

}  // namespace
