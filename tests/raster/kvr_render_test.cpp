// A KVR pyramid built from a real GeoTIFF draws the GeoTIFF's picture at
// its finest level, switches levels at the scales of its resolutions, reads
// only the tiles that meet the view, and turns with a rotated view.

#include <gtest/gtest.h>

#include "kvr_test_support.h"
#include "map/layer.h"
#include "raster/gdal/gdal_data_set.h"
#include "raster/gdal/gdal_data_source.h"
#include "raster/gdal/gdal_driver.h"
#include "raster/kvr/kvr_layer.h"
#include "raster_test_support.h"

namespace {

const std::string kRgbPath = testDataPath("raster/lux_elev_rgb.tif");

class KvrRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(KWriteKvrFile(gdalImageSource(kRgbPath), m_folder.file("lux.kvr").c_str(),
                                  KKvrWriteOptions{32, 0}));
        auto* kvrSet = static_cast<KKvrDataSet*>(
            kvrSource(m_kvrDriver, m_folder.path().string())->openDataSet("lux"));
        ASSERT_NE(kvrSet, nullptr);
        m_kvr.reset(static_cast<KKvrLayer*>(kvrSet->createLayer()));
        KRef<KParameters> parameters = stringParameters(
            {{"DRIVER", "GDAL"}, {"DIR", testDataPath("raster").c_str()}, {"EXT", "tif"}});
        KDataSet* gdalSet = m_gdalDriver.open(parameters.get())->openDataSet("lux_elev_rgb");
        ASSERT_NE(gdalSet, nullptr);
        m_gdal.reset(gdalSet->createLayer());
        m_resolution = kvrSet->getPyramid().header().resolution;
    }

    // The same view drawn from the pyramid and from the GeoTIFF.
    struct Pair {
        Picture kvr;
        Picture gdal;
    };
    Pair drawBoth(MapView& view, double centerx, double centery, double scale) {
        Pair pair;
        view.setView(centerx, centery, scale);
        view.show(m_kvr.get());
        view.draw();
        pair.kvr = surfacePart(view, 0, 0, view.width(), view.height());
        view.show(m_gdal.get());
        view.draw();
        pair.gdal = surfacePart(view, 0, 0, view.width(), view.height());
        return pair;
    }

    KRect extent() const { return m_kvr->getEnvelope(); }
    double centerx() const { return (extent().m_left + extent().m_right) / 2; }
    double centery() const { return (extent().m_top + extent().m_bottom) / 2; }
    const KKvrPyramid& pyramid() const {
        return static_cast<KKvrDataSet*>(m_kvr->getDataSet())->getPyramid();
    }

    ScratchFolder m_folder;
    KKvrDriver m_kvrDriver;
    KGDALDriver m_gdalDriver;
    KRef<KKvrLayer> m_kvr;
    KRef<KLayer> m_gdal;
    double m_resolution = 0.0;
};

TEST_F(KvrRenderTest, FinestLevelDrawsTheGeoTiffsPicture) {
    EXPECT_EQ(m_kvr->getEnvelope().m_left, m_gdal->getEnvelope().m_left);
    EXPECT_EQ(m_kvr->getEnvelope().m_top, m_gdal->getEnvelope().m_top);
    // The GDAL layer truncates the image's place on the screen where the
    // pyramid rounds it: views whose image edges fall on whole pixels.
    const struct {
        double zoom;
        int width, height;
    } views[] = {{1.0, 121, 110}, {0.5, 240, 230}, {0.25, 300, 280}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.zoom);
        MapView view(v.width, v.height);
        const Pair pair = drawBoth(view, centerx(), centery(), m_resolution * v.zoom);
        EXPECT_EQ(m_kvr->getPaintStats().level, 2);
        for (double difference : meanDifferences(pair.kvr, pair.gdal)) EXPECT_LE(difference, 1.0);
    }
}

TEST_F(KvrRenderTest, LevelsSwitchAtTheirResolutions) {
    MapView view(120, 110);
    view.show(m_kvr.get());
    const struct {
        double zoom;
        int level;
    } cases[] = {{0.5, 2}, {1.0, 2}, {1.5, 2}, {2.0, 1}, {3.0, 1}, {4.0, 0}, {9.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        view.setView(centerx(), centery(), m_resolution * c.zoom);
        view.draw();
        EXPECT_EQ(m_kvr->getPaintStats().level, c.level);
        EXPECT_EQ(m_kvr->getPaintStats().tilesRead,
                  tilesMeeting(pyramid(), c.level, view.control().getMapBounds()));
    }
}

TEST_F(KvrRenderTest, OnlyTheTilesMeetingTheViewAreRead) {
    MapView view(40, 30);
    view.show(m_kvr.get());
    // A small view at the finest scale, moved over the image: never more
    // than the 3 x 2 tiles it can meet of the 3 x 3.
    for (double dx : {-0.3, -0.1, 0.0, 0.2}) {
        for (double dy : {-0.3, 0.0, 0.25}) {
            view.setView(centerx() + dx, centery() + dy, m_resolution);
            view.draw();
            const int read = m_kvr->getPaintStats().tilesRead;
            EXPECT_EQ(read, tilesMeeting(pyramid(), 2, view.control().getMapBounds()));
            EXPECT_LE(read, 6);
        }
    }
}

TEST_F(KvrRenderTest, RotatedViewTurnsThePicture) {
    const SourceColours colours(kRgbPath);
    MapView view(300, 300);
    view.show(m_kvr.get());
    view.setView(centerx(), centery(), m_resolution / 4, 30.0);
    view.draw();
    const SourceColours::Share share = colours.matchesIn(view, 3);
    EXPECT_GT(share.samples, 100);
    EXPECT_GE(share.matches, share.samples * 95 / 100);
    EXPECT_TRUE(view.isWhite(0, 0));
}

TEST_F(KvrRenderTest, GreyRasterBuildsWithOneStretch) {
    const std::string path = testDataPath("raster/lux_elev_hfa.img");
    ASSERT_TRUE(KWriteKvrFile(gdalImageSource(path), m_folder.file("grey.kvr").c_str(),
                              KKvrWriteOptions{16, 0}));
    auto* set = static_cast<KKvrDataSet*>(
        kvrSource(m_kvrDriver, m_folder.path().string())->openDataSet("grey"));
    ASSERT_NE(set, nullptr);
    KRef<KLayer> layer(set->createLayer());
    MapView view(100, 100);
    view.show(layer.get());
    view.fit(layer->getEnvelope());
    view.draw();
    // Every pixel is grey; the elevation read as bytes is mostly white with
    // black where there is no data.
    int grey = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const std::uint32_t p = view.pixel(x, y);
            grey += (p & 0xff) == ((p >> 8) & 0xff) && (p & 0xff) == ((p >> 16) & 0xff);
        }
    }
    EXPECT_EQ(grey, 100 * 100);
}

}  // namespace
