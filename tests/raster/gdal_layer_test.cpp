// The GDAL layer in a redraw: when it draws at all, what it warns about,
// block display, the cached picture, rotated views and broken files.

#include "raster/gdal/gdal_layer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kcp/kcp_conv.h"
#include "map/layer.h"
#include "map/paint_env.h"
#include "raster/gdal/gdal_data_set.h"
#include "raster/gdal/gdal_data_source.h"
#include "raster/gdal/gdal_driver.h"
#include "raster_test_support.h"
#include "symbols/surface.h"

namespace {

class GDALLayerTest : public ::testing::Test {
protected:
    // Opens a set and keeps its new layer in m_layer, so the returned pointer is good until the
    // next call or the end of the test. When the set does not open, the result is null and m_layer
    // is left as it was.
    KGDALLayer* layerOf(const std::string& folder, const char* name,
                        const char* extension = "tif") {
        KRef<KParameters> parameters =
            stringParameters({{"DRIVER", "GDAL"}, {"DIR", folder.c_str()}, {"EXT", extension}});
        KDataSet* dataSet = m_driver.open(parameters.get())->openDataSet(name);
        if (!dataSet) return nullptr;
        m_layer.reset(static_cast<KGDALLayer*>(dataSet->createLayer()));
        return m_layer.get();
    }
    KGDALLayer* rgbLayer() { return layerOf(testDataPath("raster"), "lux_elev_rgb"); }

    // Pixels of the view that are not background.
    static int drawnPixels(const MapView& view) {
        int drawn = 0;
        for (int y = 0; y < view.height(); ++y) {
            // The negated test adds 0 or 1. A picture pixel that is itself white counts as
            // background, so an exact count works only for pictures without white.
            for (int x = 0; x < view.width(); ++x) drawn += !view.isWhite(x, y);
        }
        return drawn;
    }

