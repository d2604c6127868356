// The view transform of the map control: fitting bounds, pixels to map
// points and back, rotation, and the surface's size.

#include "map/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "map/map_control_qt.h"
#include "map/paint_env.h"
#include "map/screen_mapping.h"
#include "symbols/surface.h"

namespace {

// Uses EXPECT because a fatal ASSERT is allowed only in functions returning void. The pointer is
// handed back so that a test can size the control and go on in one expression.
KMapControl_qt* sizedControl(KMapControl_qt& control, std::uint32_t width, std::uint32_t height) {
    EXPECT_TRUE(control.resize(width, height));
    return &control;
}

// A view and the rectangle to fit into it, with the scale, centre and visible bounds expected
// afterwards. The visible bounds are larger than the rectangle when the two differ in shape.
struct BoundsCase {
    const char* name;
    std::uint32_t width, height;
    KRect fit;  // left, top, right, bottom
    double scale, centerx, centery;
    KRect seen;
};

// The scale is in map units per pixel, and the larger of the two ratios wins so that the whole
// rectangle fits. For 1000 by 500 units in 800 by 600 pixels these are 1.25 and about 0.83. At
// 1.25 the view is 750 units high, which around the centre 250 gives 625 to -125.
TEST(SetMapBounds, FitsTheWholeRectangleAndCentresIt) {
    const BoundsCase cases[] = {
        {"wide rectangle, tall view", 800, 600, KRect(0, 500, 1000, 0), 1.25, 500, 250,
         KRect(0, 625, 1000, -125)},
        {"tall rectangle, wide view", 800, 600, KRect(-10, 60, 10, 0), 0.1, 0, 30,
         KRect(-40, 60, 40, 0)},
        {"exact fit", 100, 50, KRect(100, 250, 300, 150), 2.0, 200, 200, KRect(100, 250, 300, 150)},
        {"a point: scale 0", 800, 600, KRect(5, 7, 5, 7), 0.0, 5, 7, KRect(5, 7, 5, 7)},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        KMapControl_qt control;
        sizedControl(control, c.width, c.height)->setMapBounds(c.fit);
        // A rectangle without size gives scale 0. The view then shrinks to that one point, and its
        // centre must still be exact.
        EXPECT_DOUBLE_EQ(control.m_mapscale, c.scale);
        EXPECT_DOUBLE_EQ(control.getMapCenter().m_x, c.centerx);
        EXPECT_DOUBLE_EQ(control.getMapCenter().m_y, c.centery);
        const KRect seen = control.getMapBounds();
        EXPECT_DOUBLE_EQ(seen.m_left, c.seen.m_left);
        EXPECT_DOUBLE_EQ(seen.m_top, c.seen.m_top);
        EXPECT_DOUBLE_EQ(seen.m_right, c.seen.m_right);
        EXPECT_DOUBLE_EQ(seen.m_bottom, c.seen.m_bottom);
    }
}

TEST(SetMapBounds, IgnoresTheRotation) {
    KMapControl_qt control;
    // The rotation is set before the fit, so the fit could react to it. The results must be those
    // of the same rectangle in an unrotated view.
    sizedControl(control, 800, 600)->m_rotation = 30;
    control.setMapBounds(KRect(0, 500, 1000, 0));
    EXPECT_DOUBLE_EQ(control.getMapBounds().m_left, 0);
    EXPECT_DOUBLE_EQ(control.getMapBounds().m_top, 625);
}

// A pixel and the map point expected for it. The rotation is in degrees.
struct ScreenToMapCase {
    const char* name;
    std::uint32_t width, height;
    double rotation;
    int px, py;
    double x, y;
};

// The centre pixel is half the size in whole numbers, so 801 and 800 both give 400. The offset
// from it is multiplied by the scale, with y reversed: the top-left pixel is 400 left and 300 up,
// which makes 800 and 600 map units.
TEST(ScreenToMap, CountsWholePixelsFromTheCentrePixel) {
    // Centre (100, 200), two map units per pixel.
    const ScreenToMapCase cases[] = {
        {"odd width: pixel 400 is the centre", 801, 601, 0, 400, 300, 100, 200},
        {"even width: pixel 400 is the centre", 800, 600, 0, 400, 300, 100, 200},
        {"top-left pixel", 800, 600, 0, 0, 0, 100 - 800, 200 + 600},
        {"down the screen is down the map", 800, 600, 0, 400, 310, 100, 180},
        {"rotation 90: right of the centre is below it", 800, 600, 90, 410, 300, 100, 180},
        {"rotation 90: above the centre is right of it", 800, 600, 90, 400, 290, 120, 200},
        {"rotation -90: right of the centre is above it", 800, 600, -90, 410, 300, 100, 220},
        {"rotation 180: right of the centre is left of it", 800, 600, 180, 410, 300, 80, 200},
    };
    for (const ScreenToMapCase& c : cases) {
        SCOPED_TRACE(c.name);
        KMapControl_qt control;
        sizedControl(control, c.width, c.height)->setMapCenter(KPoint(100, 200));
        control.setMapScale(2.0);
        control.m_rotation = c.rotation;
        // A positive rotation turns the offset clockwise about the map centre. At 90 degrees, 10
        // pixels to the right are first 20 units east and then become 20 units south, hence y =
        // 180.
        const KPoint point = control.screenToMap(kcp_point(c.px, c.py));
        // The rotation uses pi to 8 decimals, hence the tolerance.
        EXPECT_NEAR(point.m_x, c.x, 1e-6);
        EXPECT_NEAR(point.m_y, c.y, 1e-6);
    }
}

// A map point and the pixel expected for it. The pixel may lie outside the view, so negative
// columns are valid results.
struct MapToScreenCase {
    const char* name;
    double rotation;
    double x, y;
    int px, py;
};

TEST(MapToScreen, TruncatesTowardZeroFromTheTopLeftCorner) {
    // 800 x 600 pixels centred on (500, 250) at 1.25: view (0, -125)-(1000, 625).
    const MapToScreenCase cases[] = {
        {"left edge lands in column 0", 0, 0.0, 300, 0, 260},
        {"half a pixel left of the edge also lands in column 0", 0, -0.625, 300, 0, 260},
        {"a pixel and a half left lands in column -1", 0, -1.875, 300, -1, 260},
        {"top edge lands in row 0", 0, 500, 625, 400, 0},
        {"just inside the right edge", 0, 999.9, 250, 799, 300},
        {"the centre", 0, 500, 250, 400, 300},
        // Points off the pixel corners: pi to 8 decimals moves them a little.
        {"rotation 90 turns east into north", 90, 600.5, 250.5, 399, 219},
        {"rotation 90 turns north into west", 90, 500.5, 350.5, 319, 299},
        {"far outside stays a defined pixel", 0, 1e300, -1e300, 1073741824, 1073741824},
    };
    for (const MapToScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        KMapControl_qt control;
        // Bounds first, rotation second: the fit gives left 0, top 625 and scale 1.25 for every
        // case.
        sizedControl(control, 800, 600)->setMapBounds(KRect(0, 500, 1000, 0));
        control.m_rotation = c.rotation;
        // The point is turned counterclockwise, the reverse of screenToMap. At 90 degrees (600.5,
        // 250.5) is 100.5 east and 0.5 north of the centre and becomes (499.5, 350.5). That is
        // 399.6 columns and 219.6 rows, so pixel (399, 219).
        const kcp_point pixel = control.mapToScreen(KPoint(c.x, c.y));
        EXPECT_EQ(pixel.m_x, c.px);
        EXPECT_EQ(pixel.m_y, c.py);
    }
}

// The drawing's conversion of vertices multiplies by the inverse scale
// where that is safe: it must land on the pixel the view transform's
// division gives, on whole-pixel boundaries and off them, at scales whose
// inverse is inexact, and far from the origin; point by point and in runs
// (converted several points at a time where the processor can), where
// each repeat of the pixel before is left out.
TEST(MapToScreen, VertexConversionAgreesWithTheViewTransform) {
    struct Scale {
        double scale, centerx, centery;
    };
    const Scale scales[] = {{0.1, 3.7, -2.2}, {1.0 / 3.0, 0, 0}, {1.25, 500, 250},
                            {7e-7, 5e6, 4e6}, {0.35, 0.0, 0.0},  {1e5, -3e9, 1e9}};
    for (const Scale& s : scales) {
        SCOPED_TRACE(s.scale);
        // The view and the mapping are both made from this one environment, after its fields are
        // filled, so a difference between them can come only from the arithmetic.
        KPaintEnv env;
        env.m_width = 1024;
        env.m_height = 768;
        env.m_mapscale = s.scale;
        env.m_mapcenterx = s.centerx;
        env.m_mapcentery = s.centery;
        const KViewTransform view = env.getView();
        const KRect bounds = view.getMapBounds();
        const KScreenMapping mapping(env);
        // A fixed seed repeats the same sequence for each scale, so a failure can be reproduced.
        unsigned seed = 12345;
        // Steps the seed, with unsigned overflow wrapping round, and uses its upper 24 bits as a
        // fraction from 0 up to but not including 1.
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<double>(seed >> 8) / double(1u << 24);
        };
        std::vector<double> xs, ys;
        std::vector<std::pair<int, int>> expectedRun;
        // Checks one point at once and records it for the run below. An ASSERT inside a lambda
        // leaves only the lambda, so after a mismatch the loop goes on without that point.
        const auto add = [&](double x, double y) {
            const kcp_point expected = view.toScreen(x, y);
            const kcp_point pixel = mapping.toScreen(x, y);
            ASSERT_EQ(pixel.m_x, expected.m_x) << x;
            ASSERT_EQ(pixel.m_y, expected.m_y) << y;
            xs.push_back(x);
            ys.push_back(y);
            // A pixel is left out only when it equals the one just before it. Coming back to it
            // later adds it again, and convertRun must do the same.
            if (expectedRun.empty() ||
                expectedRun.back() != std::make_pair(expected.m_x, expected.m_y)) {
                expectedRun.emplace_back(expected.m_x, expected.m_y);
            }
        };
        // The offsets reach from -1500 to 1499.5 pixels from the left edge, so points fall inside
        // the 1024-pixel view and beyond both sides. Even i give whole pixels and odd i the middle
        // of one.
        for (int i = -3000; i < 3000; ++i) {
            // On a pixel boundary (k times the scale), a hair either side of
            // it, and anywhere; now and then twice on one pixel.
            const double k = i * 0.5;
            const double onBoundary = bounds.m_left + k * s.scale;
            for (double x :
                 {onBoundary, std::nextafter(onBoundary, -1e300), std::nextafter(onBoundary, 1e300),
                  bounds.m_left + (next() * 3000 - 1500) * s.scale}) {
                // y goes down from the top by as much as x goes right from the left edge, so rows
                // meet the same boundary cases as columns.
                add(x, bounds.m_top - (x - bounds.m_left));
                if (i % 7 == 0) add(x, bounds.m_top - (x - bounds.m_left));
            }
            // Puts extreme values between ordinary points, so that a conversion working on several
            // points at once meets both together.
            if (i % 1000 == 0) {
                // NaN has no natural pixel; the two conversions need only agree on one.
                for (double far : {1e300, -1e300, std::nan("")}) add(far, far);
            }
        }
        // Leaving out repeats can only shorten the run, so one slot for each input point is
        // enough.
        std::vector<kcp_point> run(xs.size());
        const int count =
            mapping.convertRun(xs.data(), ys.data(), static_cast<int>(xs.size()), run.data());
        // This has to stop the test on a mismatch, because the loop below indexes both arrays up
        // to count.
        ASSERT_EQ(count, static_cast<int>(expectedRun.size()));
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(std::make_pair(run[i].m_x, run[i].m_y), expectedRun[i]) << i;
        }
    }
}

