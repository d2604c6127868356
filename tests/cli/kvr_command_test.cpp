// corvane-cli kvr build and corvane-cli info on rasters: the pyramid
// written from a real raster, what info reports of rasters against GDAL's
// reading, and the failures.

#include <gdal.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "cli_run.h"

using nlohmann::json;

namespace {

// Builds tiled pyramids from sample rasters with kvr build and checks them at three depths: the
// raw bytes of the file, the description info gives, and the tiles render reads. GDAL's own
// reading of the source raster, collected by gdalExtent, serves as the reference for sizes and
// extents. Each test has its own temporary folder, so the failure test can compare the folder's
// whole content at the end.
std::string rasterPath(const char* name) {
    return std::string(CORVANE_TEST_DATA) + "/raster/" + name;
}

class KvrCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane_kvr_cli_XXXXXX").string();
        // The call fills in the X characters of pattern itself, which is why m_folder is set
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Binary mode keeps the bytes exact for the size and offset checks. A file that cannot be
    // opened reads as an empty string.
    std::string read(const std::string& name) const {
        std::ifstream in(m_folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The order is whatever the directory gives; a caller expecting several names has to sort
    // them.
    std::vector<std::string> names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::filesystem::path m_folder;
};

// Copies the four bytes instead of casting the pointer, as the offset need not be aligned. The
// bytes are taken in the machine's own order and the range is not checked, so the caller must know
// that at + 4 lies within the string.
std::int32_t intAt(const std::string& bytes, std::size_t at) {
    std::int32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// GDAL's extent of the raster: left, bottom, right, top.
std::vector<double> gdalExtent(const std::string& path, int* width, int* height, int* bands) {
    GDALAllRegister();
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    // On failure the result is empty and the three output values stay untouched.
    if (!dataset) return {};
    double g[6];
    GDALGetGeoTransform(dataset, g);
    *width = GDALGetRasterXSize(dataset);
    *height = GDALGetRasterYSize(dataset);
    *bands = GDALGetRasterCount(dataset);
    GDALClose(dataset);
    // g[3] is the y of the first row's edge and g[5] the step per row, negative when north is up.
    // With g[3] = 10, five rows and a step of -1, yEnd is 5; min and max then order bottom and top
    // for either sign. The rotation terms g[2] and g[4] are not used.
    const double yEnd = g[3] + *height * g[5];
    return {g[0], std::min(g[3], yEnd), g[0] + *width * g[1], std::max(g[3], yEnd)};
}

TEST_F(KvrCommandTest, BuildsThePyramidOfARaster) {
    const CliResult result =
        runCli({"kvr", "build", rasterPath("lux_elev_rgb.tif"), "lux.kvr", "--tile", "32"},
               m_folder.string());
    ASSERT_EQ(result.status, 0) << result.err;
    // The total is the sum of the level grids: 1 + 4 + 9 = 14 tiles.
    EXPECT_EQ(result.out, "lux.kvr: 3 level(s) of 32 x 32 pixel tiles: 1x1 2x2 3x3 (14 tiles)\n");
    const std::string bytes = read("lux.kvr");
    // A 96-byte header, 8 bytes per level, then 3 bytes per pixel: 96 + 24 + 43008 = 43128 bytes.
    // This has to be an ASSERT because intAt reads at fixed offsets.
    ASSERT_EQ(bytes.size(), 96u + 3 * 8 + 14 * 32 * 32 * 3);
    // Offset 64 holds the tile side and offset 72 the number of levels.
    EXPECT_EQ(intAt(bytes, 64), 32);
    EXPECT_EQ(intAt(bytes, 72), 3);
    // The raster's coordinate system lies beside the pyramid.
    std::vector<std::string> written = names();
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"lux.kvr", "lux.prj"}));
    // rfind from position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(read("lux.prj").rfind("GEOGCS[\"WGS 84\"", 0), 0u) << read("lux.prj");

    // Without --tile the side is 256, and an explicit --levels is honoured even though one tile
    // already holds the finest level.
    const CliResult levels =
        runCli({"kvr", "build", rasterPath("lux_elev_palette.tif"), "two.kvr", "--levels", "2"},
               m_folder.string());
    ASSERT_EQ(levels.status, 0) << levels.err;
    EXPECT_EQ(levels.out, "two.kvr: 2 level(s) of 256 x 256 pixel tiles: 1x1 1x1 (2 tiles)\n");
}

