// Layers in one coordinate system drawn on maps in another land where GDAL
// puts them: each layer is drawn over the extent of the same file
// reprojected by ogr2ogr into the map's system, and the painted pixels are
// compared with what gdal_rasterize burns for that file.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/peer_tools.h"
#include "drawing_test_support.h"
#include "kcp/kcp_error.h"
#include "peer_rasterize.h"
#include "shape_layer_test_support.h"

namespace {

constexpr int kSize = 400;

std::string readText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A shapefile `name` in `folder`.
struct Shapefile {
    std::string folder;
    std::string name;
    std::string path() const { return folder + "/" + name + ".shp"; }
    std::string prj() const { return folder + "/" + name + ".prj"; }
};

// The file reprojected into `system`, as `name` in a new sub-folder of the
// scratch folder.
Shapefile reprojected(const Shapefile& file, const std::string& system, const std::string& name,
                      const ScratchFolder& scratch) {
    static int folders = 0;
    Shapefile output{scratch.path() + "/" + std::to_string(++folders), name};
    std::system(("mkdir -p '" + output.folder + "'").c_str());
    if (!reproject(file.path(), output.path(), system)) return Shapefile{};
    return output;
}

// Draws the layer on a map in the system of the reference file (its .prj),
// over the reference's extent, and compares the pixels with the
// reference's burnt ones.
Coverage drawnAgainst(const Shapefile& layer, const Shapefile& reference, int reach,
                      const ScratchFolder& scratch) {
    const std::string mapCrs = readText(reference.prj());
    ShapeMapView view(layer.folder, layer.name.c_str(), kSize, kSize, mapCrs.c_str());
    EXPECT_TRUE(view.layer()) << layer.path();
    if (!view.layer()) return Coverage{};
    view.paintWith(opaque(kBlack));
    const KRect extent = vectorExtent(reference.path());
    // A margin, so that the outermost pixels are not cut differently.
    const double margin =
        0.02 * std::fmax(extent.m_right - extent.m_left, extent.m_top - extent.m_bottom);
    view.control().setMapBounds(KRect(extent.m_left - margin, extent.m_top + margin,
                                      extent.m_right + margin, extent.m_bottom - margin));
    view.control().redrawMapNew();
    const std::vector<unsigned char> burnt =
        rasterize(reference.path(), reference.name, view.control().getMapBounds(), kSize, kSize,
                  scratch.path());
    EXPECT_EQ(burnt.size(), static_cast<std::size_t>(kSize) * kSize) << reference.path();
    if (burnt.size() != static_cast<std::size_t>(kSize) * kSize) return Coverage{};
    return coverageAgreement(view, burnt, kSize, kSize, reach);
}

Shapefile testData(const char* name) {
    return Shapefile{testDataPath("vector"), name};
}

// The fault mended: a layer whose system differs from the map's in more
// than its unit (another zone, another datum, another projection) was drawn
// unconverted, hundreds of kilometres or whole degrees off.
struct MapCase {
    const char* label;
    const char* data;
    const char* layerSystem;  // empty: the file's own
    const char* mapSystem;
};

class LayerOnMap : public testing::TestWithParam<MapCase> {};

TEST_P(LayerOnMap, LandsWhereGdalPutsIt) {
    REQUIRE_PEER_TOOLS("ogr2ogr", "gdal_rasterize");
    const MapCase& c = GetParam();
    ScratchFolder scratch;
    Shapefile layer = testData(c.data);
    if (*c.layerSystem) layer = reprojected(layer, c.layerSystem, "layer", scratch);
    const Shapefile reference = reprojected(layer, c.mapSystem, "reference", scratch);
    ASSERT_FALSE(reference.name.empty());
    const Coverage coverage = drawnAgainst(layer, reference, 1, scratch);
    EXPECT_GE(coverage.agreement, 0.97);
    EXPECT_GT(coverage.painted, kSize * kSize / 50);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, LayerOnMap,
    testing::Values(MapCase{"Utm18OnUtm17", "NY8_utm18", "", "EPSG:32617"},
                    MapCase{"Nad27OnWgs84Utm", "nc", "", "EPSG:32617"},
                    MapCase{"LambertConicOnGeographic", "nc", "EPSG:32119", "EPSG:4326"},
                    MapCase{"GeographicOnAlbers", "us_counties", "", "EPSG:5070"}),
    [](const testing::TestParamInfo<MapCase>& info) { return info.param.label; });

// Every vector data set, reprojected into each of six systems, drawn on a
// geographic map and on a map in the next of those systems. Two sets are
// left out as repeats of others here: world_zh_gbk has the very .shp of
// world_zh_utf8 (only their tables' encodings differ), and
// storms_three_tracks is records of storms_fixes_z unchanged.
struct DataSetCase {
    const char* name;
    int reach;  // pixels: points are drawn as symbols, GDAL burns one pixel
};

class EveryDataSet : public testing::TestWithParam<DataSetCase> {};

// A Universal Transverse Mercator zone over the data, on the other side of
// the equator.
std::string wrongHemisphereUtm(const KRect& extent) {
    const double longitude = (extent.m_left + extent.m_right) / 2;
    const double latitude = (extent.m_bottom + extent.m_top) / 2;
    const int zone = std::clamp(static_cast<int>((longitude + 180) / 6) + 1, 1, 60);
    return "EPSG:" + std::to_string((latitude >= 0 ? 32700 : 32600) + zone);
}

TEST_P(EveryDataSet, LandsWhereGdalPutsItInEverySystem) {
    REQUIRE_PEER_TOOLS("ogr2ogr", "gdal_rasterize");
    const DataSetCase& c = GetParam();
    ScratchFolder scratch;
    const Shapefile data = testData(c.name);
    const KRect extent = vectorExtent(reprojected(data, "EPSG:4326", "geographic", scratch).path());
    std::vector<std::string> systems = {"EPSG:3857", "EPSG:3035"};
    // The other systems are meant for regional data: a Transverse Mercator
    // zone holds no more than a hemisphere, a conic projection throws the
    // far side of the globe thousands of kilometres out, and GDAL cuts
    // features of a polar system at the antimeridian when it brings them
    // back to longitudes. World-wide data sets keep to the two systems that
    // hold the whole globe.
    if (extent.m_right - extent.m_left < 180) {
        for (const std::string& system :
             {std::string("EPSG:32119"), std::string("EPSG:5070"), wrongHemisphereUtm(extent),
              std::string(extent.m_top > 0 ? "EPSG:3995" : "EPSG:3031")}) {
            systems.push_back(system);
        }
    }
    // Vertices the map cannot show are reported, not printed here.
    KCPPushErrorHandler(KCPQuietErrorHandler);
    for (std::size_t i = 0; i < systems.size(); ++i) {
        const Shapefile layer = reprojected(data, systems[i], "layer", scratch);
        ASSERT_FALSE(layer.name.empty()) << systems[i];
        for (const std::string& mapSystem :
             {std::string("EPSG:4326"), systems[(i + 1) % systems.size()]}) {
            SCOPED_TRACE(systems[i] + " on " + mapSystem);
            const Shapefile reference = reprojected(layer, mapSystem, "reference", scratch);
            ASSERT_FALSE(reference.name.empty());
            const Coverage coverage = drawnAgainst(layer, reference, c.reach, scratch);
            EXPECT_GE(coverage.agreement, 0.97)
                << "painted " << coverage.painted << ", burnt " << coverage.burnt;
            EXPECT_GT(coverage.painted, 0);
        }
    }
    KCPPopErrorHandler();
}

INSTANTIATE_TEST_SUITE_P(
    TestData, EveryDataSet,
    testing::Values(DataSetCase{"NY8_utm18", 1}, DataSetCase{"nc", 1},
                    DataSetCase{"esri_cities", 6}, DataSetCase{"ne_coastline_50m", 1},
                    DataSetCase{"ne_countries_110m", 1}, DataSetCase{"ne_country_points_110m", 6},
                    DataSetCase{"storms_fixes_z", 6}, DataSetCase{"storms_xym", 1},
                    DataSetCase{"storms_xyz", 1}, DataSetCase{"us_counties", 1},
                    DataSetCase{"us_county_points_by_state", 6},
                    DataSetCase{"us_state_outlines", 1}, DataSetCase{"world_zh_utf8", 1}),
    [](const testing::TestParamInfo<DataSetCase>& info) { return info.param.name; });

}  // namespace
