// corvane-cli info: the JSON object against GDAL/OGR's reading of the same
// file, the text for people, and the failures.

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli_run.h"

using nlohmann::json;

namespace {

// The two literals are joined by the compiler, so the macro must expand to a string literal.
std::string vectorFolder() { return CORVANE_TEST_DATA "/vector"; }

// The last argument of parse turns exceptions off: text that is not JSON gives a discarded value
// instead of ending the test with an exception. The status is checked with EXPECT because ASSERT
// cannot be used in a function that returns a value.
json infoJson(const std::vector<std::string>& arguments) {
    const CliResult result = runCli(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    return json::parse(result.out, nullptr, false);
}

// Stricter than ==, which takes 0.0 and -0.0 as equal and a NaN as different from itself. It shows
// that a number came through the JSON text without losing its last digit.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// OGR's reading of a shapefile, its texts decoded to UTF-8.
class OgrFile {
public:
    explicit OgrFile(const std::string& path) {
        GDALAllRegister();
        m_dataset =
            GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    }
    // The object owns the dataset and must not be copied, as both copies would close it.
    ~OgrFile() {
        if (m_dataset) GDALClose(m_dataset);
    }
    // The layer belongs to the dataset and is valid only as long as this object lives. It is null
    // when the file could not be opened.
    OGRLayerH layer() const { return m_dataset ? GDALDatasetGetLayer(m_dataset, 0) : nullptr; }

private:
    GDALDatasetH m_dataset = nullptr;
};

// Lets a unique_ptr free a feature through OGR, which allocated it, even when an ASSERT leaves the
// test early.
struct FeatureDestroyer {
    void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using OgrFeature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, FeatureDestroyer>;

// The first line or ring of a geometry, however deep it is nested.
OGRGeometryH firstPointString(OGRGeometryH geometry) {
    // A multipolygon leads to its first polygon and that to its outer ring, which has no parts and
    // ends the loop. Null comes back as null. The result still belongs to the feature and must not
    // be freed.
    while (geometry && OGR_G_GetGeometryCount(geometry) > 0)
        geometry = OGR_G_GetGeometryRef(geometry, 0);
    return geometry;
}

TEST(InfoCommand, JsonDescribesTheShapefile) {
    const json info = infoJson({"info", "--json", vectorFolder() + "/nc.shp"});
    // Output that could not be parsed stops here, before any member is looked up in it.
    ASSERT_TRUE(info.is_object());
    EXPECT_EQ(info["driver"], "SHAPE");
    EXPECT_EQ(info["name"], "nc");
    EXPECT_EQ(info["kind"], "feature");
    EXPECT_EQ(info["geometry_type"], 3);
    EXPECT_EQ(info["feature_count"], 100);
    ASSERT_TRUE(info["crs"].is_string());
    EXPECT_NE(info["crs"].get<std::string>().find("GCS_North_American_1927"), std::string::npos);
    EXPECT_EQ(info["crs_name"], "GCS_North_American_1927");
    EXPECT_EQ(info["crs_code"], "EPSG:4267");
    // Features are printed only on request, and this call did not ask for them.
    EXPECT_FALSE(info.contains("features"));

    OgrFile ogr(vectorFolder() + "/nc.shp");
    ASSERT_TRUE(ogr.layer());
    OGREnvelope extent;
    // The 0 forbids a scan of all features, so OGR has to answer from what the file already states
    // about its extent.
    ASSERT_EQ(OGR_L_GetExtent(ogr.layer(), &extent, 0), OGRERR_NONE);
    // Four numbers in the order west, south, east, north. The size is checked first because the
    // lines below read all four.
    ASSERT_EQ(info["extent"].size(), 4u);
    EXPECT_TRUE(sameBits(info["extent"][0], extent.MinX));
    EXPECT_TRUE(sameBits(info["extent"][1], extent.MinY));
    EXPECT_TRUE(sameBits(info["extent"][2], extent.MaxX));
    EXPECT_TRUE(sameBits(info["extent"][3], extent.MaxY));

    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(ogr.layer());
    const json& fields = info["fields"];
    // Equal counts are needed first, as the loop below pairs the fields by index.
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(OGR_FD_GetFieldCount(definition)));
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i]["name"], OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i)));
    // The outer parentheses keep the macro from taking the commas inside the braces as the ends of
    // its arguments. Each inner pair becomes one key with its value.
    EXPECT_EQ(fields[0], (json{{"name", "AREA"}, {"type", 2}}));
    EXPECT_EQ(fields[4], (json{{"name", "NAME"}, {"type", 3}}));
    EXPECT_EQ(fields[7], (json{{"name", "CRESS_ID"}, {"type", 1}}));
}

