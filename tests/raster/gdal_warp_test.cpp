// A raster whose coordinate system is not the map's is warped into the
// map's system, as gdalwarp warps it to the same grid.

#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/peer_tools.h"
#include "crs/coordinate_reference_system.h"
#include "map/map.h"
#include "raster/gdal/gdal_data_set.h"
#include "raster/gdal/gdal_driver.h"
#include "raster/gdal/gdal_layer.h"
#include "raster/kvr/kvr_driver.h"
#include "raster/kvr/kvr_raster_source.h"
#include "raster/kvr/kvr_writer.h"
#include "raster_test_support.h"

namespace {

constexpr const char* kWgs84 =
    R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";

// Luxembourg in longitude and latitude, a little beyond the rasters.
const KRect kLuxembourg(5.6, 50.3, 6.65, 49.35);

class GDALWarpTest : public ::testing::Test {
protected:
    KDataSet* openRaster(const std::string& folder, const char* name) {
        KRef<KParameters> parameters =
            stringParameters({{"DRIVER", "GDAL"}, {"DIR", folder.c_str()}, {"EXT", "tif"}});
        return m_driver.open(parameters.get())->openDataSet(name);
    }

    // The raster drawn on a geographic map over Luxembourg.
    void drawOnGeographicMap(MapView& view, KDataSet* dataSet) {
        ASSERT_NE(dataSet, nullptr);
        KRef<KLayer> layer(dataSet->createLayer());
        view.show(layer.get());
        KRef<KCoordinateReferenceSystem> map(KCoordinateReferenceSystem::fromWkt(kWgs84));
        view.control().getMap()->setCRS(map.get());
        view.fit(kLuxembourg);
        view.draw();
    }

    // What gdalwarp makes of the file in the view's window of the
    // geographic map, white where the file does not reach.
    Picture gdalwarpOnGeographicMap(MapView& view, const std::string& path) {
        const KRect window = view.control().getMapBounds();
        Picture reference;
        reference.width = view.width();
        reference.height = view.height();
        reference.rgb.assign(static_cast<std::size_t>(reference.width) * reference.height * 3, 255);
        std::vector<std::vector<unsigned char>> bands;
        for (int band = 1; band <= 4; ++band) {
            std::vector<unsigned char> bytes =
                gdalWarpBytes(path, window, view.width(), view.height(), band, "EPSG:4326");
            if (bytes.empty()) return Picture();
            bands.push_back(std::move(bytes));
        }
        for (std::size_t i = 0; i < bands[3].size(); ++i) {
            if (bands[3][i] == 0) continue;
            ++m_covered;
            for (int c = 0; c < 3; ++c) reference.rgb[3 * i + c] = bands[c][i];
        }
        return reference;
    }

    // A colour raster of Luxembourg in UTM zone 32, made by gdalwarp; empty
    // when gdalwarp fails.
    std::string utmColourRaster(const ScratchFolder& folder) {
        const std::string utm = folder.file("rgb_utm.tif");
        const std::string command = "gdalwarp -q -r near -t_srs EPSG:32632 '" +
                                    testDataPath("raster/lux_elev_rgb.tif") + "' '" + utm +
                                    "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0 ? utm : std::string();
    }

    KGDALDriver m_driver;
    int m_covered = 0;
};

TEST_F(GDALWarpTest, UtmColourRasterOnGeographicMapMatchesGdalwarp) {
    REQUIRE_PEER_TOOLS("gdalwarp");
    ScratchFolder folder;
    const std::string utm = utmColourRaster(folder);
    ASSERT_FALSE(utm.empty());
    MapView view(260, 240);
    drawOnGeographicMap(view, openRaster(folder.path().string(), "rgb_utm"));
    const Picture reference = gdalwarpOnGeographicMap(view, utm);
    ASSERT_FALSE(reference.rgb.empty());
    EXPECT_GT(m_covered, view.width() * view.height() / 2);
    const Picture drawn = surfacePart(view, 0, 0, view.width(), view.height());
    for (double difference : meanDifferences(drawn, reference)) EXPECT_LE(difference, 8.0);
}

// A KVR file built from a UTM raster carries its system beside it (.prj)
// and is warped as GDAL warps the raster.
TEST_F(GDALWarpTest, KvrOfUtmRasterOnGeographicMapMatchesGdalwarp) {
    REQUIRE_PEER_TOOLS("gdalwarp");
    ScratchFolder folder;
    const std::string utm = utmColourRaster(folder);
    ASSERT_FALSE(utm.empty());
    KDataSet* raster = openRaster(folder.path().string(), "rgb_utm");
    ASSERT_NE(raster, nullptr);
    const auto* rasterSet = static_cast<KRasterDataSet*>(raster);
    const std::optional<KKvrImageSource> source = KKvrImageSourceOf(*rasterSet);
    ASSERT_TRUE(source);
    ASSERT_TRUE(
        KWriteKvrFile(*source, folder.file("rgb_utm.kvr").c_str(), KKvrWriteOptions{64, 0}));
    ASSERT_TRUE(rasterSet->getCRS());
    folder.write("rgb_utm.prj", rasterSet->getCRS()->getProjText());

    KKvrDriver kvr;
    KRef<KParameters> parameters =
        stringParameters({{"DRIVER", "KVR"}, {"DIR", folder.path().string().c_str()}});
    KDataSet* kvrSet = kvr.open(parameters.get())->openDataSet("rgb_utm");
    ASSERT_NE(kvrSet, nullptr);
    EXPECT_TRUE(static_cast<KRasterDataSet*>(kvrSet)->getCRS());
    MapView view(260, 240);
    drawOnGeographicMap(view, kvrSet);
    const Picture reference = gdalwarpOnGeographicMap(view, utm);
    ASSERT_FALSE(reference.rgb.empty());
    const Picture drawn = surfacePart(view, 0, 0, view.width(), view.height());
    for (double difference : meanDifferences(drawn, reference)) EXPECT_LE(difference, 8.0);
}

// A one-band raster in UTM with nodata: drawn inside its warped outline,
// its nodata and the corners outside it left white.
TEST_F(GDALWarpTest, UtmElevationOnGeographicMapKeepsItsOutline) {
    MapView view(260, 240);
    drawOnGeographicMap(view, openRaster(testDataPath("raster"), "lux_elev_utm32n"));
    EXPECT_TRUE(view.isWhite(0, 0));
    EXPECT_TRUE(view.isWhite(view.width() - 1, view.height() - 1));
    // The middle of Luxembourg has elevation data.
    int drawn = 0;
    for (int y = 100; y < 140; ++y) {
        for (int x = 110; x < 150; ++x) drawn += !view.isWhite(x, y);
    }
    EXPECT_GT(drawn, 40 * 40 * 9 / 10);
}

}  // namespace
