// Lines: clipping to the view, pixels, labels, the trace, and lines that
// draw nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/driver.h"
#include "drawing_test_support.h"
#include "geometry/polyline.h"
#include "map/feature_layer.h"
#include "map/label_cache.h"
#include "../support/trace_lines.h"

namespace {

using Lines = std::vector<std::string>;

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
    TraceLines trace("KDriver::paintLine");
    KDriver::paintGeometry(canvas.env(), path.get(), paint.get(), "road", layer.get(), nullptr);
    EXPECT_EQ(trace.linesOf("KDriver::paintLine"),
              (Lines{"getPolylineClip begin", "getPolylineClip end", "getPolylineClip 1 ptcount=3",
                     "getPolylineClip 2", "getPolylineClip 1 ptcount=3", "getPolylineClip 2",
                     "getPolylineClip end"}));
    EXPECT_EQ(canvas.pixel(0, 50), kBlue);
    EXPECT_EQ(canvas.pixel(30, 20), kBlue);
    EXPECT_EQ(canvas.pixel(50, 50), kWhite);
    EXPECT_EQ(canvas.pixel(99, 50), kBlue);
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
    EXPECT_EQ(canvas.countIn(kBlue, 10, 49, 30, 49), 21);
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
        KRef<KPolyline> geometry(c.geometry);
        DrawingCanvas canvas(100, 100, kView);
        KDriver::paintGeometry(canvas.env(), geometry.get(), paint.get(), "x", nullptr, nullptr);
        EXPECT_EQ(canvas.count(kWhite), 100 * 100) << c.name;
    }
}

TEST(LineDrawing, APartOfTwoPartsIsDrawnWhenTheOtherIsDegenerate) {
    DrawingCanvas canvas(100, 100, kView);
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    KRef<KPolyline> geometry(line({{10, 50}, {90, 50}}));
    const double x[] = {20, 20};
    const double y[] = {20, 20};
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
    env->m_mapscale = 1.0;
    env->m_width = 0;
    KDriver::paintGeometry(env, geometry.get(), paint.get(), nullptr, nullptr, nullptr);
    env->m_width = 100;
    const double x[] = {10, 90};
    const double y[] = {50, 50};
    KDriver::paintLine(nullptr, x, y, 2, paint.get(), nullptr, nullptr, false);
    KDriver::paintGeometry(env, nullptr, paint.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(canvas.count(kWhite), 100 * 100);
}

}  // namespace