    KGDALDriver m_driver;
    // Declared after the driver, so it is destroyed first and the layer is let go while the driver
    // still exists.
    KRef<KGDALLayer> m_layer;
};

TEST_F(GDALLayerTest, WindowOfTwentyPixelsIsNotDrawnTwentyOneIs) {
    KGDALLayer* layer = rgbLayer();
    ASSERT_NE(layer, nullptr);
    const KRect extent = layer->getEnvelope();
    // The raster is 95 by 90 square pixels. At width / 20.5 it is 20.5 * 90 / 95 = 19.4 screen
    // pixels high, and at height / 21.5 it is 21.5 * 95 / 90 = 22.7 wide, which is cut to 22. The
    // view is far larger, so the raster alone sets the size of the window.
    const double width = extent.m_right - extent.m_left;
    const double height = extent.m_top - extent.m_bottom;
    const double centerx = (extent.m_left + extent.m_right) / 2;
    const double centery = (extent.m_top + extent.m_bottom) / 2;
    MapView view(500, 500);
    view.show(layer);
    // 20.5 pixels across (and fewer down) give 20: nothing is read.
    view.setView(centerx, centery, width / 20.5);
    view.draw();
    EXPECT_EQ(drawnPixels(view), 0);
    // 21.5 pixels down (and more across) give 21 x 22.
    view.setView(centerx, centery, height / 21.5);
    view.draw();
    EXPECT_EQ(drawnPixels(view), 22 * 21);
}

TEST_F(GDALLayerTest, ViewOutsideOrTouchingTheExtentDrawsNothing) {
    KGDALLayer* layer = rgbLayer();
    const KRect extent = layer->getEnvelope();
    MapView view(100, 100);
    view.show(layer);
    CaughtReports reports("KGDALLayer");
    // Half of the 100 pixel view is 50 * 0.01 = 0.5 units, so moving the centre that far past the
    // right edge leaves the two rectangles with a shared line and no shared area.
    const double scale = 0.01;
    // The view's left edge lies on the raster's right edge.
    view.setView(extent.m_right + 50 * scale, 49.8, scale);
    view.draw();
    EXPECT_EQ(drawnPixels(view), 0);
    const std::vector<std::string> trace = reports.traceOf("KGDALLayer");
    // The redraw ends before its first numbered step, so the overlap is decided before any reading
    // begins.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "paintLayer 1"), 0);
}

TEST_F(GDALLayerTest, HiddenOrOutOfScaleLayerDrawsNothing) {
    KGDALLayer* layer = rgbLayer();
    MapView view(100, 100);
    view.show(layer);
    view.fit(layer->getEnvelope());
    const double scale = view.control().m_mapscale;
    layer->m_visible = 0;
    view.draw();
    EXPECT_EQ(drawnPixels(view), 0);
    layer->m_visible = 1;
    // The limit is set to twice the current scale, which puts the view below the smallest scale
    // the layer is shown at.
    layer->m_scalemin = scale * 2;
    view.draw();
    EXPECT_EQ(drawnPixels(view), 0);
    // With both settings back, the same view draws again, which shows that the empty results above
    // came from the settings. The bound of 8000 out of 10000 pixels leaves room for background
    // around the raster.
    layer->m_scalemin = 0;
    view.draw();
    EXPECT_GT(drawnPixels(view), 8000);
}

TEST_F(GDALLayerTest, TraceFollowsTheRedraw) {
    KGDALLayer* layer = rgbLayer();
    MapView view(190, 180);
    view.show(layer);
    // A view inside the raster that binary fractions hold exactly.
    view.setView(6.125, 49.75, 1.0 / 512);
    CaughtReports reports("KGDALLayer");
    view.draw();
    std::vector<std::string> trace = reports.traceOf("KGDALLayer");
    const auto begin = std::find(trace.begin(), trace.end(), "paintLayer begin");
    // If the first line is missing, begin equals end and the difference is 0, so this also guards
    // the indexing below.
    ASSERT_GE(trace.end() - begin, 5);
    EXPECT_EQ(begin[1], "getEnvelope begin");
    EXPECT_EQ(begin[2], "paintLayer 1");
    EXPECT_EQ(begin[3], "paintLayer 2");
    EXPECT_EQ(begin[4], "draw PaletteIndex 190,180");
    // For the read window below, half the view is 190/1024 = 0.1855 by 180/1024 = 0.1758 units.
    // That gives columns 23.7 and 68.3 and rows 31.9 and 74.1, traced as left, right, top, bottom
    // after truncation.
    EXPECT_NE(std::find(begin, trace.end(), "draw createBitmapFromBandsRGBA_test "), trace.end());
    // Columns (6.125 -/+ 190/1024 - 5.741667) * 120 and rows
    // 90 - (49.75 +/- 180/1024 - 49.441667) * 120, truncated.
    EXPECT_NE(std::find(begin, trace.end(), "计算读取图象位置 23,68,31,74"), trace.end());
    // The view lies wholly inside the raster, so nothing is clipped and source and target are both
    // the full 190 by 180.
    EXPECT_EQ(trace[trace.size() - 2], "src 0,0,190,180");
    EXPECT_EQ(trace.back(), "dst 0,0,190,180");
}

TEST_F(GDALLayerTest, UnsupportedBandLayoutWarnsAndDrawsNothing) {
    ScratchFolder folder;
    // One unit per pixel with the top at 50, so the 50 by 50 raster covers 0 to 50 on both axes.
    const double transform[6] = {0, 1, 0, 50, 0, -1};
    writeGeoTiff(folder.file("two.tif"), 50, 50, 2, GDT_Byte, transform,
                 [](int band, int, int) { return 40.0 * band; });
    KGDALLayer* layer = layerOf(folder.path().string(), "two");
    // A raster with two bands still opens and gets a layer; the layout is turned down only when it
    // is drawn.
    ASSERT_NE(layer, nullptr);
    MapView view(100, 100);
    view.show(layer);
    view.fit(layer->getEnvelope());
    CaughtReports reports;
    view.draw();
    EXPECT_EQ(reports.warnings(), std::vector<int>{22});
    EXPECT_TRUE(reports.hasWarning(22, "bands only support RGBA PaletteIndex now!"));
    EXPECT_EQ(drawnPixels(view), 0);
}

TEST_F(GDALLayerTest, WindowOfEqualValuesIsFlatMiddleGrey) {
    ScratchFolder folder;
    // A square raster in a square view, so the fitted picture covers the surface right up to its
    // edges.
    const double transform[6] = {0, 1, 0, 50, 0, -1};
    writeGeoTiff(folder.file("flat.tif"), 50, 50, 1, GDT_Byte, transform,
                 [](int, int, int) { return 77.0; });
    KGDALLayer* layer = layerOf(folder.path().string(), "flat");
    MapView view(100, 100);
    view.show(layer);
    view.fit(layer->getEnvelope());
    view.draw();
    // Steps of 9 from 0 to 99 give 12 by 12 samples, the corners among them. The value 77 as a
    // plain grey would be 0x4d4d4d, so the expected 0x80 does not come from the value itself.
    for (int y = 0; y < 100; y += 9) {
        for (int x = 0; x < 100; x += 9) EXPECT_EQ(view.pixel(x, y), 0x808080u) << x << "," << y;
    }
}

TEST_F(GDALLayerTest, TruncatedRasterReportsAReadErrorAndDrawsNothing) {
    // GDAL writes a copy's directory first, so a copy cut in half still
    // opens but lacks the lower strips.
    ScratchFolder folder;
    // GDAL is called directly here, before the driver under test has opened anything, so its
    // formats have to be registered first.
    GDALAllRegister();
    GDALDatasetH source = GDALOpen(testDataPath("raster/lux_elev_rgb.tif").c_str(), GA_ReadOnly);
    ASSERT_NE(source, nullptr);
    GDALDatasetH copy =
        GDALCreateCopy(GDALGetDriverByName("GTiff"), folder.file("whole.tif").c_str(), source, 0,
                       nullptr, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    // Closing the copy writes out what GDAL still holds, so this has to come before the file is
    // read back and cut.
    GDALClose(copy);
    GDALClose(source);
    const std::string bytes = readFile(folder.file("whole.tif"));
    folder.write("cut.tif", bytes.substr(0, bytes.size() / 2));

    KGDALLayer* layer = layerOf(folder.path().string(), "cut");
    ASSERT_NE(layer, nullptr);
    MapView view(120, 120);
    view.show(layer);
    view.fit(layer->getEnvelope());
    CaughtReports reports;
    view.draw();
    // The order counts: the failed read reports 25, then the draw reports 22, the number also used
    // for an unsupported band layout. No part of the picture is shown, not even the rows that
    // could be read.
    EXPECT_EQ(reports.warnings(), (std::vector<int>{25, 22}));
    EXPECT_TRUE(reports.hasWarning(25, "rasterio error!"));
    EXPECT_EQ(drawnPixels(view), 0);
}

TEST_F(GDALLayerTest, BlockDisplayDrawsTheSamePictureInBlocks) {
    KGDALLayer* layer = rgbLayer();
    MapView whole(400, 380);
    whole.show(layer);
    whole.fit(layer->getEnvelope(), 0.02);
    whole.draw();

    // The option applies beyond this layer, so it is set only after the reference picture is drawn
    // and is cleared before any check.
    KCPSetConfigOption("RASTER_BLOCK_DISPLAY", "YES");
    MapView blocks(400, 380);
    blocks.show(layer);
    blocks.fit(layer->getEnvelope(), 0.02);
    CaughtReports reports("KGDALLayer");
    blocks.draw();
    KCPSetConfigOption("RASTER_BLOCK_DISPLAY", nullptr);
    const std::vector<std::string> trace = reports.traceOf("KGDALLayer");
    EXPECT_NE(std::find(trace.begin(), trace.end(), "blocks 9"), trace.end());

    // Each block reads its own part of the window, fractions kept.
    int same = 0;
    for (int y = 0; y < 380; ++y) {
        for (int x = 0; x < 400; ++x) same += whole.pixel(x, y) == blocks.pixel(x, y);
    }
    // The bound is 400 * 380 * 99 / 100 = 150480 of 152000 pixels, so fewer than 1520 may differ
    // between the two pictures.
    EXPECT_GT(same, 400 * 380 * 99 / 100);

    // The kept picture is the whole window assembled from the blocks.
    KPaintEnv* env = blocks.control().getPaintEnv();
    // The picture is copied before the surface is painted white, so whatever shows up afterwards
    // can only come from paintCache. Unlike the comparison above, this one allows no difference.
    const Picture drawn = surfacePart(blocks, 0, 0, 400, 380);
    fillSurface(blocks.control().m_hdc, 0xffffffff);
    layer->paintCache(env);
    const Picture cached = surfacePart(blocks, 0, 0, 400, 380);
    EXPECT_EQ(cached.rgb, drawn.rgb);
}

TEST_F(GDALLayerTest, SmallWindowIsNotCutIntoBlocks) {
    KGDALLayer* layer = rgbLayer();
    MapView view(400, 300);
    view.show(layer);
    // 400 screen pixels over about three raster pixels.
    view.setView(6.125, 49.75, 1.0 / 16384);
    KCPSetConfigOption("RASTER_BLOCK_DISPLAY", "YES");
    CaughtReports reports("KGDALLayer");
    view.draw();
    KCPSetConfigOption("RASTER_BLOCK_DISPLAY", nullptr);
    for (const std::string& line : reports.traceOf("KGDALLayer")) {
        // rfind with position 0 finds the word only at the very start of the line, so this fails
        // for any line that begins with "blocks".
        EXPECT_NE(line.rfind("blocks", 0), 0u) << line;
    }
    // Without blocks the picture still has to fill the view, about 2.9 by 2.2 raster pixels
    // stretched over 400 by 300.
    EXPECT_EQ(drawnPixels(view), 400 * 300);
}

TEST_F(GDALLayerTest, CacheShowsTheLastPictureRescaled) {
    KGDALLayer* layer = rgbLayer();
    const SourceColours colours(testDataPath("raster/lux_elev_rgb.tif"));
    MapView view(240, 220);
    view.show(layer);
    KPaintEnv* env = view.control().getPaintEnv();
    view.fit(layer->getEnvelope(), 0.05);
    // This draw is what fills the layer's cache; the rest of the test uses paintCache alone.
    view.draw();

    // Twice as close, before the fresh picture is read: the preview is the
    // old picture stretched, whole pixels of it, so a raster pixel may land
    // a little off but not beyond its neighbours.
    env->m_mapscale /= 2;
    // The environment and the control each hold a scale. paintCache is given the one and the
    // comparison works on the view, so both have to be halved together.
    view.control().m_mapscale /= 2;
    fillSurface(view.control().m_hdc, 0xffffffff);
    layer->paintCache(env);
    const SourceColours::Share share = colours.matchesIn(view, 2, 3, 1);
    // A minimum number of samples keeps the share below from passing on next to nothing.
    EXPECT_GT(share.samples, 400);
    EXPECT_GE(share.matches, share.samples * 98 / 100);

    // Hidden, or looking elsewhere: no preview.
    fillSurface(view.control().m_hdc, 0xffffffff);
    layer->m_visible = 0;
    layer->paintCache(env);
    // Made visible again, so that the next call can fail to draw only because of the moved centre.
    // Ten units is far beyond a raster less than one unit wide. The surface is not cleared in
    // between, so the one count covers both calls.
    layer->m_visible = 1;
    env->m_mapcenterx += 10;
    layer->paintCache(env);
    EXPECT_EQ(drawnPixels(view), 0);
}

TEST_F(GDALLayerTest, FreshLayerHasNoPreview) {
    KGDALLayer* layer = rgbLayer();
    MapView view(100, 100);
    view.show(layer);
    view.fit(layer->getEnvelope());
    view.draw();
    // A second layer on the same set: the cached picture belongs to the layer that drew it and is
    // not shared through the set.
    KRef<KLayer> other(layer->getDataSet()->createLayer());
    // The first layer's picture is still on the surface and would be counted if it were not
    // painted over.
    fillSurface(view.control().m_hdc, 0xffffffff);
    static_cast<KGDALLayer*>(other.get())->paintCache(view.control().getPaintEnv());
    EXPECT_EQ(drawnPixels(view), 0);
}

// Each raster pixel's centre, turned with the view, shows that pixel's
// colour.
TEST_F(GDALLayerTest, RotatedViewTurnsThePicture) {
    KGDALLayer* layer = rgbLayer();
    const SourceColours colours(testDataPath("raster/lux_elev_rgb.tif"));
    MapView view(300, 300);
    view.show(layer);
    const KRect extent = layer->getEnvelope();
    // The raster has 95 columns, so this scale makes each raster pixel 4 screen pixels wide. It is
    // then 380 by 360 pixels, larger than the unturned view.
    view.setView((extent.m_left + extent.m_right) / 2, (extent.m_top + extent.m_bottom) / 2,
                 (extent.m_right - extent.m_left) / 95 / 4, 30.0);
    view.draw();
    const SourceColours::Share share = colours.matchesIn(view, 3);
    EXPECT_GT(share.samples, 100);
    EXPECT_GE(share.matches, share.samples * 95 / 100);
    // The corners of the surface lie outside the turned raster.
    EXPECT_TRUE(view.isWhite(0, 0));
}

}  // namespace