TEST(MapToScreen, UndoesScreenToMapAtEveryRotation) {
    // Odd sizes put each pixel's map point half a pixel inside it, so the
    // truncation is not at the mercy of rounding in the rotation.
    const double rotations[] = {0, 30, 90, -45, 180, 359.5};
    const kcp_point pixels[] = {kcp_point(0, 0), kcp_point(100, 7), kcp_point(200, 150),
                                kcp_point(300, 299)};
    for (double rotation : rotations) {
        KMapControl_qt control;
        // With 301 pixels the centre pixel is 150, but the centre lies 150.5 pixels from the edge.
        // Without rotation, pixel 200 maps to -3000 + 50 * 0.25 = -2987.5. That is 50.125 units
        // from the left edge, or 200.5 pixels, which truncates back to 200.
        sizedControl(control, 301, 301)->setMapCenter(KPoint(-3000, 4000.5));
        control.setMapScale(0.25);
        control.m_rotation = rotation;
        for (const kcp_point& pixel : pixels) {
            SCOPED_TRACE(testing::Message()
                         << "rotation " << rotation << " pixel " << pixel.m_x << "," << pixel.m_y);
            const kcp_point back = control.mapToScreen(control.screenToMap(pixel));
            EXPECT_EQ(back.m_x, pixel.m_x);
            EXPECT_EQ(back.m_y, pixel.m_y);
        }
    }
}