// Vertices and values of the features printed agree with OGR bit for bit.
TEST(InfoCommand, FeaturesAgainstOgr) {
    const json info =
        infoJson({"info", "--json", "--features", "--limit", "3", vectorFolder() + "/nc.shp"});
    const json& features = info["features"];
    ASSERT_EQ(features.size(), 3u);

    OgrFile ogr(vectorFolder() + "/nc.shp");
    // Feature numbers start at 0 and match the positions in the printed array.
    for (int fid = 0; fid < 3; ++fid) {
        SCOPED_TRACE(fid);
        const json& feature = features[fid];
        EXPECT_EQ(feature["fid"], fid);
        // Freed at the end of each round, and always before the dataset, which was opened outside
        // the loop.
        const OgrFeature owner(OGR_L_GetFeature(ogr.layer(), fid));
        OGRFeatureH peer = owner.get();
        ASSERT_TRUE(peer);
        // A reference into the feature, so it is valid only while the owner above lives.
        const OGRGeometryH ring = firstPointString(OGR_F_GetGeometryRef(peer));
        ASSERT_TRUE(ring);
        const json& geometry = feature["geometry"];
        EXPECT_EQ(geometry["type"], 3);
        EXPECT_EQ(geometry["hasz"], 0);
        EXPECT_EQ(geometry["hasm"], 0);
        const json& part = geometry["parts"][0];
        EXPECT_FALSE(part.contains("z"));
        // Both sides must have the same number of vertices before they are compared one by one, or
        // the loop could read past the printed array.
        ASSERT_EQ(part["x"].size(), static_cast<std::size_t>(OGR_G_GetPointCount(ring)));
        for (int i = 0; i < OGR_G_GetPointCount(ring); ++i) {
            EXPECT_TRUE(sameBits(part["x"][i], OGR_G_GetX(ring, i))) << i;
            EXPECT_TRUE(sameBits(part["y"][i], OGR_G_GetY(ring, i))) << i;
        }
        const json& values = feature["values"];
        ASSERT_EQ(values.size(), 14u);
        // Three types of value are compared: a floating point number by its bits, a text and an
        // integer.
        EXPECT_TRUE(sameBits(values[0], OGR_F_GetFieldAsDouble(peer, 0)));
        EXPECT_EQ(values[4], OGR_F_GetFieldAsString(peer, 4));
        EXPECT_EQ(values[7], OGR_F_GetFieldAsInteger(peer, 7));
    }
}

TEST(InfoCommand, MeasuresAndAbsentValues) {
    const json lines = infoJson(
        {"info", "--json", "--features", "--limit", "1", vectorFolder() + "/storms_xym.shp"});
    const json& geometry = lines["features"][0]["geometry"];
    EXPECT_EQ(geometry["hasm"], 1);
    EXPECT_EQ(geometry["hasz"], 0);
    const json& part = geometry["parts"][0];
    // A layer with measures but no heights must leave "z" out altogether, not print an empty list.
    EXPECT_FALSE(part.contains("z"));
    ASSERT_TRUE(part.contains("m"));
    // One measure for each vertex, matched by position.
    EXPECT_EQ(part["m"].size(), part["x"].size());
    EXPECT_EQ(part["m"][0], 1350842400.0);

    // A logical field holds no values.
    const json cities = infoJson(
        {"info", "--json", "--features", "--limit", "1", vectorFolder() + "/esri_cities.shp"});
    // The field is still listed, with type 0, so the positions of the values after it do not
    // shift.
    EXPECT_EQ(cities["fields"][3], (json{{"name", "CAPITAL"}, {"type", 0}}));
    EXPECT_TRUE(cities["features"][0]["values"][3].is_null());

    const json none =
        infoJson({"info", "--json", "--features", "--limit", "0", vectorFolder() + "/nc.shp"});
    // A limit of 0 still prints the key with an empty list, unlike a call without --features,
    // where the key is absent.
    EXPECT_EQ(none["features"], json::array());
}

