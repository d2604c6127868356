// Polygon layers against GDAL: a layer drawn with fill and pen of one
// colour must cover the pixels gdal_rasterize burns for the same file over
// the same extent and size, except along edges; a Transverse Mercator layer
// drawn in a geographic map must land where PROJ (through ogr2ogr) puts it.

#include "peer_rasterize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/peer_tools.h"
#include "drawing_test_support.h"
#include "shape_layer_test_support.h"

namespace {

TEST(PeerRasterize, CountiesCoverTheSamePixelsAsGdalRasterize) {
    REQUIRE_PEER_TOOLS("gdal_rasterize");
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
    REQUIRE_PEER_TOOLS("gdal_rasterize", "ogr2ogr");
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