TEST_F(KvrCommandTest, InfoDescribesRastersAsGdalReadsThem) {
    for (const char* name : {"lux_elev.tif", "lux_elev_rgba.tif", "lux_elev_palette.tif",
                             "lux_elev_hfa.img", "lux_elev_png.png"}) {
        SCOPED_TRACE(name);
        const CliResult result = runCli({"info", "--json", rasterPath(name)});
        ASSERT_EQ(result.status, 0) << result.err;
        const json info = json::parse(result.out);
        int width = 0, height = 0, bands = 0;
        // Fills width, height and bands through the pointers, so it must run before the
        // comparisons.
        const std::vector<double> extent = gdalExtent(rasterPath(name), &width, &height, &bands);
        EXPECT_EQ(info["driver"], "GDAL");
        EXPECT_EQ(info["kind"], "raster");
        EXPECT_EQ(info["width"], width);
        EXPECT_EQ(info["height"], height);
        EXPECT_EQ(info["band_count"], bands);
        ASSERT_EQ(info["extent"].size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(info["extent"][i].get<double>(), extent[i]);
    }
}

TEST_F(KvrCommandTest, InfoDescribesTheBuiltPyramid) {
    ASSERT_EQ(runCli({"kvr", "build", rasterPath("lux_elev_rgb.tif"), "lux.kvr", "--tile", "64"},
                     m_folder.string())
                  .status,
              0);
    const CliResult result = runCli({"info", "lux.kvr"}, m_folder.string());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Driver: KVR\n"), std::string::npos);
    EXPECT_NE(result.out.find("Kind: raster\n"), std::string::npos);
    // The finest level's grid: 2 x 2 tiles of 64 pixels.
    EXPECT_NE(result.out.find("Size: 128 x 128 pixels\n"), std::string::npos);
    EXPECT_NE(result.out.find("Bands: 3\n"), std::string::npos);
    int width = 0, height = 0, bands = 0;
    const std::vector<double> extent =
        gdalExtent(rasterPath("lux_elev_rgb.tif"), &width, &height, &bands);
    const json info = json::parse(runCli({"info", "--json", "lux.kvr"}, m_folder.string()).out);
    // The extent stays that of the source raster, although the size above counts whole tiles.
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(info["extent"][i].get<double>(), extent[i]);
}

TEST_F(KvrCommandTest, RenderReadsOnlyTheTilesThatMeetTheView) {
    // Three levels: 1x1, 2x2 and 3x3 tiles of 32 pixels; drawn at the
    // raster's own size the finest level is used.
    ASSERT_EQ(runCli({"kvr", "build", rasterPath("lux_elev_rgb.tif"), "lux.kvr", "--tile", "32"},
                     m_folder.string())
                  .status,
              0);
    struct Case {
        const char* extent;
        long long tiles;
    };
    // The first extent spans about 0.79167 degrees over 95 pixels, so a tile of 32 covers about
    // 0.26667. Columns break near x 6.008 and 6.275, rows near y 49.925 and 49.658. The third
    // view, 5.75 to 6.2 by 49.9 to 50.19, crosses one break each way and needs 2 x 2 = 4 tiles;
    // the second crosses none. The last lies east of the raster.
    const Case cases[] = {
        {"5.7416667,49.4416667,6.5333333,50.1916667", 9},
        {"5.75,50.1,5.85,50.19", 1},
        {"5.75,49.9,6.2,50.19", 4},
        {"7,49.4,8,50", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extent);
        const CliResult result = runCli({"render", "lux.kvr", "-o", "lux.png", "--size", "95x90",
                                         "--extent", c.extent, "--stats"},
                                        m_folder.string());
        // A view that misses the raster still succeeds, with zero tiles read.
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(statValue(result.err, "tiles read"), c.tiles) << result.err;
    }
}

TEST_F(KvrCommandTest, FailuresWriteNothing) {
    std::ofstream(m_folder / "junk.tif") << "not a raster";
    // Covers unreadable inputs, option values out of range, an unwritable target, and command
    // lines lacking the output or the subcommand.
    const std::vector<std::vector<std::string>> commands = {
        {"kvr", "build", "missing.tif", "out.kvr"},
        {"kvr", "build", "junk.tif", "out.kvr"},
        {"kvr", "build", rasterPath("lux_elev_rgb.tif"), "out.kvr", "--tile", "0"},
        {"kvr", "build", rasterPath("lux_elev_rgb.tif"), "out.kvr", "--levels", "31"},
        {"kvr", "build", rasterPath("lux_elev_rgb.tif"), "no/such/folder/out.kvr"},
        {"kvr", "build", rasterPath("lux_elev_rgb.tif")},
        {"kvr"},
    };
    for (const auto& command : commands) {
        const CliResult result = runCli(command, m_folder.string());
        EXPECT_NE(result.status, 0) << command.back();
        EXPECT_FALSE(result.err.empty()) << command.back();
    }
    // Only the file the test itself made may remain after all the commands.
    EXPECT_EQ(names(), std::vector<std::string>{"junk.tif"});
}

}  // namespace