// The surface is replaced only for a valid size that differs from the current one. In every other
// case the same surface and size must remain.
TEST(Resize, MakesASurfaceOfTheNewSizeOnly) {
    KMapControl_qt control;
    // A control has no surface until its first successful resize.
    EXPECT_EQ(control.m_hdc, nullptr);
    ASSERT_TRUE(control.resize(1, 1));
    ASSERT_NE(control.m_hdc, nullptr) << "a 1 x 1 view needs a surface too";

    ASSERT_TRUE(control.resize(40, 30));
    // Kept to tell by address whether later calls replace the surface.
    KSurfaceContext* surface = control.m_hdc;
    EXPECT_EQ(getSurfaceSize(surface).width, 40);
    EXPECT_EQ(getSurfaceSize(surface).height, 30);
    EXPECT_EQ(control.m_width, 40u);
    EXPECT_EQ(control.m_height, 30u);

    struct {
        const char* name;
        std::uint32_t width, height;
    } unchanged[] = {{"zero width", 0, 30}, {"zero height", 40, 0}, {"same size", 40, 30}};
    // A zero width or height counts as success but is not taken over, so the control keeps its
    // last usable size of 40 by 30.
    for (const auto& c : unchanged) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(control.resize(c.width, c.height));
        EXPECT_EQ(control.m_hdc, surface);
        EXPECT_EQ(control.m_width, 40u);
        EXPECT_EQ(control.m_height, 30u);
    }

    // When no surface can be made, the call reports failure and the old surface stays together
    // with its size, so the two still match.
    EXPECT_FALSE(control.resize(100000, 10)) << "larger than any surface";
    EXPECT_EQ(control.m_hdc, surface);
    EXPECT_EQ(control.m_width, 40u);

    // A change in one dimension is enough to need a new surface.
    ASSERT_TRUE(control.resize(41, 30));
    EXPECT_EQ(getSurfaceSize(control.m_hdc).width, 41);
}

