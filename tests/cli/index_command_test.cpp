// corvane-cli index build / index list and info --where: the counts a where
// clause gives are GDAL/OGR's, before and after the fields are indexed.

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli_run.h"

using nlohmann::json;

namespace {

// A copy of nc.shp and its side files in a folder of its own.
class IndexCommandTest : public ::testing::Test {
protected:
    // The tests write index files beside the table and even replace the table, so they need a copy
    // that is theirs alone.
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the text must be a string that can be changed,
        // and the X's must come last.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane_cli_index_XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        // Only now does the pattern hold the name of the folder that was made.
        folder = pattern;
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
            std::filesystem::copy_file(std::string(CORVANE_TEST_DATA) + "/vector/nc" + extension,
                                       folder / (std::string("nc") + extension));
        }
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Runs from the folder, so the files can be given by bare name and the messages compared with
    // short, fixed texts.
    CliResult run(const std::vector<std::string>& arguments) {
        return runCli(arguments, folder.string());
    }

    // OGR's count of the features passing the clause (its ILIKE is our LIKE).
    int ogrCount(const char* where) {
        GDALAllRegister();
        GDALDatasetH dataset =
            GDALOpenEx((folder / "nc.shp").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
        // No count can be -1, so the check for a positive number in the test catches a file that
        // did not open.
        if (!dataset) return -1;
        OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
        OGR_L_SetAttributeFilter(layer, where);
        // The 1 tells OGR to go through the features when it has no quick count.
        const int count = static_cast<int>(OGR_L_GetFeatureCount(layer, 1));
        // The layer belongs to the dataset, so the count has to be taken before this.
        GDALClose(dataset);
        return count;
    }

    std::filesystem::path folder;
};

TEST_F(IndexCommandTest, WhereCountsTheSameWithAndWithoutIndexes) {
    const char* where = "NAME LIKE 'C%' OR CRESS_ID > 95";
    const int expected = ogrCount("NAME ILIKE 'C%' OR CRESS_ID > 95");
    // Without a match the comparisons below would hold for a program that finds nothing at all.
    ASSERT_GT(expected, 0);

    // No index exists yet, so this answer comes from the table alone. The same clause is run again
    // after the build and must give the same number.
    CliResult before = run({"info", "nc.shp", "--where", where, "--json"});
    ASSERT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(json::parse(before.out)["matching_features"], expected);

    CliResult built = run({"index", "build", "nc.shp", "NAME", "CRESS_ID"});
    ASSERT_EQ(built.status, 0) << built.err;
    // One line for each field, in the order of the arguments.
    EXPECT_EQ(built.out, "Indexed NAME\nIndexed CRESS_ID\n");

    CliResult listed = run({"index", "list", "nc.shp", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const json list = json::parse(listed.out);
    // Two plain strings make a JSON array. The library builds an object only when each element is
    // itself a pair that starts with a string.
    EXPECT_EQ(list["indexes"], json({"NAME", "CRESS_ID"}));
    // Only the last part of the path is compared, so the test does not depend on how the folder is
    // written.
    EXPECT_EQ(std::filesystem::path(list["index_file"].get<std::string>()).filename(), "nc.KAI");

    CliResult after = run({"info", "nc.shp", "--where", where, "--json", "--features"});
    ASSERT_EQ(after.status, 0) << after.err;
    const json info = json::parse(after.out);
    EXPECT_EQ(info["matching_features"], expected);
    // Stops before the loop, so that a short list cannot pass because fewer features were looked
    // at.
    ASSERT_EQ(info["features"].size(), static_cast<std::size_t>(expected));
    // Fields: NAME is the fifth, CRESS_ID the eighth.
    for (const json& feature : info["features"]) {
        // Values stand in field order, counted from 0, so the fifth field has index 4 and the
        // eighth index 7.
        const std::string name = feature["values"][4];
        const int cressId = feature["values"][7];
        // Applies the clause again by hand: LIKE 'C%' comes down to the first letter. A right
        // count with wrong features would fail here.
        EXPECT_TRUE(name[0] == 'C' || cressId > 95) << name << " " << cressId;
    }

    CliResult text = run({"info", "nc.shp", "--where", "NAME = 'Ashe'"});
    EXPECT_NE(text.out.find("Matching NAME = 'Ashe': 1\n"), std::string::npos) << text.out;
}

TEST_F(IndexCommandTest, FailuresSayWhy) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } failures[] = {
        {{"index", "build", "nc.shp", "NOPE"}, "no field NOPE in nc.shp"},
        {{"index", "build", "missing.shp", "NAME"}, "cannot open missing.shp"},
        {{"info", "nc.shp", "--where", "NAME ="}, "--where: number or quoted text expected"},
    };
    for (const auto& failure : failures) {
        const CliResult result = run(failure.arguments);
        // Exactly 1, so an end by a signal or some other code does not pass as a refusal.
        EXPECT_EQ(result.status, 1) << failure.message;
        EXPECT_NE(result.err.find(failure.message), std::string::npos) << result.err;
    }
    ASSERT_EQ(run({"index", "build", "nc.shp", "NAME"}).status, 0);
    // The same build a second time must be refused, as the index from the line above is still
    // valid for its table.
    const CliResult twice = run({"index", "build", "nc.shp", "NAME"});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("NAME already has an index"), std::string::npos) << twice.err;
    EXPECT_EQ(run({"index", "list", "nc.shp"}).out, "Index file: nc.KAI\nIndexes (1):\n  NAME\n");
}

