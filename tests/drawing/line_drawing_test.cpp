// Lines: clipping to the view, pixels, labels, the trace, and lines that
// draw nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../support/trace_lines.h"
#include "data/driver.h"
#include "drawing_test_support.h"
#include "geometry/polyline.h"
#include "map/feature_layer.h"
#include "map/label_cache.h"

namespace {

using Lines = std::vector<std::string>;

// Left, top, right, bottom. On a surface of 100 by 100 pixels this is one map unit per pixel, with
// map y at row 100 - y.
const KRect kView(0, 100, 100, 0);

KPolyline* line(std::initializer_list<std::pair<double, double>> points) {
    std::vector<double> x, y;
    for (const auto& [px, py] : points) {
        x.push_back(px);
        y.push_back(py);
    }
    auto* polyline = new KPolyline;
    polyline->addPart(static_cast<int>(x.size()), x.data(), y.data());
    return polyline;
}

TEST(LineDrawing, EveryVisiblePieceIsDrawnLabelledAndTraced) {
    DrawingCanvas canvas(100, 100, kView);
    MemorySet data;
    KRef<KFeatureLayer> layer = data.layer();
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    // Leaves the view at the top and comes back: two pieces.
    KRef<KPolyline> path(line({{-10, 50}, {30, 50}, {30, 150}, {70, 150}, {70, 50}, {110, 50}}));
    // Has to exist before the painting whose trace it collects.
    TraceLines trace("KDriver::paintLine");
    KDriver::paintGeometry(canvas.env(), path.get(), paint.get(), "road", layer.get(), nullptr);
    // The two pieces have three points each: one runs from the left edge over (30, 50) to the top,
    // the other from the top over (70, 50) to the right edge.
    EXPECT_EQ(trace.linesOf("KDriver::paintLine"),
              (Lines{"getPolylineClip begin", "getPolylineClip end", "getPolylineClip 1 ptcount=3",
                     "getPolylineClip 2", "getPolylineClip 1 ptcount=3", "getPolylineClip 2",
                     "getPolylineClip end"}));
    EXPECT_EQ(canvas.pixel(0, 50), kBlue);
    EXPECT_EQ(canvas.pixel(30, 20), kBlue);
    EXPECT_EQ(canvas.pixel(50, 50), kWhite);
    EXPECT_EQ(canvas.pixel(99, 50), kBlue);
    // One label record for each visible piece, not one for the whole line.
    EXPECT_EQ(layer->getLabelCache()->getRecordCount(), 2);
}

TEST(LineDrawing, PixelsRepeatedAlongALineAreDrawnOnce) {
    DrawingCanvas canvas(100, 100, kView);
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    // Many vertices per pixel, and a line that shrinks to a single pixel,
    // which no surface draws (a line of no length).
    KRef<KPolyline> dense(
        line({{10.1, 50.5}, {10.2, 50.5}, {10.3, 50.5}, {30.5, 50.5}, {30.6, 50.5}, {30.7, 50.5}}));
    KRef<KPolyline> tiny(line({{40.1, 40.1}, {40.5, 40.2}, {40.9, 40.3}}));
    KDriver::paintGeometry(canvas.env(), dense.get(), paint.get(), nullptr, nullptr, nullptr);
    KDriver::paintGeometry(canvas.env(), tiny.get(), paint.get(), nullptr, nullptr, nullptr);
    // Map y 50.5 falls in row 49. The six vertices fall in columns 10 and 30 only, and the stretch
    // between them, both ends included, is 21 pixels.
    EXPECT_EQ(canvas.countIn(kBlue, 10, 49, 30, 49), 21);
    // The same number over the whole surface shows that the tiny line, which lies within column 40
    // and row 59, drew nothing.
    EXPECT_EQ(canvas.count(kBlue), 21);
}

TEST(LineDrawing, DegenerateLinesDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    struct Case {
        const char* name;
        KPolyline* geometry;
    } cases[] = {
        {"zero length", line({{50, 50}, {50, 50}, {50, 50}})},
        {"one point", line({{50, 50}})},
        {"NaN vertex", line({{10, 10}, {nan, 50}, {90, 90}})},
        {"infinite vertex", line({{10, 10}, {inf, 50}, {90, 90}})},
        {"wholly outside", line({{-50, 10}, {-10, 90}})},
    };
    for (const Case& c : cases) {
        // The table holds plain pointers; the handle takes each one over and releases it at the
        // end of its turn.
        KRef<KPolyline> geometry(c.geometry);
        DrawingCanvas canvas(100, 100, kView);
        KDriver::paintGeometry(canvas.env(), geometry.get(), paint.get(), "x", nullptr, nullptr);
        // A label text is passed as well, so an all-white surface also proves that no label was
        // drawn.
        EXPECT_EQ(canvas.count(kWhite), 100 * 100) << c.name;
    }
}

// Lines long enough to be measured several vertices at a time: a bad
// vertex anywhere, the vector part or the rest, refuses the line; a line
// whose only length or whose reach past the clip window lies in its last
// vertices draws as its pieces do through the plain line operation.
TEST(LineDrawing, LongLinesAreMeasuredWhereverTheirVerticesLie) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    // Eleven vertices make one group of eight and three left over, so a case can put its odd
    // vertex in either part.
    constexpr int kCount = 11;
    struct Case {
        const char* name;
        int at;  // the vertex changed, -1 for none
        double x, y;
        bool draws;
    } cases[] = {
        {"a zigzag", -1, 0, 0, true},
        {"NaN first", 0, nan, 50, false},
        {"NaN among the first eight", 3, 50, nan, false},
        {"infinity among the first eight", 5, -inf, 50, false},
        {"NaN in the last three", 9, nan, 50, false},
        {"infinity last", 10, 50, inf, false},
        {"leaves the window at the last vertex", 10, 150, 60, true},
        {"leaves the window below at the last vertex", 10, 60, -40, true},
    };
    for (const Case& c : cases) {
        std::vector<double> x(kCount), y(kCount);
        for (int i = 0; i < kCount; ++i) {
            // A zigzag wholly inside the view: x goes from 10 to 80 in steps of 7, y alternates
            // between 70 and 30.
            x[i] = 10 + 7 * i;
            y[i] = i % 2 ? 30 : 70;
        }
        if (c.at >= 0) {
            x[c.at] = c.x;
            y[c.at] = c.y;
        }
        KRef<KPolyline> geometry(new KPolyline);
        geometry->addPart(kCount, x.data(), y.data());
        DrawingCanvas drawn(100, 100, kView);
        KDriver::paintGeometry(drawn.env(), geometry.get(), paint.get(), nullptr, nullptr, nullptr);
        EXPECT_EQ(drawn.count(kWhite) < 100 * 100, c.draws) << c.name;
        if (!c.draws) continue;
        DrawingCanvas expected(100, 100, kView);
        KDriver::paintLine(expected.env(), x.data(), y.data(), kCount, paint.get(), nullptr,
                           nullptr, false);
        EXPECT_EQ(drawn.count(kBlue), expected.count(kBlue)) << c.name;
        // The rightmost ten columns lie beyond the zigzag, which ends at x = 80. They are reached
        // only when the last vertex moves to x = 150, and so show that this line is carried to the
        // edge in the same way by both calls.
        EXPECT_EQ(drawn.countIn(kBlue, 90, 0, 99, 99), expected.countIn(kBlue, 90, 0, 99, 99))
            << c.name;
    }
    // Length only in the last vertex: all others on one point.
    std::vector<double> x(kCount, 20.5), y(kCount, 20.5);
    // The only length lies between the tenth vertex and the eleventh: columns 20 to 80 in row 79,
    // 61 pixels. A measurement that left out the last vertices would take the line for a single
    // point.
    x[kCount - 1] = 80.5;
    KRef<KPolyline> geometry(new KPolyline);
    geometry->addPart(kCount, x.data(), y.data());
    DrawingCanvas drawn(100, 100, kView);
    KDriver::paintGeometry(drawn.env(), geometry.get(), paint.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(drawn.countIn(kBlue, 20, 79, 80, 79), 61);
}

TEST(LineDrawing, APartOfTwoPartsIsDrawnWhenTheOtherIsDegenerate) {
    DrawingCanvas canvas(100, 100, kView);
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    KRef<KPolyline> geometry(line({{10, 50}, {90, 50}}));
    const double x[] = {20, 20};
    const double y[] = {20, 20};
    // Both points are the same, so this part has no length. It must neither leave a mark at pixel
    // (20, 80) nor keep the first part from being drawn.
    geometry->addPart(2, x, y);
    KDriver::paintGeometry(canvas.env(), geometry.get(), paint.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(canvas.pixel(50, 50), kBlue);
    EXPECT_EQ(canvas.pixel(20, 80), kWhite);
}

TEST(LineDrawing, NoSurfaceOrNoScaleDrawsNothing) {
    DrawingCanvas canvas(100, 100, kView);
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    KRef<KPolyline> geometry(line({{10, 50}, {90, 50}}));
    KPaintEnv* env = canvas.env();
    env->m_mapscale = 0.0;
    KDriver::paintGeometry(env, geometry.get(), paint.get(), nullptr, nullptr, nullptr);
    // Scale and width are put back after their turn, so that one condition at a time is tested.
    env->m_mapscale = 1.0;
    env->m_width = 0;
    KDriver::paintGeometry(env, geometry.get(), paint.get(), nullptr, nullptr, nullptr);
    env->m_width = 100;
    const double x[] = {10, 90};
    const double y[] = {50, 50};
    KDriver::paintLine(nullptr, x, y, 2, paint.get(), nullptr, nullptr, false);
    KDriver::paintGeometry(env, nullptr, paint.get(), nullptr, nullptr, nullptr);
    // The count goes by the canvas's own size, not by the width that was changed in the
    // environment.
    EXPECT_EQ(canvas.count(kWhite), 100 * 100);
}

}  // namespace
