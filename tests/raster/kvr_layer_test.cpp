// Drawing a KVR file: which level suits the scale, which tiles meet the
// view (and only those are read), where each tile lands, and views that
// miss the image.

#include "raster/kvr/kvr_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "kvr_test_support.h"
#include "map/paint_env.h"
#include "raster_test_support.h"
#include "symbols/surface.h"

namespace {

class KvrLayerTest : public ::testing::Test {
protected:
    KKvrLayer* layerFor(const KvrFileParts& parts) {
        m_folder.write("image.kvr", parts.bytes());
        auto* dataSet = static_cast<KKvrDataSet*>(
            kvrSource(m_driver, m_folder.path().string())->openDataSet("image"));
        if (!dataSet) return nullptr;
        m_layer.reset(static_cast<KKvrLayer*>(dataSet->createLayer()));
        return m_layer.get();
    }

    KKvrDriver m_driver;
    ScratchFolder m_folder;
    KRef<KKvrLayer> m_layer;
};

TEST_F(KvrLayerTest, LevelIsTheCoarsestNoCoarserThanTheScale) {
    // Three levels and r0 = 1: resolutions 4, 2 and 1.
    KKvrLayer* layer = layerFor(KvrFileParts());
    ASSERT_NE(layer, nullptr);
    const KKvrPyramid& pyramid = static_cast<KKvrDataSet*>(layer->getDataSet())->getPyramid();
    EXPECT_EQ(pyramid.resolution(0), 4.0);
    EXPECT_EQ(pyramid.resolution(2), 1.0);
    const struct {
        double scale;
        int level;
    } cases[] = {{10, 0}, {4, 0},   {4 - 1e-14, 0}, {3.99, 1}, {3, 1},
                 {2, 1},  {1.5, 2}, {1, 2},         {0.5, 2},  {0.01, 2}};
    MapView view(40, 40);
    view.show(layer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(pyramid.chooseLevel(c.scale), c.level);
        view.setView(32, 32, c.scale);
        view.draw();
        EXPECT_EQ(layer->getPaintStats().level, c.level);
        // Every pixel shows a tile of that level.
        const std::uint32_t centre = view.pixel(20, 20);
        EXPECT_EQ(centre & 0xff, 40u + 60u * c.level);
    }
}

TEST_F(KvrLayerTest, OnlyTheTilesMeetingTheViewAreRead) {
    KvrFileParts parts;
    parts.maxx = parts.maxy = 128;
    parts.levels = {{1, 1}, {2, 2}, {4, 4}, {8, 8}};
    KKvrLayer* layer = layerFor(parts);
    ASSERT_NE(layer, nullptr);
    MapView view(40, 40);
    view.show(layer);
    const struct { double x, y; } centres[] = {{40, 88}, {64, 64}, {8, 8}, {120, 30}, {-15, 64}};
    for (const auto& c : centres) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        view.setView(c.x, c.y, 1.0);
        view.draw();
        EXPECT_EQ(layer->getPaintStats().level, 3);
        const KKvrPyramid& pyramid = static_cast<KKvrDataSet*>(layer->getDataSet())->getPyramid();
        const int expected = tilesMeeting(pyramid, 3, view.control().getMapBounds());
        EXPECT_EQ(layer->getPaintStats().tilesRead, expected);
        // 40 map units meet at most 4 x 4 of the level's 8 x 8 tiles.
        EXPECT_LE(expected, 16);
    }
    // The whole image, zoomed out: the single tile of level 0.
    view.setView(64, 64, 16.0);
    view.draw();
    EXPECT_EQ(layer->getPaintStats().level, 0);
    EXPECT_EQ(layer->getPaintStats().tilesRead, 1);
}