// An index over a table that was replaced since, or one that is damaged,
// is not used: the answer is the table's, with one warning, and the list
// says what is wrong with the file.
TEST_F(IndexCommandTest, StaleOrDamagedIndexIsToldAndPassedOver) {
    // Indexes the names of nc, then puts another table under the same file name. The .KAI file
    // stays and now describes records that are gone.
    ASSERT_EQ(run({"index", "build", "nc.shp", "NAME"}).status, 0);
    const std::string data = std::string(CORVANE_TEST_DATA) + "/vector/ne_countries_110m";
    for (const char* extension : {".shp", ".shx", ".dbf"}) {
        std::filesystem::copy_file(data + extension, folder / (std::string("nc") + extension),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // 'Fiji' is only in the new table and 'Ashe' only in the old one. An answer taken from the old
    // index would miss the first and could still find the second.
    const CliResult replaced = run({"info", "nc.shp", "--where", "NAME = 'Fiji'", "--json"});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(json::parse(replaced.out)["matching_features"], 1);
    const CliResult ashe = run({"info", "nc.shp", "--where", "NAME = 'Ashe'", "--json"});
    EXPECT_EQ(json::parse(ashe.out)["matching_features"], 0);
    // Counting line ends counts messages, so the warning must come once and alone.
    EXPECT_EQ(std::count(replaced.err.begin(), replaced.err.end(), '\n'), 1) << replaced.err;
    EXPECT_NE(replaced.err.find("warning: ./nc.KAI: the attribute indexes are not used"),
              std::string::npos)
        << replaced.err;
    EXPECT_NE(run({"index", "list", "nc.shp"}).out.find("Not used: its table has changed"),
              std::string::npos);

    // A root node zeroed in a file built for this table.
    ASSERT_EQ(run({"index", "build", "nc.shp", "NAME"}).status, 0);
    // The build just before went through although a .KAI with an index on NAME was there, so an
    // outdated file does not block a new one. Opening for both reading and writing keeps the
    // contents; writing alone would empty the file.
    std::fstream file(folder / "nc.KAI", std::ios::in | std::ios::out | std::ios::binary);
    // Reads four bytes at an offset from the start of the file, in the byte order of the machine.
    const auto intAt = [&file](std::streamoff offset) {
        std::int32_t value = 0;
        file.seekg(offset);
        file.read(reinterpret_cast<char*>(&value), 4);
        return value;
    };
    // Follows offsets stored in the file. With made-up numbers: if the value at 4 is 100, the
    // entry's offset is read at 108. If that gives 200, the value at 204 leads to the node, and
    // for 300 there the zero goes to bytes 308 to 311.
    const std::int32_t nameEntry = intAt(intAt(4) + 8);
    const std::int32_t zero = 0;
    // A file stream needs a seek between reading and writing. The reads inside the argument are
    // done before the position is set, so the write lands where it should.
    file.seekp(intAt(nameEntry + 4) + 8);
    file.write(reinterpret_cast<const char*>(&zero), 4);
    // Closing puts the change on disk before the program reads the file.
    file.close();
    const CliResult damaged = run({"info", "nc.shp", "--where", "NAME = 'Fiji'", "--json"});
    ASSERT_EQ(damaged.status, 0) << damaged.err;
    // The answer has to be the same as before the damage, now taken from the table.
    EXPECT_EQ(json::parse(damaged.out)["matching_features"], 1);
    EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
    const CliResult listed = run({"index", "list", "nc.shp", "--json"});
    EXPECT_EQ(json::parse(listed.out)["state"], "damaged") << listed.out;
}

TEST_F(IndexCommandTest, ListWithoutIndexFile) {
    const CliResult result = run({"index", "list", "nc.shp"});
    EXPECT_EQ(result.status, 0);
    // Having no index is a normal state, told on standard output with an exit of 0.
    EXPECT_EQ(result.out, "No index file\n");
}

}  // namespace
