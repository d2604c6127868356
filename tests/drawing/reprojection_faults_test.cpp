// Layers that cannot be converted whole: vertices outside the map's
// projection are left out and the rest draws; a system PROJ refuses draws
// nothing; a datum PROJ cannot relate draws without a shift. Each reports
// one warning per redraw, and nothing crashes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crs/coordinate_reference_system.h"
#include "drawing_test_support.h"
#include "geometry/polygon.h"
#include "geometry/polyline.h"
#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/simple_render.h"

namespace {

const char* const kWgs84 =
    R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";
const char* const kWebMercator =
    R"(PROJCS["WGS_1984_Web_Mercator_Auxiliary_Sphere",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Mercator_Auxiliary_Sphere"],PARAMETER["False_Easting",0.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",0.0],PARAMETER["Standard_Parallel_1",0.0],PARAMETER["Auxiliary_Sphere_Type",0.0],UNIT["Meter",1.0]])";
const char* const kUnknownProjection =
    R"(PROJCS["Nowhere",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["No_Such_Projection"],PARAMETER["False_Easting",0.0],UNIT["Meter",1.0]])";
const char* const kIsland =
    R"(GEOGCS["GCS_Island",DATUM["D_Island_1950",SPHEROID["International_1924",6378388.0,297.0]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";

KPolygon* square(double cx, double cy, double half) {
    const double x[] = {cx - half, cx - half, cx + half, cx + half, cx - half};
    const double y[] = {cy - half, cy + half, cy + half, cy - half, cy - half};
    auto* shape = new KPolygon;
    shape->addPart(5, x, y);
    return shape;
}

std::vector<std::string> g_warnings;

void recordWarning(int eclass, int, const char* message) {
    if (eclass == KCE_Warning) g_warnings.push_back(message);
}

// A 100 x 100 map in the given system showing one memory layer, drawn
// red, with the warnings of each redraw caught.
class FaultyLayer : public testing::Test {
protected:
    void SetUp() override {
        KCPSetConfigOption("KCP_ANTIALIAS", "NO");
        g_warnings.clear();
        KCPPushErrorHandler(recordWarning);
    }
    void TearDown() override { KCPPopErrorHandler(); }

    void show(MemorySet& data, const char* mapCrs, const KRect& view) {
        ASSERT_TRUE(m_control.resize(100, 100));
        KRef<KFeatureLayer> layer = data.layer();
        KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kRed));
        auto* render = static_cast<KFeatureRenderSimple*>(layer->getRender());
        KRef<kcp_paint> old(render->setPaint(paint.get()));
        m_map.reset(new KMap);
        m_map->setCRS(KCoordinateReferenceSystem::fromWkt(mapCrs));
        m_map->addLayer(layer.get());
        m_control.setMap(m_map.get());
        m_control.setMapBounds(view);
    }
    std::uint32_t pixel(int x, int y) { return getSurfacePixel(m_control.m_hdc, x, y); }

    KMapControl_qt m_control;
    KRef<KMap> m_map;
};

// Latitudes beyond the poles have no place in Mercator: those vertices go,
// the square beside them draws.
TEST_F(FaultyLayer, VerticesOutsideTheProjectionAreLeftOut) {
    MemorySet data(kWgs84);
    data.add(square(10, 10, 1));
    // One ring with two vertices beyond the north pole.
    const double x[] = {9, 9, 11, 11, 9};
    const double y[] = {9, 95, 95, 11, 9};
    auto* beyond = new KPolygon;
    beyond->addPart(5, x, y);
    data.add(beyond);
    show(data, kWebMercator, KRect(556597, 1678111, 1669792, 559640));
    m_control.redrawMapNew();
    EXPECT_EQ(pixel(50, 50), kRed);
    EXPECT_EQ(pixel(5, 5), kWhite);
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_NE(g_warnings[0].find("2 vertices"), std::string::npos) << g_warnings[0];
    // Each redraw reports once.
    m_control.redrawMapNew();
    EXPECT_EQ(g_warnings.size(), 2u);
}

TEST_F(FaultyLayer, SystemProjRefusesDrawsNothing) {
    MemorySet data(kUnknownProjection);
    ASSERT_TRUE(data.set()->getCRS());
    data.add(square(0, 0, 100000));
    show(data, kWgs84, KRect(-5, 5, 5, -5));
    m_control.redrawMapNew();
    for (int y = 0; y < 100; y += 10) {
        for (int x = 0; x < 100; x += 10) EXPECT_EQ(pixel(x, y), kWhite);
    }
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_NE(g_warnings[0].find("Nowhere"), std::string::npos) << g_warnings[0];
}

TEST_F(FaultyLayer, UnknownDatumDrawsWithoutShift) {
    MemorySet data(kIsland);
    data.add(square(10, 10, 1));
    show(data, kWgs84, KRect(5, 15, 15, 5));
    m_control.redrawMapNew();
    EXPECT_EQ(pixel(50, 50), kRed);
    EXPECT_EQ(pixel(50, 35), kWhite);
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_NE(g_warnings[0].find("D_Island_1950"), std::string::npos) << g_warnings[0];
    EXPECT_NE(g_warnings[0].find("D_WGS_1984"), std::string::npos) << g_warnings[0];
}

}  // namespace
