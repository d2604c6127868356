// Polygon layers against GDAL: a layer drawn with fill and pen of one
// colour must cover the pixels gdal_rasterize burns for the same file over
// the same extent and size, except along edges; a Transverse Mercator layer
// drawn in a geographic map must land where PROJ (through ogr2ogr) puts it.

#include <gdal.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drawing_test_support.h"
#include "shape_layer_test_support.h"

namespace {

bool toolAvailable(const char* tool) {
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A scratch folder, removed with its files.
class ScratchFolder {
public:
    ScratchFolder() {
        char folder[] = "/tmp/corvane_peer_XXXXXX";
        if (mkdtemp(folder)) m_path = folder;
    }
    ~ScratchFolder() {
        if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Burns 0 into a white (255) raster of width x height over the view, as
// gdal_rasterize does: a pixel is burnt when its centre is inside.
std::vector<unsigned char> rasterize(const std::string& shapefile, const std::string& layer,
                                     const KRect& view, int width, int height,
                                     const std::string& folder) {
    const std::string output = folder + "/burnt.tif";
    const std::string command = "gdal_rasterize -q -burn 0 -init 255 -ot Byte -te " +
                                number(view.m_left) + " " + number(view.m_bottom) + " " +
                                number(view.m_right) + " " + number(view.m_top) + " -ts " +
                                std::to_string(width) + " " + std::to_string(height) + " -l " +
                                layer + " '" + shapefile + "' '" + output + "'";
    if (std::system(command.c_str()) != 0) return {};
    GDALAllRegister();
    GDALDatasetH dataset = GDALOpen(output.c_str(), GA_ReadOnly);
    if (!dataset) return {};
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
    const CPLErr error = GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Read, 0, 0, width, height,
                                      pixels.data(), width, height, GDT_Byte, 0, 0);
    GDALClose(dataset);
    if (error != CE_None) return {};
    return pixels;
}

// Share of pixels on which both agree: painted here and burnt there, or
// neither.
double agreement(ShapeMapView& view, const std::vector<unsigned char>& burnt, int width, int height,
                 int* painted) {
    int same = 0;
    *painted = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool ours = view.pixel(x, y) != kWhite;
            const bool theirs = burnt[static_cast<std::size_t>(y) * width + x] == 0;
            *painted += ours;
            same += ours == theirs;
        }
    }
    return static_cast<double>(same) / (width * height);
}

TEST(PeerRasterize, CountiesCoverTheSamePixelsAsGdalRasterize) {
    if (!toolAvailable("gdal_rasterize")) GTEST_SKIP() << "gdal_rasterize is not installed";
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path().empty());
    const int width = 600, height = 260;
    ShapeMapView view(testDataPath("vector"), "nc", width, height);
    ASSERT_TRUE(view.layer());
    view.paintWith(opaque(kBlack));
    view.control().setMapBounds(view.layer()->getEnvelope());
    view.control().redrawMapNew();
    const std::vector<unsigned char> burnt =
        rasterize(testDataPath("vector/nc.shp"), "nc", view.control().getMapBounds(), width, height,
                  scratch.path());
    ASSERT_EQ(burnt.size(), static_cast<std::size_t>(width) * height);
    int painted = 0;
    EXPECT_GE(agreement(view, burnt, width, height, &painted), 0.97);
    EXPECT_GT(painted, width * height / 4);
}

TEST(PeerRasterize, TransverseMercatorLayerLandsWherePROJPutsIt) {
    if (!toolAvailable("gdal_rasterize") || !toolAvailable("ogr2ogr")) {
        GTEST_SKIP() << "gdal_rasterize or ogr2ogr is not installed";
    }
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path().empty());
    // The map is geographic on the layer's own datum.
    const char* const wgs84 =
        "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
        "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
    const std::string geographic = scratch.path() + "/ny8_geographic.shp";
    const std::string command = "ogr2ogr -t_srs EPSG:4326 '" + geographic + "' '" +
                                testDataPath("vector/NY8_utm18.shp") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const int width = 300, height = 300;
    ShapeMapView view(testDataPath("vector"), "NY8_utm18", width, height, wgs84);
    ASSERT_TRUE(view.layer());
    view.paintWith(opaque(kBlack));
    // The layer's extent in longitude and latitude, with a margin.
    view.control().setMapBounds(KRect(-76.8, 43.48, -75.18, 41.94));
    view.control().redrawMapNew();
    const std::vector<unsigned char> burnt = rasterize(
        geographic, "ny8_geographic", view.control().getMapBounds(), width, height, scratch.path());
    ASSERT_EQ(burnt.size(), static_cast<std::size_t>(width) * height);
    int painted = 0;
    EXPECT_GE(agreement(view, burnt, width, height, &painted), 0.97);
    EXPECT_GT(painted, width * height / 4);
}

}  // namespace