// Each screen pixel shows the tile under its map point, and the image ends
// at its extent.
TEST_F(KvrLayerTest, TilesLandWhereTheLevelGridPutsThem) {
    KvrFileParts parts;
    // An extent narrower than the grid: 60 x 50 map units under tiles of
    // 16 x 16 at resolution 1 (4 x 4 tiles centred on it).
    parts.minx = 2;
    parts.maxx = 62;
    parts.miny = 7;
    parts.maxy = 57;
    KKvrLayer* layer = layerFor(parts);
    ASSERT_NE(layer, nullptr);
    MapView view(100, 100);
    view.show(layer);
    view.setView(32, 32, 1.0);
    view.draw();
    const double gridLeft = 32 - 32, gridTop = 32 + 32;
    int wrong = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const double mx = -18 + x + 0.5, my = 82 - y - 0.5;
            const bool inside =
                mx > parts.minx && mx < parts.maxx && my > parts.miny && my < parts.maxy;
            const std::uint32_t expected =
                inside ? tileColourPixel(2, int((mx - gridLeft) / 16), int((gridTop - my) / 16))
                       : 0xffffffu;
            wrong += view.pixel(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(KvrLayerTest, ViewMissingOrTouchingTheImageDrawsNothing) {
    KKvrLayer* layer = layerFor(KvrFileParts());
    MapView view(40, 40);
    view.show(layer);
    const struct {
        double x, y;
    } centres[] = {{200, 200}, {-20, 32}, {84, 32}, {32, 84}, {32, -20}};
    for (const auto& c : centres) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        view.setView(c.x, c.y, 1.0);
        view.draw();
        EXPECT_EQ(layer->getPaintStats().level, -1);
        EXPECT_EQ(layer->getPaintStats().tilesRead, 0);
        EXPECT_TRUE(view.isWhite(0, 0) && view.isWhite(39, 39) && view.isWhite(20, 20));
    }
}

TEST_F(KvrLayerTest, HiddenOrOutOfScaleLayerReadsNothing) {
    KKvrLayer* layer = layerFor(KvrFileParts());
    MapView view(40, 40);
    view.show(layer);
    view.setView(32, 32, 1.0);
    layer->m_visible = 0;
    view.draw();
    EXPECT_EQ(layer->getPaintStats().tilesRead, 0);
    layer->m_visible = 1;
    layer->m_scalemax = 0.5;
    view.draw();
    EXPECT_EQ(layer->getPaintStats().tilesRead, 0);
    EXPECT_TRUE(view.isWhite(20, 20));
    // No preview either.
    layer->m_scalemax = 0;
    view.draw();
    fillSurface(view.control().m_hdc, 0xffffffff);
    layer->paintCache(view.control().getPaintEnv());
    EXPECT_TRUE(view.isWhite(20, 20));
}

TEST_F(KvrLayerTest, TileCutShortAfterOpeningIsBlackBeyondTheCut) {
    KvrFileParts parts;
    parts.levels = {{1, 1}};
    parts.tileWidth = parts.tileHeight = 64;
    KKvrLayer* layer = layerFor(parts);
    ASSERT_NE(layer, nullptr);
    // Keep the header, the table and the bottom half of the tile's rows.
    std::filesystem::resize_file(m_folder.file("image.kvr"), 96 + 8 + 64 * 32 * 3);
    MapView view(64, 64);
    view.show(layer);
    view.setView(32, 32, 1.0);
    view.draw();
    EXPECT_EQ(layer->getPaintStats().tilesRead, 1);
    EXPECT_EQ(view.pixel(10, 60), tileColourPixel(0, 0, 0));
    EXPECT_EQ(view.pixel(10, 3), 0u);
}

TEST_F(KvrLayerTest, RotatedViewTurnsTheTiles) {
    KKvrLayer* layer = layerFor(KvrFileParts());
    MapView view(120, 120);
    view.show(layer);
    view.setView(32, 32, 0.5, 90.0);
    view.draw();
    // Turned a quarter counter-clockwise: the image's top-left tile is at
    // the bottom-left of the screen.
    EXPECT_EQ(view.pixel(20, 100), tileColourPixel(2, 0, 0));
    EXPECT_EQ(view.pixel(100, 100), tileColourPixel(2, 0, 3));
    EXPECT_EQ(view.pixel(100, 20), tileColourPixel(2, 3, 3));
    EXPECT_EQ(view.pixel(20, 20), tileColourPixel(2, 3, 0));
}

}  // namespace