// A GBK table prints the same UTF-8 texts as its UTF-8 twin; the file is
// named without a folder, from its own folder.
TEST(InfoCommand, TextsAreUtf8WhateverTheTableEncoding) {
    // The second argument is the folder to run in, which is why the name alone is enough.
    const CliResult gbk =
        runCli({"info", "--json", "--features", "world_zh_gbk.shp"}, vectorFolder());
    const CliResult utf8 =
        runCli({"info", "--json", "--features", "world_zh_utf8.shp"}, vectorFolder());
    ASSERT_EQ(gbk.status, 0) << gbk.err;
    ASSERT_EQ(utf8.status, 0) << utf8.err;
    const json a = json::parse(gbk.out, nullptr, false);
    const json b = json::parse(utf8.out, nullptr, false);
    ASSERT_EQ(a["features"].size(), 239u);
    // The check of the Chinese text sits inside a condition and would be skipped in silence if no
    // record matched. This flag proves that it was reached.
    bool china = false;
    for (std::size_t i = 0; i < a["features"].size(); ++i) {
        // Whole rows are compared, so numbers and empty values must agree as well as the texts.
        EXPECT_EQ(a["features"][i]["values"], b["features"][i]["values"]) << i;
        if (a["features"][i]["values"][3] == "CHN") {
            china = true;
            EXPECT_EQ(a["features"][i]["values"][0], "中国");
        }
    }
    EXPECT_TRUE(china);
}

TEST(InfoCommand, TextForPeople) {
    const CliResult result = runCli({"info", vectorFolder() + "/nc.shp"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Each line is searched for by itself, so their order is not fixed. The newline at the end
    // matters: "Features: 100" alone would also be found in "Features: 1000".
    for (const char* line :
         {"Driver: SHAPE\n", "Data set: nc\n", "Geometry type: 3 (polygon)\n", "Features: 100\n",
          "  CRESS_ID: integer\n", "CRS: GCS_North_American_1927 (EPSG:4267)\n"}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << " in\n" << result.out;
    }
    // A projected system, named with the code PROJ finds for it.
    const CliResult utm = runCli({"info", vectorFolder() + "/NY8_utm18.shp"});
    ASSERT_EQ(utm.status, 0) << utm.err;
    EXPECT_NE(utm.out.find("CRS: WGS_1984_UTM_Zone_18N (EPSG:32618)\n"), std::string::npos)
        << utm.out;
}

// The message is only a part of what must be printed, so the rest of the wording may change.
struct FailureCase {
    std::vector<std::string> arguments;
    const char* message;
};

TEST(InfoCommand, FailuresExitWithAMessage) {
    const std::string folder = vectorFolder();
    // The failures come from different stages: a file that is missing, a file that is there but
    // has an extension not supported, an extension in mixed case, and arguments that are wrong
    // before any file is opened. The empty list runs the program with no arguments at all.
    const FailureCase cases[] = {
        {{"info", folder + "/missing.shp"}, "cannot open"},
        {{"info", "--json", folder + "/missing.shp"}, "no such file"},
        {{"info", folder + "/nc.cpg"}, "extension"},
        {{"info", folder + "/nc.Shp"}, "extension"},
        {{"info"}, "PATH"},
        {{"info", "--limit", "-2", folder + "/nc.shp"}, "limit"},
        {{}, "subcommand"},
    };
    for (const FailureCase& c : cases) {
        const CliResult result = runCli(c.arguments);
        std::string call;
        // Rebuilds the command line, since a failed check in a loop would not tell which case it
        // was.
        for (const std::string& word : c.arguments) call += " " + word;
        EXPECT_NE(result.status, 0) << call;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << call << ": " << result.err;
        // The reason belongs on standard error only. A program that reads the JSON from standard
        // output then gets nothing rather than half an object.
        EXPECT_EQ(result.out, "") << call;
    }
}

}  // namespace
