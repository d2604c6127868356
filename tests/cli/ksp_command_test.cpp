// corvane-cli ksp build: a real shapefile converted to a KSP file set and
// read back with corvane-cli info as the same features (vertices with Z,
// values), the output names and extensions, and the failures.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"

using nlohmann::json;

namespace {

// Exercises ksp build on shapefiles, each test working in its own temporary folder, and checks the
// result through the program's own info and render output. Inputs are found by absolute path under
// the test data, while outputs are bare names that land in the folder handed to runCli. The main
// path is build, then info on both source and result, then a field-by-field JSON comparison in
// which the source's geometry is first padded with Z. The other tests cover output naming, partial
// reads seen through the statistics, and refusals that must leave the folder empty.
std::string vectorPath(const char* name) {
    return std::string(CORVANE_TEST_DATA) + "/vector/" + name;
}

class KspCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique suffix over the X characters in place, so it needs this
        // writable string, and the folder is taken from it only after the call.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane_ksp_cli_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::vector<std::string> names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order; sorting lets the tests compare with a literal
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    json info(const std::string& path) const {
        const CliResult result = runCli({"info", "--json", "--features", path}, m_folder);
        EXPECT_EQ(result.status, 0) << result.err;
        // With exceptions off, output that is not JSON gives a discarded value instead of
        // throwing.
        return json::parse(result.out, nullptr, false);
    }

    std::filesystem::path m_folder;
};

// Each part of a geometry with its z (0 where the source has none), as the
// KSP driver gives every geometry Z values.
json partsWithZ(const json& geometry) {
    json parts = json::array();
    for (const json& part : geometry["parts"]) {
        json copy = {{"x", part["x"]}, {"y", part["y"]}};
        // A part without z gets one zero per x value: three vertices become [0.0, 0.0, 0.0].
        copy["z"] =
            part.contains("z") ? part["z"] : json(std::vector<double>(part["x"].size(), 0.0));
        parts.push_back(copy);
    }
    return parts;
}

}  // namespace

TEST_F(KspCommandTest, ConvertsAShapefileThatReadsBackTheSame) {
    for (const char* name : {"nc", "storms_xyz"}) {
        SCOPED_TRACE(name);
        const std::string shapefile = vectorPath((std::string(name) + ".shp").c_str());
        const std::string output = std::string(name) + ".ksp";
        const CliResult built = runCli({"ksp", "build", shapefile, output}, m_folder.string());
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_NE(built.out.find(output + ": "), std::string::npos) << built.out;

        const json expected = info(shapefile);
        const json actual = info(output);
        EXPECT_EQ(actual["driver"], "KSP");
        // These keys must match the source exactly. The driver is left out because it differs by
        // design and is checked above.
        for (const char* key : {"geometry_type", "feature_count", "extent", "crs", "fields"}) {
            EXPECT_EQ(actual[key], expected[key]) << key;
        }
        // Stops here on a mismatch, because the loop indexes both arrays by the same position.
        ASSERT_EQ(actual["features"].size(), expected["features"].size());
        for (std::size_t i = 0; i < actual["features"].size(); ++i) {
            const json& got = actual["features"][i];
            const json& want = expected["features"][i];
            EXPECT_EQ(got["values"], want["values"]) << "feature " << i;
            EXPECT_EQ(got["geometry"]["hasz"], 1);
            EXPECT_EQ(got["geometry"]["parts"], partsWithZ(want["geometry"])) << "feature " << i;
        }
    }
    // Both builds wrote to the same folder, so this exact list also shows that they left no extra
    // file behind.
    EXPECT_EQ(names(),
              (std::vector<std::string>{"nc.kdb", "nc.kpi", "nc.ksp", "nc.prj", "storms_xyz.kdb",
                                        "storms_xyz.kpi", "storms_xyz.ksp", "storms_xyz.prj"}));
}

TEST_F(KspCommandTest, ExtensionFromTheOptionOrTheOutput) {
    const std::string shapefile = vectorPath("ne_country_points_110m.shp");
    // The arguments follow the shapefile on the command line; geometryFile is the name the build
    // must choose from them.
    struct Case {
        std::vector<std::string> arguments;
        const char* geometryFile;
    };
    // --ext wins over the extension in the output name, so b.ksp becomes b.gsf. Without the
    // option, .gsf is kept, a bare name gets .ksp, and an unknown ending such as .points stays
    // part of the name. Levels 1 and 12 are the outermost accepted values: the refusal test below
    // covers 0 and 13.
    const Case cases[] = {
        {{"a.gsf"}, "a.gsf"},
        {{"b.ksp", "--ext", "gsf"}, "b.gsf"},
        {{"c"}, "c.ksp"},
        {{"d", "--ext", "gsf", "--levels", "1"}, "d.gsf"},
        {{"e.points", "--levels", "12"}, "e.points.ksp"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"ksp", "build", shapefile};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliResult built = runCli(arguments, m_folder.string());
        EXPECT_EQ(built.status, 0) << built.err;
        EXPECT_TRUE(std::filesystem::exists(m_folder / c.geometryFile)) << c.geometryFile;
        EXPECT_EQ(info(c.geometryFile)["feature_count"], 177) << c.geometryFile;
    }
}

TEST_F(KspCommandTest, RenderWalksOnlyTheBlocksThatMeetTheView) {
    ASSERT_EQ(runCli({"ksp", "build", vectorPath("nc.shp"), "nc.ksp", "--levels", "4"},
                     m_folder.string())
                  .status,
              0);
    // With no extent given, the whole layer is drawn, which sets the baseline of 100 records for
    // the corner view.
    const CliResult full =
        runCli({"render", "nc.ksp", "-o", "full.png", "--size", "200x100", "--stats"}, m_folder);
    ASSERT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(statValue(full.err, "records decoded"), 100);
    // The far west of the state: a handful of counties in a few blocks.
    const CliResult corner = runCli({"render", "nc.ksp", "-o", "corner.png", "--size", "200x100",
                                     "--stats", "--extent", "-84.4,34.9,-83.6,35.4"},
                                    m_folder);
    ASSERT_EQ(corner.status, 0) << corner.err;
    const long long blocks = statValue(corner.err, "blocks read");
    // Without this lower bound, a render that read nothing would pass both comparisons below.
    EXPECT_GT(blocks, 0);
    EXPECT_LT(blocks, statValue(full.err, "blocks read"));
    EXPECT_LT(statValue(corner.err, "records decoded"), 100);
}

TEST_F(KspCommandTest, RefusesWhatItCannotConvert) {
    const std::string shapefile = vectorPath("nc.shp");
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Each case pairs a full command line with a fragment its error text must contain, so a
    // command failing for another reason does not pass.
    const Case cases[] = {
        {{"ksp", "build", "missing.shp", "out.ksp"}, "cannot open missing.shp"},
        {{"ksp", "build", std::string(CORVANE_TEST_DATA) + "/raster", "out.ksp"}, "cannot open"},
        {{"ksp", "build", shapefile, "out.ksp", "--levels", "0"}, "--levels"},
        {{"ksp", "build", shapefile, "out.ksp", "--levels", "13"}, "--levels"},
        {{"ksp", "build", shapefile, "out.ksp", "--ext", "shp"}, "--ext"},
        {{"ksp", "build", shapefile, "no/such/folder/out.ksp"}, "cannot write"},
    };
    for (const Case& c : cases) {
        const CliResult result = runCli(c.arguments, m_folder.string());
        EXPECT_NE(result.status, 0) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // Checked once after all the cases, as they share the folder: a partial output from any of
    // them would show up here.
    EXPECT_TRUE(names().empty());
}