TEST(PaintEnvironment, BuffersOnlyGrow) {
    KPaintEnv env;
    // One call sizes the x and y buffers together, so an index valid in one is valid in the other.
    ASSERT_TRUE(env.reservePoints(100));
    EXPECT_EQ(env.m_xbuf.size(), 100u);
    EXPECT_EQ(env.m_ybuf.size(), 100u);
    const double* kept = env.m_xbuf.data();
    EXPECT_TRUE(env.reservePoints(10));
    // A negative count is treated as a request already met, neither an error nor a reason to
    // shrink.
    EXPECT_TRUE(env.reservePoints(-5));
    EXPECT_EQ(env.m_xbuf.size(), 100u);
    EXPECT_EQ(env.m_xbuf.data(), kept) << "a smaller request reuses the buffer";

    ASSERT_NE(env.reserveScreenPoints(64), nullptr);
    // The smaller request gets the start of the existing buffer, which keeps its 64 points.
    EXPECT_EQ(env.reserveScreenPoints(8), env.m_screenpoints.data());
    EXPECT_EQ(env.m_screenpoints.size(), 64u);
}

TEST(PaintEnvironment, ClippersAreMadeOnceAndRetargeted) {
    KPaintEnv env;
    // There is no clipper to hand out until a clip window has been set.
    EXPECT_EQ(env.getPolylineClip(), nullptr);
    env.setClipRect(0, 10, 10, 0);
    KPolygonClip* polygonClip = env.getPolygonClip();
    KPolylineClip* polylineClip = env.getPolylineClip();
    ASSERT_NE(polygonClip, nullptr);
    ASSERT_NE(polylineClip, nullptr);

    // Moving the window must keep the clipper objects, so that pointers fetched earlier stay valid
    // and work with the new window.
    env.setClipRect(100, 110, 110, 100);
    EXPECT_EQ(env.getPolygonClip(), polygonClip);
    EXPECT_EQ(env.getPolylineClip(), polylineClip);
    // A square inside the new window comes through whole; it lies wholly
    // outside the old one.
    const double x[] = {101, 109, 109, 101};
    const double y[] = {101, 101, 109, 109};
    // Goes through the pointer fetched before the move. Against the old window, 0 to 10 on both
    // axes, nothing of the square would be left.
    polygonClip->clip(4, x, y);
    EXPECT_EQ(polygonClip->getCount(), 4);
}

}  // namespace
