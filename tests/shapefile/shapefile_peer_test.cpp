// Every shapefile of the test data read by our readers and by GDAL/OGR.

#include <gtest/gtest.h>

#include "peer_check.h"
#include "shapefile_test_util.h"

namespace {

// The parameter is a bare data set name, so "nc" opens vectorDataPath("nc.shp"), and the tests
// below run once for each name in the list.
class ShapefilePeerTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so neither comparison runs
        // on a PeerCheck that did not open.
        ASSERT_TRUE(m_check.open(vectorDataPath(std::string(GetParam()) + ".shp")));
    }

    PeerCheck m_check;
};

TEST_P(ShapefilePeerTest, LayerHeaderAndSchemaAgree) {
    m_check.expectHeaderAndSchemaAgree();
}

TEST_P(ShapefilePeerTest, EveryRecordAgrees) {
    m_check.expectEveryRecordAgrees();
}

INSTANTIATE_TEST_SUITE_P(TestData, ShapefilePeerTest,
                         ::testing::Values("ne_countries_110m", "ne_country_points_110m",
                                           "ne_coastline_50m", "us_counties", "us_state_outlines",
                                           "us_county_points_by_state", "nc", "NY8_utm18",
                                           "storms_xyz", "storms_xym", "storms_fixes_z",
                                           "world_zh_utf8", "world_zh_gbk", "esri_cities"));

}  // namespace
