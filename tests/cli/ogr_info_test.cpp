// corvane-cli info on MapInfo and DXF files: they open through the OGR
// driver as Add Data opens them, and what is printed agrees with GDAL/OGR's
// own reading of the same files.

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_run.h"

using nlohmann::json;

namespace {

// Compares what info prints for two vector formats with a second reading of the same file made
// directly through the OGR C API. The parameterised tests take a file and its expected facts from
// OGRInfoCase, run the program, and check first its JSON and then its plain text. A separate test
// feeds garbage files and expects an error with no normal output.
std::string dataPath(const char* relative) {
    return std::string(CORVANE_TEST_DATA) + "/" + relative;
}

// hasSystem tells whether crs must be a string in the JSON; the DXF case expects none.
struct OGRInfoCase {
    const char* file;
    int featureCount;
    bool hasSystem;
};

class OGRInfoTest : public ::testing::TestWithParam<OGRInfoCase> {};

TEST_P(OGRInfoTest, JsonAgreesWithOGR) {
    const OGRInfoCase& entry = GetParam();
    // The limit of 3 fixes the number of features compared below.
    const CliResult result =
        runCli({"info", "--json", "--features", "--limit", "3", dataPath(entry.file)});
    ASSERT_EQ(result.status, 0) << result.err;
    const json info = json::parse(result.out, nullptr, false);
    ASSERT_TRUE(info.is_object());
    EXPECT_EQ(info["driver"], "OGR");
    EXPECT_EQ(info["name"], "nc");
    EXPECT_EQ(info["kind"], "feature");
    EXPECT_EQ(info["feature_count"], entry.featureCount);
    EXPECT_EQ(info["crs"].is_string(), entry.hasSystem);

    GDALAllRegister();
    GDALDatasetH dataset = GDALOpenEx(dataPath(entry.file).c_str(),
                                      GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    ASSERT_TRUE(dataset);
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    OGREnvelope extent;
    // The last argument forces OGR to compute the extent even if that takes a full scan.
    ASSERT_EQ(OGR_L_GetExtent(layer, &extent, 1), OGRERR_NONE);
    // The comparison is exact, so the printed numbers must carry enough digits to read back as the
    // same doubles.
    EXPECT_EQ(info["extent"], (json{extent.MinX, extent.MinY, extent.MaxX, extent.MaxY}));

    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    ASSERT_EQ(info["fields"].size(), static_cast<std::size_t>(OGR_FD_GetFieldCount(definition)));
    for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i) {
        EXPECT_EQ(info["fields"][i]["name"],
                  OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i)));
    }

    // The first features in OGR's reading order, whatever OGR numbers them.
    const json& features = info["features"];
    ASSERT_EQ(features.size(), 3u);
    // Puts the cursor back at the first feature, so that position n matches features[n] whatever
    // was read before.
    OGR_L_ResetReading(layer);
    for (std::size_t n = 0; n < features.size(); ++n) {
        OGRFeatureH feature = OGR_L_GetNextFeature(layer);
        ASSERT_TRUE(feature);
        for (int i = 0; i < OGR_F_GetFieldCount(feature); ++i) {
            // Only string fields are compared; values of other types are not checked here.
            if (OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, i)) == OFTString) {
                EXPECT_EQ(features[n]["values"][i], OGR_F_GetFieldAsString(feature, i));
            }
        }
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
        // The outer ring is child 0 of a polygon. For another geometry type, such as a
        // multipolygon, member 0 is taken first and then its ring 0. wkbFlatten drops the Z and M
        // variants so that a polygon with Z still counts as a polygon.
        OGRGeometryH ring =
            OGR_G_GetGeometryRef(wkbFlatten(OGR_G_GetGeometryType(geometry)) == wkbPolygon
                                     ? geometry
                                     : OGR_G_GetGeometryRef(geometry, 0),
                                 0);
        const json& part = features[n]["geometry"]["parts"][0];
        // The vertex count and the first vertex stand for the whole ring.
        ASSERT_EQ(part["x"].size(), static_cast<std::size_t>(OGR_G_GetPointCount(ring)));
        EXPECT_EQ(part["x"][0], OGR_G_GetX(ring, 0));
        EXPECT_EQ(part["y"][0], OGR_G_GetY(ring, 0));
        // The geometry and ring are borrowed from the feature, so it can be destroyed only after
        // the last use of them.
        OGR_F_Destroy(feature);
    }
    GDALClose(dataset);
}

TEST_P(OGRInfoTest, TextForPeople) {
    const CliResult result = runCli({"info", dataPath(GetParam().file)});
    ASSERT_EQ(result.status, 0) << result.err;
    // The closing newline makes the match exact: "Features: 100" would otherwise also be found in
    // "Features: 1000".
    const std::string count = "Features: " + std::to_string(GetParam().featureCount) + "\n";
    for (const std::string& line :
         {std::string("Driver: OGR\n"), std::string("Data set: nc\n"), count}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << " in\n" << result.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, OGRInfoTest,
                         ::testing::Values(OGRInfoCase{"vector/mapinfo/nc.tab", 100, true},
                                           OGRInfoCase{"vector/dxf/nc.dxf", 108, false}),
                         [](const ::testing::TestParamInfo<OGRInfoCase>& info) {
                             // The test name comes from the feature count: 100 gives tab, anything
                             // else dxf. Names must be unique within a suite, so a third case
                             // needs this function extended.
                             return std::string(info.param.featureCount == 100 ? "tab" : "dxf");
                         });

// A file OGR refuses fails with a message, and nothing is printed.
TEST(OGRInfo, RefusedFileFails) {
    const std::string folder = ::testing::TempDir();
    for (const char* name : {"corvane_garbage.tab", "corvane_garbage.dxf"}) {
        SCOPED_TRACE(name);
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // the program runs.
        std::ofstream(folder + "/" + name, std::ios::binary) << "\x01\x7f garbage \xff not data";
        const CliResult result = runCli({"info", folder + "/" + name});
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.err.find("cannot open"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        // TempDir is not private to this test, so each file is removed by hand.
        std::remove((folder + "/" + name).c_str());
    }
}

}  // namespace
